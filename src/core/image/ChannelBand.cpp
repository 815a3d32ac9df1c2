#include "core/image/ChannelBand.h"

#include <cmath>

#include "core/image/Freq.h"

namespace kvx {

namespace {

int64_t LimitUnits(double mhz) {
  return std::llround(mhz * static_cast<double>(kUnitsPerMHz));
}

}  // namespace

BandFit ChannelBandFit(const ChannelRecord& c, const AppState& app) {
  BandFit fit;
  const auto rx = FreqTextUnits(c.RxFreq.Clean());
  if (!rx) return fit;
  fit.rxOutside = *rx < LimitUnits(app.RxLow) || *rx > LimitUnits(app.RxHigh);
  int64_t tx = *rx;
  if (c.Shift == 1 || c.Shift == 2) {
    // An offset that is not a number counts as none, as the grid shows it.
    if (const auto o = FreqTextUnits(c.Offset.Clean())) tx = c.Shift == 1 ? *rx - *o : *rx + *o;
  }
  fit.txOutside = tx < LimitUnits(app.TxLow) || tx > LimitUnits(app.TxHigh);
  return fit;
}

}  // namespace kvx
