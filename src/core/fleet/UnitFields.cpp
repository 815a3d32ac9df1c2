/*
 * Handles the fields a units table may set, in three steps. ParseUnitFieldPath turns a path text
 * into a UnitField. CheckUnitValue converts a UTF-8 value to single bytes, checks it against that
 * field's rules and returns it in the form the record stores. ApplyUnitValue writes that result
 * into the settings or the channel list and updates the five-tone or DTMF codes that carry an own
 * ID. ApplyUnitValue relies on the first two steps: it does not check the index or the value
 * again.
 */
#include "core/fleet/UnitFields.h"

#include <algorithm>

#include "core/image/FiveToneForms.h"
#include "core/util/Text.h"

namespace kvx {

namespace {

// Widths count single bytes after the Latin-1 conversion, so "É" counts as one character.
constexpr size_t kFiveToneIdDigits = 5;
constexpr size_t kDtmfIdDigits = 3;
constexpr size_t kMessageWidth = 7;
constexpr size_t kPowerOnPasswordWidth = 6;
constexpr size_t kChannelNameWidth = 7;
constexpr size_t kCallIdWidth = 5;
constexpr size_t kEntryNameWidth = 7;
// The entries are looked up by the DTMF separator code minus 10: code 10 gives "A" and code 15
// gives "#".
constexpr std::string_view kDtmfSeparators[] = {"A", "B", "C", "D", "*", "#"};

bool AllDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "[12]" or "[#12]" at the start of `rest`: the number, whether it had "#", and what follows.
bool TakeIndex(std::string_view& rest, int& index, bool& hash) {
  // On any refusal, `rest` is left as it was. Examples of refused indexes are "[]", "[#]", "[1a]"
  // and "[12345]". At most four digits are allowed, so stoi cannot overflow.
  if (rest.empty() || rest.front() != '[') return false;
  const size_t close = rest.find(']');
  if (close == std::string_view::npos) return false;
  std::string_view inside = rest.substr(1, close - 1);
  hash = !inside.empty() && inside.front() == '#';
  if (hash) inside.remove_prefix(1);
  if (inside.empty() || inside.size() > 4 || !AllDigits(inside)) return false;
  index = std::stoi(std::string(inside));
  rest.remove_prefix(close + 1);
  return true;
}

// The value as single bytes; nullopt when a character has no Latin-1 code.
std::optional<std::string> Latin1Of(std::string_view utf8) {
  // For example, "€" becomes "?" although no "?" was typed (1 against 0), so it is refused, while
  // "ok?" keeps its one "?" and passes.
  const std::string latin = Utf8ToLatin1(utf8);
  // Utf8ToLatin1 writes "?" for what it cannot carry: a "?" that was not typed is refused.
  if (std::count(latin.begin(), latin.end(), '?') != std::count(utf8.begin(), utf8.end(), '?'))
    return std::nullopt;
  return latin;
}

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

std::string CharacterName(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 32 || u == 127) return "a control character";
  return Quoted(Latin1ToUtf8(std::string(1, c)));
}

}  // namespace

std::optional<UnitField> ParseUnitFieldPath(std::string_view path, std::string& why) {
  using K = UnitField::Kind;
  const std::string p = Trim(path);
  struct Fixed {
    std::string_view path;
    K kind;
  };
  static constexpr Fixed kFixed[] = {
      {"FiveToneSettings.OwnId", K::FiveToneOwnId},
      {"DtmfSettings.OwnId", K::DtmfOwnId},
      {"OptionSettings.PowerOnMessage", K::PowerOnMessage},
      {"OptionSettings.PowerOnPassword", K::PowerOnPassword},
      {"OptionSettings.PowerOnPasswordEnabled", K::PowerOnPasswordEnabled},
  };
  // After trimming, a fixed path must match exactly, case included.
  for (const Fixed& f : kFixed) {
    if (p == f.path) return UnitField{f.kind, 0, false};
  }
  std::string_view rest = p;
  UnitField field;
  bool hash = false;
  if (rest.starts_with("ChannelList")) {
    rest.remove_prefix(std::string_view("ChannelList").size());
    if (TakeIndex(rest, field.index, hash) && rest == ".Name") {
      field.kind = K::ChannelName;
      field.byChannelNumber = hash;
      // "[#N]" is a channel number from 1 to kChannelSlots. "[I]" is a list position from 0 to
      // kChannelSlots - 1. A well-formed index outside these ranges gets a range message instead
      // of the unknown-field one.
      if (hash ? field.index >= 1 && field.index <= kChannelSlots : field.index < kChannelSlots)
        return field;
      why =
          "no channel " + std::string(hash ? "number " : "position ") + std::to_string(field.index);
      return std::nullopt;
    }
  } else if (rest.starts_with("BookEntries")) {
    rest.remove_prefix(std::string_view("BookEntries").size());
    // The book has no "#" form, and ".Name" is accepted as another spelling of ".EntryName". A
    // wrongly shaped path such as "BookEntries[#2].CallId" falls through to the unknown-field
    // message.
    if (TakeIndex(rest, field.index, hash) && !hash &&
        (rest == ".CallId" || rest == ".EntryName" || rest == ".Name")) {
      field.kind = rest == ".CallId" ? K::BookCallId : K::BookEntryName;
      if (field.index < static_cast<int>(BookEntries::kEntries)) return field;
      why = "the book has entries 0 to " + std::to_string(BookEntries::kEntries - 1);
      return std::nullopt;
    }
  }
  // The message lists UnitFieldPathForms, so that list has to be kept in step with kFixed and the
  // two patterns above.
  why = "unknown field " + Quoted(p) + " (a units table can set: ";
  const auto forms = UnitFieldPathForms();
  for (size_t i = 0; i < forms.size(); ++i) why += (i ? ", " : "") + forms[i];
  why += ")";
  return std::nullopt;
}

std::vector<std::string> UnitFieldPathForms() {
  return {"FiveToneSettings.OwnId",
          "DtmfSettings.OwnId",
          "OptionSettings.PowerOnMessage",
          "OptionSettings.PowerOnPassword",
          "OptionSettings.PowerOnPasswordEnabled",
          "ChannelList[#N].Name",
          "ChannelList[I].Name",
          "BookEntries[I].CallId",
          "BookEntries[I].EntryName"};
}

std::optional<std::string> CheckUnitValue(const UnitField& field, std::string_view value,
                                          const ChannelList& channels, std::string& why) {
  using K = UnitField::Kind;
  // Every rule below is checked on the Latin-1 bytes, while `why` quotes the value as it was
  // typed.
  const auto latin = Latin1Of(value);
  if (!latin) {
    why = Quoted(value) + " holds a character the radio cannot show";
    return std::nullopt;
  }
  const std::string& v = *latin;
  auto tooLong = [&](size_t width) {
    why = Quoted(value) + " is longer than " + std::to_string(width) + " characters";
    return std::nullopt;
  };
  switch (field.kind) {
    case K::FiveToneOwnId:
      // Exactly five digits are needed, so "1234" and "123456" both fail.
      if (!AllDigits(v) || v.size() != kFiveToneIdDigits) {
        why = "the five-tone own ID must be " + std::to_string(kFiveToneIdDigits) +
              " digits, not " + Quoted(value);
        return std::nullopt;
      }
      return v;
    case K::DtmfOwnId: {
      if (v.empty() || !AllDigits(v) || v.size() > kDtmfIdDigits) {
        why = "the DTMF own ID must be 1 to 3 digits, not " + Quoted(value);
        return std::nullopt;
      }
      // A short ID is padded on the right with "0": "5" gives "500" and "42" gives "420".
      std::string id = v;
      while (id.size() < kDtmfIdDigits) id += '0';
      return id;
    }
    case K::PowerOnMessage:
      if (v.size() > kMessageWidth) return tooLong(kMessageWidth);
      for (char c : v) {
        const auto u = static_cast<unsigned char>(c);
        // The allowed codes are 32 to 125 except 92 ("\"). This also refuses "~" (126), DEL and
        // every byte above 125.
        if (u < 32 || u > 125 || c == '\\') {
          why = "the power-on message cannot hold " + CharacterName(c);
          return std::nullopt;
        }
      }
      return v;
    case K::PowerOnPassword:
      if (!AllDigits(v)) {
        why = "the power-on password must be digits, not " + Quoted(value);
        return std::nullopt;
      }
      if (v.size() > kPowerOnPasswordWidth) return tooLong(kPowerOnPasswordWidth);
      return v;
    case K::PowerOnPasswordEnabled:
      if (v != "0" && v != "1") {
        why = "the power-on password switch is 0 or 1, not " + Quoted(value);
        return std::nullopt;
      }
      return v;
    case K::ChannelName: {
      const ChannelRecord* c = nullptr;
      // A "#" index finds the channel by its number. A plain index is a position in the plan's
      // used channels, so [0] is the first channel listed, whatever its number.
      if (field.byChannelNumber)
        c = channels.Find(field.index);
      else if (field.index < static_cast<int>(channels.Count()))
        c = &channels.Used()[static_cast<size_t>(field.index)];
      if (!c) {
        why = field.byChannelNumber
                  ? "the plan has no channel " + std::to_string(field.index)
                  : "the plan has only " + std::to_string(channels.Count()) + " channels";
        return std::nullopt;
      }
      // CALL and VFO pass the parser but are refused here, once the lookup shows which channel the
      // index names.
      if (c->Number == kChannelCall || c->Number == kChannelVfo) {
        why = "CALL and VFO have no name";
        return std::nullopt;
      }
      if (v.size() > kChannelNameWidth) return tooLong(kChannelNameWidth);
      for (char c2 : v) {
        const auto u = static_cast<unsigned char>(c2);
        if (u < 32 || u == 127 || c2 == '\\' || c2 == '~') {
          why = "a channel name cannot hold " + CharacterName(c2);
          return std::nullopt;
        }
      }
      return v;
    }
    case K::BookCallId:
      if (!AllDigits(v)) {
        why = "a call ID must be digits, not " + Quoted(value);
        return std::nullopt;
      }
      if (v.size() > kCallIdWidth) return tooLong(kCallIdWidth);
      return v;
    case K::BookEntryName: {
      // The length is checked before the case change, which keeps the length because each letter
      // stays one byte.
      if (v.size() > kEntryNameWidth) return tooLong(kEntryNameWidth);
      std::string name;
      for (char c : v) {
        if ((c >= '0' && c <= '9') || c == ' ' || (c >= 'A' && c <= 'Z')) {
          name += c;
        } else if (c >= 'a' && c <= 'z') {
          // "abc" becomes "ABC". Letters outside a-z, such as "é", fall to the refusal below.
          name += static_cast<char>(c - 'a' + 'A');
        } else {
          why = "a book name holds digits, blanks and letters A-Z, not " + CharacterName(c);
          return std::nullopt;
        }
      }
      return name;
    }
  }
  // Reached only for a Kind that the switch does not handle.
  why = "unknown field";
  return std::nullopt;
}

// `value` must come from CheckUnitValue for the same field and the same channel list. The book
// index is used here without a bounds check, relying on the range check in ParseUnitFieldPath.
void ApplyUnitValue(const UnitField& field, const std::string& value, SettingsRecord& settings,
                    ChannelList& channels) {
  using K = UnitField::Kind;
  // A text shorter than its field is followed by a NUL, as the book and password boxes store
  // them.
  auto withNul = [](std::string text, size_t width) {
    // For example, "123" with width 6 is stored as four bytes, "123" and a NUL; a text that fills
    // the width gets no NUL.
    if (text.size() < width) text.push_back('\0');
    return text;
  };
  switch (field.kind) {
    case K::FiveToneOwnId: {
      FiveToneSettings& f = settings.FiveTone;
      // The old own ID is read before it is overwritten, because DigitsForNewOwnId needs it to
      // recognise the codes that carried it.
      const std::string previous = f.OwnId.Clean();
      f.OwnId = value;
      f.IdLength = static_cast<uint8_t>(value.size());
      // The codes that carry the own ID take the new one, stored as the window stores them.
      for (FiveToneCode& c : f.Codes) {
        const std::string old = c.Digits.Clean();
        const std::string next = DigitsForNewOwnId(old, previous, value);
        // A code that did not carry the old ID comes back unchanged and is skipped, so its stored
        // digits and length stay as they were.
        if (next == old) continue;
        const std::string digits = SaveDecodeDigits(next, value, value);
        c.Digits = digits;
        // The stored length is capped at kCodeDigitLimit, whatever the length of the encoded
        // digits.
        c.Length = static_cast<uint8_t>(std::min<size_t>(digits.size(), kCodeDigitLimit));
      }
      // The two PTT IDs are encoded with EncodeCodeDigits instead of SaveDecodeDigits, and their
      // length is capped at kPttIdDigitLimit.
      for (FiveToneCode* c : {&f.PttIdBegin, &f.PttIdEnd}) {
        const std::string old = c->Digits.Clean();
        const std::string next = DigitsForNewOwnId(old, previous, value);
        if (next == old) continue;
        const std::string digits = EncodeCodeDigits(next, value);
        c->Digits = digits;
        c->Length = static_cast<uint8_t>(std::min<size_t>(digits.size(), kPttIdDigitLimit));
      }
      break;
    }
    case K::DtmfOwnId: {
      DtmfSettings& d = settings.Dtmf;
      d.OwnId = value;
      // A separator code from 10 to 15 picks "A" to "#"; any other code falls back to entry 4,
      // "*".
      const int sep = d.Separator >= 10 && d.Separator <= 15 ? d.Separator - 10 : 4;
      const std::string_view separator = kDtmfSeparators[sep];
      auto follow = [&](DtmfCode<24>& code) {
        // Each code is compared in its display form and written back only when the new own ID
        // changed it. Length is then set to the size of the display text.
        const std::string shown = DtmfToDisplay(CleanText(code.Valid()));
        const std::string next = DtmfCodeForNewOwnId(shown, separator, value);
        if (next == shown) return;
        code.Length = static_cast<int16_t>(next.size());
        code.Text = DtmfToStored(next);
      };
      for (auto& code : d.Codes) follow(code);
      follow(d.PttIdBegin);
      follow(d.PttIdEnd);
      break;
    }
    case K::PowerOnMessage: {
      // The seven one-character boxes joined, a blank for each empty box.
      std::string message = value;
      // Padded with blanks, so "HI" becomes "HI" followed by five blanks.
      message.resize(kMessageWidth, ' ');
      settings.Options.PowerOnMessage = message;
      break;
    }
    case K::PowerOnPassword:
      settings.Options.PowerOnPassword = withNul(value, kPowerOnPasswordWidth);
      break;
    case K::PowerOnPasswordEnabled:
      settings.Options.PowerOnPasswordEnabled = value == "1" ? 1 : 0;
      break;
    case K::ChannelName: {
      ChannelRecord* c = nullptr;
      if (field.byChannelNumber)
        c = channels.Find(field.index);
      else if (field.index < static_cast<int>(channels.Count()))
        c = &channels.Used()[static_cast<size_t>(field.index)];
      // A channel that is not found, for example in a list other than the one checked, leaves
      // everything unchanged.
      if (c) c->Name = value;  // blank-padded, as the seven boxes store an empty box
      break;
    }
    case K::BookCallId:
      settings.Book.entries[static_cast<size_t>(field.index)].CallId = withNul(value, kCallIdWidth);
      break;
    case K::BookEntryName:
      settings.Book.entries[static_cast<size_t>(field.index)].EntryName =
          withNul(value, kEntryNameWidth);
      break;
  }
}

}  // namespace kvx
