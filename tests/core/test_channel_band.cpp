// Whether a channel lies in the band of the data set: the receive frequency against RxLow-RxHigh,
// the transmit frequency (receive -/+ offset by the shift) against TxLow-TxHigh.
#include <gtest/gtest.h>

#include "core/app/BandTable.h"
#include "core/image/ChannelBand.h"

using namespace kvx;

TEST(ChannelBand, FrequenciesAgainstTheBandLimits) {
  struct Case {
    int band;
    const char* rx;
    int shift;
    const char* offset;
    bool rxOutside, txOutside;
  } cases[] = {
      // A 2 m channel pasted into a 400-470 MHz data set.
      {48, "014562500", 0, "000000000", true, true},
      {48, "043301250", 0, "000000000", false, false},
      // The limits themselves are in the band; one step beyond is not.
      {48, "040000000", 0, "000000000", false, false},
      {48, "046999500", 0, "000000000", false, false},
      {48, "047000000", 0, "000000000", true, true},
      // Only the transmit side leaves the band: a +5 MHz repeater at the top.
      {48, "046800000", 2, "000500000", false, true},
      {48, "046800000", 1, "000500000", false, false},
      // Transmit band narrower than receive (code 2: Rx 136-174, Tx 144-145.9975).
      {2, "015000000", 0, "000000000", false, true},
      {2, "014500000", 0, "000000000", false, false},
      // No receive frequency: no channel to judge. An offset that is no number counts as none.
      {48, "FFFFFFFFF", 0, "000000000", false, false},
      {48, "", 0, "000000000", false, false},
      {48, "043300000", 2, "FFFFFFFFF", false, false},
  };
  for (const Case& c : cases) {
    AppState app;
    app.BandCode = static_cast<int16_t>(c.band);
    app.BandText = BandTextOfCode(c.band);
    ParseBandLimits(app);
    ChannelRecord ch = EmptyChannel(5);
    ch.RxFreq = c.rx;
    ch.Shift = static_cast<int16_t>(c.shift);
    ch.Offset = c.offset;
    const BandFit fit = ChannelBandFit(ch, app);
    EXPECT_EQ(fit.rxOutside, c.rxOutside) << c.band << " " << c.rx;
    EXPECT_EQ(fit.txOutside, c.txOutside) << c.band << " " << c.rx << " " << c.shift;
    EXPECT_EQ(fit.Outside(), c.rxOutside || c.txOutside);
  }
}
