// The data check of the signalling areas: the DTMF, five-tone and two-tone values their
// encoders refuse (codes with characters that are not digits, texts shorter than their length,
// own IDs that are not digits, values beyond their byte), codes longer than their slot (written
// as empty), and the settings their windows would not accept.
#include "core/check/CheckRules.h"
#include "core/files/Workspace.h"

namespace kvx::check {
namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A code longer than its slot is written with length 0.
void CheckRoom(Findings& out, const Place& at, const std::string& field, int length, int limit) {
  if (length > limit)
    out.Add(Severity::Error, at.area, at.record, field, LangId(9383),
            {std::to_string(length), std::to_string(limit)}, FixKind::ShortenCode);
}

// --- DTMF ---------------------------------------------------------------------------------------

template <size_t N>
void CheckDtmfCode(Findings& out, const Place& at, const std::string& field,
                   const DtmfCode<N>& code, int limit, bool lengthen) {
  const DtmfCodeImage packed = PackDtmfCode(code.Text.Raw(), code.Length, limit, lengthen);
  const std::string text = Shown(code.Text.Clean());
  switch (packed.fault) {
    case DtmfCodeFault::None:
      break;
    case DtmfCodeFault::BadLength:
      out.Add(Severity::Error, at.area, at.record, field + ".Length", LangId(9380),
              {std::to_string(code.Length)}, FixKind::None, true);
      return;
    case DtmfCodeFault::ShortText:
      out.Add(Severity::Error, at.area, at.record, field + ".Text", LangId(9381),
              {text, std::to_string(code.Length)}, FixKind::None, true);
      return;
    case DtmfCodeFault::BadCharacter:
      out.Add(Severity::Error, at.area, at.record, field + ".Text", LangId(9382),
              {DtmfToDisplay(text)}, FixKind::None, true);
      return;
  }
  CheckRoom(out, at, field + ".Length", code.Length, limit);
}

void CheckDtmf(Findings& out) {
  const DtmfSettings& d = out.ws().settings.Dtmf;
  const Place at{CheckArea::Dtmf, std::nullopt};
  for (size_t k = 0; k < d.Codes.size(); ++k)
    CheckDtmfCode(out, {CheckArea::Dtmf, static_cast<int>(k + 1)}, "Codes", d.Codes[k],
                  kDtmfCodeLimit, true);
  CheckDtmfCode(out, at, "PttIdBegin", d.PttIdBegin, kDtmfCodeLimit, true);
  CheckDtmfCode(out, at, "PttIdEnd", d.PttIdEnd, kDtmfCodeLimit, true);
  CheckDtmfCode(out, at, "KillCode", d.KillCode, kDtmfShortLimit, false);
  CheckDtmfCode(out, at, "StunCode", d.StunCode, kDtmfShortLimit, false);

  const std::string id = CompleteDtmfOwnId(d.OwnId);
  for (char c : id) {
    if (c >= '0' && c <= '9') continue;
    out.Add(Severity::Error, at.area, at.record, "OwnId", LangId(9384), {Shown(id)}, FixKind::None,
            true);
    break;
  }

  // Written as bytes; the encoder corrects the values above its limits, not those below 0.
  CheckByte(out, at, "DecodeResponse", d.DecodeResponse > 2 ? 0 : d.DecodeResponse);
  CheckByte(out, at, "PreSendDelay", d.PreSendDelay);
  CheckByte(out, at, "FirstDigitDelay", d.FirstDigitDelay > 250 ? 0 : d.FirstDigitDelay);
  CheckByte(out, at, "ResetTime", d.ResetTime);
  CheckByte(out, at, "Sidetone", d.Sidetone);
  CheckByte(out, at, "PostSendDelay", d.PostSendDelay);
  CheckByte(out, at, "PauseTime", d.PauseTime);

  CheckRange(out, at, "Separator", d.Separator, 10, 15);
  if (d.DecodeResponse >= 0) CheckRange(out, at, "DecodeResponse", d.DecodeResponse, 0, 2);
  if (d.FirstDigitDelay >= 0) CheckRange(out, at, "FirstDigitDelay", d.FirstDigitDelay, 0, 250);
  auto inByte = [](int v) { return v >= 0 && v <= 255; };
  if (inByte(d.PreSendDelay)) CheckRange(out, at, "PreSendDelay", d.PreSendDelay, 1, 250);
  if (inByte(d.ResetTime)) CheckRange(out, at, "ResetTime", d.ResetTime, 0, 250);
  if (inByte(d.PostSendDelay)) CheckRange(out, at, "PostSendDelay", d.PostSendDelay, 1, 250);
  if (inByte(d.PauseTime) && d.PauseTime != 0) CheckRange(out, at, "PauseTime", d.PauseTime, 5, 75);
  if (inByte(d.Sidetone)) CheckRange(out, at, "Sidetone", d.Sidetone, 0, 1);
  if (inByte(d.SendTime)) CheckRange(out, at, "SendTime", d.SendTime, 0, 5);
  CheckRange(out, at, "Ani", d.Ani, 0, 1);
  CheckRange(out, at, "PttIdMode", d.PttIdMode, 0, 3);

  // The window refuses a stun code equal to the kill code.
  const std::string kill = d.KillCode.Valid(), stun = d.StunCode.Valid();
  if (!CleanText(kill).empty() && CleanText(kill) == CleanText(stun))
    out.Add(Severity::Warning, at.area, at.record, "StunCode.Text", LangId(9385), {});
}

// --- two-tone -----------------------------------------------------------------------------------

void CheckTwoTone(Findings& out) {
  const TwoToneSettings& t = out.ws().settings.TwoTone;
  const Place at{CheckArea::TwoTone, std::nullopt};
  CheckRange(out, at, "CallFormat", t.CallFormat, 0, static_cast<long>(kCallFormats.size()) - 1);
  CheckRange(out, at, "DecodeResponse", t.DecodeResponse, 0, 2);
  CheckRange(out, at, "Sidetone", t.Sidetone, 0, 1);
  CheckRange(out, at, "Time4", t.Time4, 0, 20);
  CheckRange(out, at, "Time5", t.Time5, 0, 250);
  for (size_t n = 0; n < t.Entries.size(); ++n) {
    const TwoToneEntry& e = t.Entries[n];
    const Place entry{CheckArea::TwoTone, static_cast<int>(n)};
    if (e.InUse() && (e.RxDivider1 == 0 || e.RxTone1 == 0))
      out.Add(Severity::Warning, entry.area, entry.record, "TwoToneEntry.RxTone1", LangId(9390),
              {});
    CheckShowable(out, entry, "TwoToneEntry.Name", e.Name.Clean());
  }
}

// --- five-tone ----------------------------------------------------------------------------------

// A code slot: what the encoder refuses (a digit sent that is not hexadecimal), what it writes
// as empty (a length beyond the slot) and, for codes in use, what the window corrects.
void CheckFiveToneDigits(Findings& out, const Place& at, const std::string& field,
                         std::string_view digits, int length, int limit) {
  const std::string sent = FiveToneDigitsSent(digits, length > limit ? 0 : length);
  for (char c : sent) {
    if (IsHexDigit(c)) continue;
    out.Add(Severity::Error, at.area, at.record, field + ".Digits", LangId(9398),
            {Shown(CleanText(digits))}, FixKind::None, true);
    return;
  }
}

void CheckFiveToneCode(Findings& out, const Place& at, const std::string& field,
                       const FiveToneCode& c, int limit, bool inUse) {
  CheckFiveToneDigits(out, at, field, c.Digits.Raw(), c.Length, limit);
  if (!inUse) return;
  CheckRoom(out, at, field + ".Length", c.Length, limit);
  CheckRange(out, at, field + ".Standard", c.Standard, 0,
             static_cast<long>(StandardsTable.size()) - 1);
  if (c.TonePeriod < 3 || c.TonePeriod > 10)
    out.Add(Severity::Warning, at.area, at.record, field + ".TonePeriod", LangId(9402),
            {std::to_string(c.TonePeriod)});
}

void CheckFiveTone(Findings& out) {
  const FiveToneSettings& f = out.ws().settings.FiveTone;
  const Place at{CheckArea::FiveTone, std::nullopt};

  // The own ID: the first IdLength characters (at most five) are sent as digits.
  for (size_t i = 0; i < 5 && i < f.IdLength; ++i) {
    const char c = f.OwnId.bytes[i];
    if (c >= '0' && c <= '9') continue;
    out.Add(Severity::Error, at.area, at.record, "OwnId", LangId(9395), {Shown(f.OwnId.Clean())},
            FixKind::None, true);
    break;
  }
  if (f.IdLength > 5)
    out.Add(Severity::Error, at.area, at.record, "IdLength", LangId(9396),
            {std::to_string(f.IdLength)}, FixKind::ShortenCode);

  CheckByte(out, at, "Sidetone", f.Sidetone);
  CheckByte(out, at, "SpecialCall", f.SpecialCall);
  CheckByte(out, at, "PauseCode", f.PauseCode);
  CheckByte(out, at, "PauseTime", f.PauseTime);
  // Only its low byte is written.
  if (f.FirstDigitDelay < 0 || f.FirstDigitDelay > 255)
    out.Add(Severity::Error, at.area, at.record, "FirstDigitDelay", LangId(9397),
            {std::to_string(f.FirstDigitDelay), std::to_string(f.FirstDigitDelay & 0xFF)});

  CheckRange(out, at, "DecodeResponse", f.DecodeResponse, 0, 2);
  CheckRange(out, at, "Standard", f.Standard, 0, static_cast<long>(StandardsTable.size()) - 1);
  if (f.Number != 0) CheckRange(out, at, "Number", f.Number, 5, 75);
  const int16_t pause = f.PauseCode;
  if (pause != 0 && pause != 11 && pause != 12 && pause != 13 && pause != 15 && pause >= 0 &&
      pause <= 255)
    CheckRange(out, at, "PauseCode", pause, 11, 15);

  // A PTT ID code is in use when it has digits; the window takes a length above 40 for none.
  auto pttInUse = [](const FiveToneCode& c) { return c.Length > 0 && c.Length <= kCodeDigitLimit; };
  CheckFiveToneCode(out, at, "PttIdBegin", f.PttIdBegin, kPttIdDigitLimit, pttInUse(f.PttIdBegin));
  CheckFiveToneCode(out, at, "PttIdEnd", f.PttIdEnd, kPttIdDigitLimit, pttInUse(f.PttIdEnd));
  for (size_t j = 0; j < f.Codes.size(); ++j) {
    const FiveToneCode& c = f.Codes[j];
    const Place code{CheckArea::FiveTone, static_cast<int>(j)};
    CheckFiveToneCode(out, code, "Codes", c, kCodeDigitLimit, c.InUse());
    if (c.InUse() && c.Length == 0)
      out.Add(Severity::Warning, code.area, code.record, "Codes.Length", LangId(9399), {});
    CheckShowable(out, code, "Codes.Name", c.Name.Clean());
  }

  // The information codes (numbered 1-8 in the window).
  for (size_t i = 0; i < f.InfoCodes.size(); ++i) {
    const InfoCode& c = f.InfoCodes[i];
    const Place info{CheckArea::FiveTone, static_cast<int>(i + 1)};
    CheckFiveToneDigits(out, info, "InfoCodes", c.Digits.Raw(), c.Length, kInfoDigitLimit);
    if (c.Function != 0) CheckRoom(out, info, "InfoCodes.Length", c.Length, kInfoDigitLimit);
    CheckShowable(out, info, "InfoCodes.Name", c.Name.Clean());
  }
  // What the window refuses at OK: a kill or stun without a wake-up code, and a kill, stun or
  // wake-up code with the digits of a code of another function.
  const InfoCodeCheck infoCheck = CheckInfoCodes(f);
  if (infoCheck.KillOrStunWithoutWake)
    out.Add(Severity::Warning, at.area, at.record, "InfoCodes.Function", LangId(9400), {});
  if (infoCheck.DigitsClash) {
    auto digits = [](const InfoCode& c) {
      return std::string(c.Digits.Raw().substr(0, c.Length < 12 ? c.Length : 12));
    };
    for (size_t i = 0; i < f.InfoCodes.size(); ++i) {
      const InfoCode& a = f.InfoCodes[i];
      if (a.Function < kInfoKill || a.Function > kInfoWakeUp) continue;
      for (size_t j = 0; j < f.InfoCodes.size(); ++j) {
        const InfoCode& b = f.InfoCodes[j];
        if (b.Function == a.Function || digits(a) != digits(b)) continue;
        out.Add(Severity::Warning, CheckArea::FiveTone, static_cast<int>(i + 1), "InfoCodes.Digits",
                LangId(9401), {std::to_string(j + 1)});
        break;
      }
    }
  }
}

}  // namespace

void CheckSignalling(Findings& out) {
  CheckDtmf(out);
  CheckTwoTone(out);
  CheckFiveTone(out);
}

}  // namespace kvx::check
