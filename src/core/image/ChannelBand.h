#pragma once
// Whether a channel's frequencies lie in the band of the data set. Pasting and importing take
// channels as they come (a channel copied from a data set of another band keeps its
// frequencies), so the grid marks the ones a radio of this band cannot use.
#include "core/app/AppState.h"
#include "core/image/Channels.h"

namespace kvx {

struct BandFit {
  bool rxOutside = false;  // the receive frequency is outside RxLow-RxHigh
  bool txOutside = false;  // the transmit frequency (receive -/+ offset) is outside TxLow-TxHigh
  bool Outside() const { return rxOutside || txOutside; }
};

// A channel without a receive frequency (empty, "FFFFFFFFF") or whose frequency texts are not
// numbers is not judged here: nothing is outside.
BandFit ChannelBandFit(const ChannelRecord& c, const AppState& app);

}  // namespace kvx
