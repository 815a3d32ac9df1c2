// The fixes the data check offers, applied to the working data. Each first makes sure that the
// data still hold what the finding was about, so a fix applied twice, or after the user changed
// the value, does nothing.
#include <cmath>

#include "core/check/CheckData.h"
#include "core/files/Workspace.h"
#include "core/image/Freq.h"
#include "core/image/Tones.h"

namespace kvx {
namespace {

// Converts a band limit in MHz to the integer units that FreqTextUnits yields, rounding to the
// nearest unit with llround so that a limit not exact in binary floating point still lands on its
// whole unit.
int64_t Units(double mhz) {
  return std::llround(mhz * static_cast<double>(kUnitsPerMHz));
}

// Null when the finding has no record or no channel has that number any more, which makes every
// channel fix return false.
ChannelRecord* FirstChannel(Workspace& ws, const Finding& f) {
  return f.record ? ws.channels.Find(*f.record) : nullptr;
}

// Frequencies are parsed from the channel's current texts into integer units before any
// arithmetic, so a receive frequency that no longer parses makes both frequency fixes return
// false.
bool FixChannel(Workspace& ws, const Finding& f) {
  ChannelRecord* c = FirstChannel(ws, f);
  if (!c) return false;
  const AppState& app = ws.app;
  const std::optional<int64_t> rx = FreqTextUnits(c->RxFreq.Raw());
  const std::optional<int64_t> offset = FreqTextUnits(c->Offset.Raw());
  switch (f.fix) {
    // Serves two fields: for "RxFreq" the receive frequency is snapped on the grid anchored at
    // RxLow; for "Offset" the transmit frequency is snapped on the grid anchored at TxLow, and the
    // offset is rewritten to reach it.
    case FixKind::SnapToGrid: {
      if (!rx) return false;
      if (f.field == "RxFreq") {
        const int64_t snapped = SnapToGridUnits(*rx, Units(app.RxLow), app.BandCode);
        // Already on the grid, so there is nothing left to change.
        if (snapped == *rx) return false;
        c->RxFreq = UnitsToFreqText(snapped);
        return true;
      }
      if (f.field != "Offset" || !offset) return false;
      // The transmit frequency is rx minus the offset for a minus shift, and rx plus the offset
      // for any other shift.
      const bool minus = c->Shift == ShiftMinus;
      const int64_t tx = minus ? *rx - *offset : *rx + *offset;
      const int64_t snapped = SnapToGridUnits(tx, Units(app.TxLow), app.BandCode);
      if (snapped == tx) return false;
      // Example: rx 100000, offset 5003, minus shift gives tx 94997; if that snaps to 95000, the
      // new offset is 100000 − 95000 = 4997. A negative result would put the snapped transmit
      // frequency on the other side of rx, which the offset cannot express.
      const int64_t moved = minus ? *rx - snapped : snapped - *rx;
      if (moved < 0) return false;
      c->Offset = UnitsToFreqText(moved);
      return true;
    }
    // Clamps to the nearer limit: below RxLow goes to RxLow, and above RxHigh goes to RxHigh; a
    // frequency already inside the band means the finding no longer holds.
    case FixKind::MoveIntoBand: {
      if (!rx || f.field != "RxFreq") return false;
      const int64_t low = Units(app.RxLow), high = Units(app.RxHigh);
      if (*rx >= low && *rx <= high) return false;
      c->RxFreq = UnitsToFreqText(*rx < low ? low : high);
      return true;
    }
    case FixKind::TxEqualsRx:
      // value_or(1) counts an unparsable offset as nonzero. Only a channel already at no shift
      // with an offset that parses to exactly zero is left as it is.
      if (c->Shift == ShiftNone && offset.value_or(1) == 0) return false;
      c->Shift = ShiftNone;
      c->Offset = kZeroFreq;
      return true;
    case FixKind::ClearReference: {
      // The channel then calls no signalling at all.
      const int wanted = f.field == "DtmfCode"       ? 1
                         : f.field == "TwoToneCode"  ? 2
                         : f.field == "FiveToneCode" ? 3
                                                     : -1;
      // The field names the signalling the finding was about; a channel that has since switched to
      // another signalling is left unchanged.
      if (c->Signalling != wanted) return false;
      c->Signalling = 0;
      return true;
    }
    default:
      return false;
  }
}

// Cuts a code's length to its slot.
template <class Length>
bool Shorten(Length& length, int limit) {
  // Returning false when the length already fits makes a repeated ShortenCode fix a no-op.
  if (length <= limit) return false;
  length = static_cast<Length>(limit);
  return true;
}

// DTMF code memories are numbered 1-16 in findings, hence record − 1 as the index. The kill and
// stun codes get the shorter limit.
bool FixDtmf(DtmfSettings& d, const Finding& f) {
  if (f.fix != FixKind::ShortenCode) return false;
  if (f.field == "Codes.Length" && f.record && *f.record >= 1 && *f.record <= 16)
    return Shorten(d.Codes[static_cast<size_t>(*f.record - 1)].Length, kDtmfCodeLimit);
  if (f.field == "PttIdBegin.Length") return Shorten(d.PttIdBegin.Length, kDtmfCodeLimit);
  if (f.field == "PttIdEnd.Length") return Shorten(d.PttIdEnd.Length, kDtmfCodeLimit);
  if (f.field == "KillCode.Length") return Shorten(d.KillCode.Length, kDtmfShortLimit);
  if (f.field == "StunCode.Length") return Shorten(d.StunCode.Length, kDtmfShortLimit);
  return false;
}

// Five-tone codes are numbered from 0 and index directly, while information codes run from 1 to
// kInfoCodes and are shifted down by one. A missing record becomes −1 and fails both range tests.
bool FixFiveTone(FiveToneSettings& s, const Finding& f) {
  if (f.fix != FixKind::ShortenCode) return false;
  const int record = f.record.value_or(-1);
  if (f.field == "IdLength") return Shorten(s.IdLength, 5);
  if (f.field == "PttIdBegin.Length") return Shorten(s.PttIdBegin.Length, kPttIdDigitLimit);
  if (f.field == "PttIdEnd.Length") return Shorten(s.PttIdEnd.Length, kPttIdDigitLimit);
  if (f.field == "Codes.Length" && record >= 0 && record < kFiveToneCodes)
    return Shorten(s.Codes[static_cast<size_t>(record)].Length, kCodeDigitLimit);
  if (f.field == "InfoCodes.Length" && record >= 1 && record <= kInfoCodes)
    return Shorten(s.InfoCodes[static_cast<size_t>(record - 1)].Length, kInfoDigitLimit);
  return false;
}

}  // namespace

// Only the channel, scan, alert, DTMF and five-tone areas have fixes; every other area returns
// false.
bool ApplyFix(Workspace& ws, const Finding& f) {
  SettingsRecord& s = ws.settings;
  switch (f.area) {
    case CheckArea::Channels:
      return FixChannel(ws, f);
    case CheckArea::Scan:
      if (f.fix != FixKind::ClearReference) return false;
      // One loop over name/pointer pairs handles both priority channels. A field already at 0 was
      // cleared before, so the loop moves on and ends in false.
      for (auto [field, value] : {std::pair{"PriorityChannel1", &s.Scan.PriorityChannel1},
                                  std::pair{"PriorityChannel2", &s.Scan.PriorityChannel2}}) {
        if (f.field != field || *value == 0) continue;
        *value = 0;
        return true;
      }
      return false;
    case CheckArea::Alert:
      // Clearing sets both the type and the code to 0; a type already at 0 shows the reference is
      // already gone.
      if (f.fix != FixKind::ClearReference || f.field != "IdCode" || s.Alert.IdCodeType == 0)
        return false;
      s.Alert.IdCodeType = 0;
      s.Alert.IdCode = 0;
      return true;
    case CheckArea::Dtmf:
      return FixDtmf(s.Dtmf, f);
    case CheckArea::FiveTone:
      return FixFiveTone(s.FiveTone, f);
    default:
      return false;
  }
}

}  // namespace kvx
