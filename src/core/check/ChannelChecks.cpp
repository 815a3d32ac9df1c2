// The data check of the channel list: what the channel encoder refuses (numbers outside 1-204,
// frequencies and PTT-ID codes that are not hexadecimal, values beyond their byte), what the
// radio would read otherwise (frequencies outside the band, values running into their
// neighbours, repeated numbers), references to signalling not in use, and the grid, name and
// band-edge notes.
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "core/check/CheckRules.h"
#include "core/files/Workspace.h"
#include "core/image/Freq.h"
#include "core/image/Tones.h"
#include "core/util/Text.h"

namespace kvx::check {
namespace {

constexpr CheckArea kArea = CheckArea::Channels;

int64_t Units(double mhz) {
  return std::llround(mhz * static_cast<double>(kUnitsPerMHz));
}

std::string Mhz(int64_t units) {
  return FormatUnits000(units);
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

struct Band {
  int code;
  int64_t rxLow, rxHigh, txLow, txHigh;
};

// The receive frequency as the radio reads it back: its value in units of 10 Hz, or nothing
// when the channel's receive field is refused, empty or not decimal (each reported here).
std::optional<int64_t> CheckReceive(Findings& out, const Place& at, const ChannelRecord& c) {
  std::array<uint8_t, 4> bytes{};
  const std::string clean = c.RxFreq.Clean();
  if (!EncodeFreq(c.RxFreq.Raw(), true, bytes)) {
    out.Add(Severity::Error, at.area, at.record, "RxFreq", LangId(9302), {Shown(clean)},
            FixKind::None, true);
    return std::nullopt;
  }
  if (clean.empty() || bytes == std::array<uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF}) {
    out.Add(Severity::Warning, at.area, at.record, "RxFreq", LangId(9311), {});
    return std::nullopt;
  }
  const std::string decoded = DecodeFreq(bytes, true);
  if (decoded == kNoFreq) {
    out.Add(Severity::Error, at.area, at.record, "RxFreq", LangId(9309), {Shown(clean)});
    return std::nullopt;
  }
  // The record's own value where it is a full FreqText (the tenth digit included).
  return FreqTextUnits(c.RxFreq.Raw()).value_or(FreqTextUnits(decoded).value_or(0));
}

// The offset as the radio reads it back; nothing when it is refused or not decimal.
std::optional<int64_t> CheckOffset(Findings& out, const Place& at, const ChannelRecord& c) {
  std::array<uint8_t, 4> bytes{};
  const std::string clean = c.Offset.Clean();
  if (!EncodeFreq(c.Offset.Raw(), false, bytes)) {
    out.Add(Severity::Error, at.area, at.record, "Offset", LangId(9303), {Shown(clean)},
            FixKind::None, true);
    return std::nullopt;
  }
  const std::string decoded = DecodeFreq(bytes, false);
  if (decoded == kZeroFreq && bytes != std::array<uint8_t, 4>{}) {
    out.Add(Severity::Error, at.area, at.record, "Offset", LangId(9310), {Shown(clean)});
    return std::nullopt;
  }
  return FreqTextUnits(c.Offset.Raw()).value_or(FreqTextUnits(decoded).value_or(0));
}

void CheckFrequencies(Findings& out, const Place& at, const ChannelRecord& c, const Band& band) {
  const std::optional<int64_t> rx = CheckReceive(out, at, c);
  const std::optional<int64_t> offset = CheckOffset(out, at, c);
  if (!rx) return;

  // The decoder clamps the receive frequency into the band, then drops an offset that puts
  // the transmit frequency outside it.
  int64_t heard = *rx;
  if (*rx < band.rxLow || *rx > band.rxHigh) {
    heard = *rx < band.rxLow ? band.rxLow : band.rxHigh;
    out.Add(Severity::Error, at.area, at.record, "RxFreq", LangId(9307),
            {Mhz(*rx), Mhz(band.rxLow), Mhz(band.rxHigh), Mhz(heard)}, FixKind::MoveIntoBand);
  } else {
    const int64_t snapped = SnapToGridUnits(*rx, band.rxLow, band.code);
    if (snapped != *rx)
      out.Add(Severity::Warning, at.area, at.record, "RxFreq", LangId(9314),
              {Mhz(*rx), Mhz(snapped)}, FixKind::SnapToGrid);
    if (*rx == band.rxLow || *rx == band.rxHigh)
      out.Add(Severity::Hint, at.area, at.record, "RxFreq", LangId(9324), {Mhz(*rx)});
  }

  if (!offset || *offset == 0) return;
  const int shift = ShiftFromImageCode(ShiftToImageCode(c.Shift));
  const int64_t tx = shift == ShiftMinus ? heard - *offset : heard + *offset;
  if (tx < band.txLow || tx > band.txHigh) {
    out.Add(Severity::Error, at.area, at.record, "Offset", LangId(9308),
            {Mhz(tx), Mhz(band.txLow), Mhz(band.txHigh)}, FixKind::TxEqualsRx);
  } else if (heard == *rx) {
    const int64_t snapped = SnapToGridUnits(tx, band.txLow, band.code);
    if (snapped != tx)
      out.Add(Severity::Warning, at.area, at.record, "Offset", LangId(9315),
              {Mhz(tx), Mhz(snapped)}, FixKind::SnapToGrid);
  }
}

// The image bytes 8-30 as the encoder builds them: each value in its bits, each byte 0-255;
// then the values that keep to their bits against the lists the edit dialog offers.
void CheckValues(Findings& out, const Place& at, const ChannelRecord& c, int stepCount) {
  auto dcsHigh = [](int v) { return 32L * (v / 256); };
  CheckByte(out, at, "Step", c.Step);
  CheckByte(out, at,
            {{"TxInhibit", c.TxInhibit, c.TxInhibit, 1},
             {"Reverse", c.Reverse, 2L * c.Reverse, 2},
             {"Bandwidth", c.Bandwidth, 4L * c.Bandwidth, 12},
             {"ToneBInverted", c.ToneBInverted, 16L * c.ToneBInverted, 16},
             {"ToneBDcs", c.ToneBDcs, dcsHigh(c.ToneBDcs), 32},
             {"PttIdDecode", c.PttIdDecode, 64L * c.PttIdDecode, 64}});
  CheckByte(out, at,
            {{"Shift", c.Shift, ShiftToImageCode(c.Shift), 3},
             {"Power", c.Power, 4L * c.Power, 12},
             {"ToneAInverted", c.ToneAInverted, 16L * c.ToneAInverted, 16},
             {"ToneADcs", c.ToneADcs, dcsHigh(c.ToneADcs), 32},
             {"Compander", c.Compander, 64L * c.Compander, 64},
             {"Talkaround", c.Talkaround, 128L * c.Talkaround, 128}});
  CheckByte(out, at,
            {{"ToneBType", c.ToneBType, c.ToneBType, 3},
             {"ToneAType", c.ToneAType, 4L * c.ToneAType, 12},
             {"DtmfCode", c.DtmfCode, 16L * c.DtmfCode, 240}});
  CheckByte(out, at, "ToneBCtcss", c.ToneBCtcss);
  CheckByte(out, at, "ToneACtcss", c.ToneACtcss);
  CheckByte(out, at, {{"ToneBDcs", c.ToneBDcs, c.ToneBDcs % 256, 255}});
  CheckByte(out, at, {{"ToneADcs", c.ToneADcs, c.ToneADcs % 256, 255}});
  CheckByte(out, at, "Signalling", c.Signalling);
  CheckByte(out, at, "TwoToneCode", c.TwoToneCode);
  CheckByte(out, at, "FiveToneCode", c.FiveToneCode);
  CheckByte(out, at, "BusyLock", c.BusyLock);
  CheckByte(out, at, "RawByte27", c.RawByte27);
  CheckByte(out, at,
            {{"DtmfPttId", c.DtmfPttId, c.DtmfPttId, 15},
             {"FiveTonePttId", c.FiveTonePttId, 16L * c.FiveTonePttId, 240}});
  CheckByte(out, at, "SquelchMode", c.SquelchMode);
  CheckByte(out, at, "Scramble", c.Scramble);

  // Lists: a value outside them encodes, but no window can show or keep it. Values that leave
  // their place in the image are errors reported above and not repeated here.
  auto inBits = [](int v, int bits) { return v >= 0 && v < (1 << bits); };
  const int shiftCode = ShiftToImageCode(c.Shift);
  struct Listed {
    std::string_view field;
    int value, lo, hi;
    bool inPlace;
  };
  const Listed lists[] = {
      {"Step", c.Step, 0, stepCount - 1, inBits(c.Step, 8)},
      {"Bandwidth", c.Bandwidth, 0, 2, inBits(c.Bandwidth, 2)},
      {"Shift", c.Shift, 0, 2, shiftCode >= 0 && shiftCode <= 3},
      {"Power", c.Power, 0, 2, inBits(c.Power, 2)},
      {"ToneAType", c.ToneAType, 0, 2, inBits(c.ToneAType, 2)},
      {"ToneBType", c.ToneBType, 0, 2, inBits(c.ToneBType, 2)},
      {"ToneACtcss", c.ToneACtcss, 0, kCtcssCount - 1, inBits(c.ToneACtcss, 8)},
      {"ToneBCtcss", c.ToneBCtcss, 0, kCtcssCount - 1, inBits(c.ToneBCtcss, 8)},
      {"Signalling", c.Signalling, 0, 3, inBits(c.Signalling, 8)},
      {"TwoToneCode", c.TwoToneCode, 0, kTwoToneEntries - 1, inBits(c.TwoToneCode, 8)},
      {"FiveToneCode", c.FiveToneCode, 0, kFiveToneCodes - 1, inBits(c.FiveToneCode, 8)},
      {"BusyLock", c.BusyLock, 0, 2, inBits(c.BusyLock, 8)},
      {"DtmfPttId", c.DtmfPttId, 0, 3, inBits(c.DtmfPttId, 4)},
      {"FiveTonePttId", c.FiveTonePttId, 0, 3, inBits(c.FiveTonePttId, 4)},
      {"SquelchMode", c.SquelchMode, 0, 4, inBits(c.SquelchMode, 8)},
      {"Scramble", c.Scramble, 0, 1, inBits(c.Scramble, 8)},
  };
  for (const Listed& l : lists)
    if (l.inPlace) CheckRange(out, at, l.field, l.value, l.lo, l.hi);

  // The PTT-ID code of a memory channel: five hexadecimal digits after "0" filling (the special
  // channels have none in the image).
  if (c.Number >= 1 && c.Number <= kMemoryChannels) {
    std::string code = c.PttIdCode.Clean();
    while (code.size() < 5) code.push_back('0');
    for (size_t i = 0; i < 5; ++i) {
      if (IsHexDigit(code[i])) continue;
      out.Add(Severity::Error, at.area, at.record, "PttIdCode", LangId(9304),
              {Shown(c.PttIdCode.Clean())}, FixKind::None, true);
      break;
    }
  }
}

// Signalling that names a code not in use, or a kind of signalling switched off on this radio.
void CheckSignallingRefs(Findings& out, const Place& at, const ChannelRecord& c) {
  const Workspace& ws = out.ws();
  const FeatureFlags& features = ws.app.Features;
  const SettingsRecord& s = ws.settings;
  switch (c.Signalling) {
    case 1:
      if (features.DtmfFeature == 0)
        out.Add(Severity::Warning, at.area, at.record, "Signalling", LangId(9325), {"DTMF"});
      if (c.DtmfCode >= 0 && c.DtmfCode < 16 &&
          s.Dtmf.Codes[static_cast<size_t>(c.DtmfCode)].Length <= 0)
        out.Add(Severity::Warning, at.area, at.record, "DtmfCode", LangId(9318),
                {std::to_string(c.DtmfCode + 1)}, FixKind::ClearReference);
      break;
    case 2:
      if (features.TwoToneFeature == 0)
        out.Add(Severity::Warning, at.area, at.record, "Signalling", LangId(9325), {"2Tone"});
      if (!TwoToneEntryInUse(s.TwoTone, c.TwoToneCode))
        out.Add(Severity::Warning, at.area, at.record, "TwoToneCode", LangId(9316),
                {std::to_string(c.TwoToneCode)}, FixKind::ClearReference);
      break;
    case 3:
      if (features.FiveToneFeature == 0)
        out.Add(Severity::Warning, at.area, at.record, "Signalling", LangId(9325), {"5Tone"});
      if (!FiveToneCodeInUse(s.FiveTone, c.FiveToneCode))
        out.Add(Severity::Warning, at.area, at.record, "FiveToneCode", LangId(9317),
                {std::to_string(c.FiveToneCode)}, FixKind::ClearReference);
      break;
    default:
      break;
  }
}

// Everything but the number: two such channels are the same channel twice.
bool SameChannel(ChannelRecord a, const ChannelRecord& b) {
  a.Number = b.Number;
  return a == b;
}

}  // namespace

void CheckChannels(Findings& out) {
  const Workspace& ws = out.ws();
  const AppState& app = ws.app;
  const Band band{app.BandCode, Units(app.RxLow), Units(app.RxHigh), Units(app.TxLow),
                  Units(app.TxHigh)};
  const bool kv520 = Kv520(ws);
  const int stepCount = static_cast<int>(StepTexts(app.BandCode).size());
  auto label = [&](int number) { return ChannelLabel(number, kv520); };

  std::set<int> seen;
  std::map<std::string, int> names;        // a name -> the first channel with it
  std::vector<const ChannelRecord*> kept;  // memory channels with a frequency, for the twins
  for (const ChannelRecord& c : ws.channels.Used()) {
    const Place at{kArea, c.Number};
    if (c.Number < 1 || c.Number > kChannelSlots) {
      out.Add(Severity::Error, kArea, c.Number, "Number", LangId(9300), {std::to_string(c.Number)},
              FixKind::None, true);
    } else if (!seen.insert(c.Number).second) {
      out.Add(Severity::Error, kArea, c.Number, "Number", LangId(9301), {label(c.Number)});
    }
    if (c.InUse != 1 && c.Number >= 1 && c.Number <= kChannelPB)
      out.Add(Severity::Warning, kArea, c.Number, "InUse", LangId(9312), {});

    CheckFrequencies(out, at, c, band);
    CheckValues(out, at, c, stepCount);
    CheckSignallingRefs(out, at, c);

    const std::string name = c.Name.Clean();
    CheckShowable(out, at, "Name", name);
    const bool ordinary = c.Number >= 1 && c.Number <= kChannelPB;
    const std::string rx = c.RxFreq.Clean();
    const bool hasFrequency = !rx.empty() && rx != kNoFreq;
    if (!ordinary || !hasFrequency) continue;

    const ChannelRecord* twin = nullptr;
    for (const ChannelRecord* k : kept)
      if (SameChannel(*k, c)) twin = k;
    kept.push_back(&c);
    if (twin) {
      out.Add(Severity::Warning, kArea, c.Number, "Number", LangId(9319), {label(twin->Number)});
      continue;
    }
    if (name.empty()) {
      out.Add(Severity::Hint, kArea, c.Number, "Name", LangId(9323), {});
    } else if (const auto [it, added] = names.emplace(name, c.Number); !added) {
      out.Add(Severity::Warning, kArea, c.Number, "Name", LangId(9320),
              {Shown(name), label(it->second)});
    }
  }
  for (int number : {kChannelCall, kChannelVfo})
    if (!seen.count(number))
      out.Add(Severity::Warning, kArea, number, "Number", LangId(9322), {label(number)});
}

}  // namespace kvx::check
