/*
 * Builds the findings of the data check and holds the checks that several areas share.
 * Findings::Add turns a text ID and its arguments into a finding, and fetches each language text
 * only once per Findings object through its Text cache. CheckByte and Merge work together so that
 * a value spread over several byte shares ends up as a single finding. CheckRange, CheckShowable
 * and the model and text helpers serve the rules of each area.
 */
#include "core/check/CheckRules.h"

#include "core/app/BandTable.h"
#include "core/files/Workspace.h"
#include "core/util/Text.h"

namespace kvx {
namespace check {

// The returned reference stays valid across later inserts because std::map nodes do not move.
const std::string& Findings::Text(int textId) {
  auto it = texts_.find(textId);
  if (it == texts_.end()) it = texts_.emplace(textId, ws_.lang.GetLangText(textId)).first;
  return it->second;
}

void Findings::Add(Severity severity, CheckArea area, std::optional<int> record, std::string field,
                   int textId, std::initializer_list<std::string_view> args, FixKind fix,
                   bool encodeFails) {
  Finding f;
  f.severity = severity;
  f.area = area;
  f.record = record;
  f.field = std::move(field);
  f.message = FillArgs(Text(textId), args);
  f.fix = fix;
  f.encodeFails = encodeFails;
  f.rule = textId;
  list_.push_back(std::move(f));
}

// Searches from the newest finding backwards for one at the same place and field made by
// CheckByte's rules 9305 or 9306. When the new share's byte does not fit, a match not yet marked
// as refused becomes a 9305 finding. Either way, true tells the caller not to add a second
// finding.
bool Findings::Merge(const Place& at, std::string_view field, long value, bool encodeFails) {
  for (auto it = list_.rbegin(); it != list_.rend(); ++it) {
    if (it->area != at.area || it->record != at.record || it->field != field) continue;
    if (it->rule != 9305 && it->rule != 9306) continue;
    if (encodeFails && !it->encodeFails) {
      it->encodeFails = true;
      it->rule = LangId(9305);
      it->message = FillArgs(Text(9305), {std::to_string(value)});
    }
    return true;
  }
  return false;
}

bool CheckByte(Findings& out, const Place& at, std::initializer_list<ByteShare> shares) {
  long sum = 0;
  for (const ByteShare& s : shares) sum += s.share;
  // Fit is judged on the byte's sum, and each share against its own bits. Example: Switch1 = 2
  // gives share 4, above its slotMax of 2; with shares 1 and 8 the byte is 13, which fits, so the
  // finding is 9306, an error that still encodes.
  const bool fits = sum >= 0 && sum <= 255;
  bool kept = true;
  for (const ByteShare& s : shares) {
    if (s.share >= 0 && s.share <= s.slotMax) continue;
    kept = false;
    // A value spread over two bytes (the DCS codes) is reported once, as the worse of the two.
    if (out.Merge(at, s.field, s.value, !fits)) continue;
    out.Add(Severity::Error, at.area, at.record, std::string(s.field),
            fits ? LangId(9306) : LangId(9305), {std::to_string(s.value)}, FixKind::None, !fits);
  }
  return kept;
}

void CheckRange(Findings& out, const Place& at, std::string_view field, long value, long lo,
                long hi) {
  if (value >= lo && value <= hi) return;
  out.Add(Severity::Warning, at.area, at.record, std::string(field), LangId(9313),
          {std::to_string(value), std::to_string(lo), std::to_string(hi)});
}

std::string UnshowableCharacters(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    // Lets through only 0x20-0x7D without the backslash; every other character is listed,
    // separated by blanks.
    if (c >= 0x20 && c <= 0x7D && c != '\\') continue;
    if (!out.empty()) out += ' ';
    // Characters the user can read (Latin-1 from 0xA0, the backslash and the tilde) are shown as
    // UTF-8; control bytes and 0x7E-0x9F otherwise appear in hex, for example byte 9 as "0x09".
    if (c >= 0xA0 || c == '\\' || c == '~') {
      out += Latin1ToUtf8(std::string(1, static_cast<char>(c)));
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "0x";
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

void CheckShowable(Findings& out, const Place& at, std::string_view field, std::string_view text) {
  const std::string bad = UnshowableCharacters(text);
  if (!bad.empty())
    out.Add(Severity::Warning, at.area, at.record, std::string(field), LangId(9321), {bad});
}

bool Kv520(const Workspace& ws) {
  return DisplayModelName(ws.app.RadioType, ws.app.BandCode) == "KV-520";
}

std::string Shown(std::string_view recordText) {
  return Latin1ToUtf8(recordText);
}

}  // namespace check
}  // namespace kvx
