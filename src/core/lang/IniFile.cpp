/*
 * Parses INI text into sections of key and value entries, and rewrites one key of a text while
 * keeping its other lines byte for byte. Parse drops a UTF-8 byte order mark, splits the text into
 * lines and stores the key lines under their section; only the first of a repeated section or key
 * is kept. Find and Keys compare names without case. ReadIniValue chains file reading, Parse,
 * Find, CutToLimit and trimming. WriteIniValue checks the names, reads the old file, lets
 * SetIniValue build the new text and hands it to WriteFileSafely.
 */
#include "core/lang/IniFile.h"

#include <cerrno>

#include "core/util/Text.h"

namespace kvx {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A trailing carriage return goes as well. This covers a last line that ends in a lone CR, which
// SplitLines leaves in the text.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Only a matching pair is removed: two quotes give the empty text, while a lone quote character or
// mixed quotes stay as they are.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// One line of an INI text, without its line ending.
struct Line {
  std::string_view text;
  std::string_view ending;  // "\n", "\r\n" or "" for a last line without one
};

// Example: a, CR LF, b gives line a with ending CR LF and line b with no ending. A text ending in
// a newline yields no empty last line, and an empty text yields no lines.
std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) {
      lines.push_back({text.substr(pos), {}});
      break;
    }
    size_t end = nl;
    if (end > pos && text[end - 1] == '\r') --end;
    lines.push_back({text.substr(pos, end - pos), text.substr(end, nl + 1 - end)});
    pos = nl + 1;
  }
  return lines;
}

std::string_view WithoutBom(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

// "[name]" gives name (blanks trimmed); nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = TrimBlanks(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  // A header without a closing bracket takes the rest of the line, so [abc gives abc.
  return TrimBlanks(line.substr(0, line.find(']')));
}

// "key=value" gives the trimmed key; nullopt for comments and lines without '='.
std::optional<std::string_view> KeyName(std::string_view line) {
  std::string_view t = TrimBlanks(line);
  if (t.empty() || t.front() == ';' || t.front() == '#') return std::nullopt;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string_view key = TrimBlanks(t.substr(0, eq));
  if (key.empty()) return std::nullopt;
  return key;
}

// Requires a line that KeyName accepted, so an '=' is present. The value starts after the first
// '=', so a=b=c gives b=c. It is trimmed before unquoting, so blanks inside the quotes stay.
std::string_view ValueOf(std::string_view line) {
  size_t eq = line.find('=');
  return Unquote(TrimBlanks(line.substr(eq + 1)));
}

// A value that fits on its line.
std::string OneLine(std::string_view value) {
  // Line breaks become spaces, so a written value cannot spill onto a new line and be read back as
  // another key or section.
  std::string v(value);
  for (char& c : v)
    if (c == '\r' || c == '\n') c = ' ';
  return v;
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view text) {
  IniDocument doc;
  // Lines before the first header, and all lines of a repeated section, have no current section
  // and are dropped.
  IniSection* current = nullptr;
  for (const Line& line : SplitLines(WithoutBom(text))) {
    if (auto name = SectionName(line.text)) {
      // A repeated section is never searched: only the first one counts.
      bool repeated = false;
      for (const auto& s : doc.sections_)
        if (EqualsNoCase(s.name, *name)) repeated = true;
      current = nullptr;
      if (!repeated) {
        doc.sections_.push_back({std::string(*name), {}});
        current = &doc.sections_.back();
      }
      continue;
    }
    if (!current) continue;
    auto key = KeyName(line.text);
    if (!key) continue;
    bool seen = false;
    for (const auto& e : current->entries)
      if (EqualsNoCase(e.key, *key)) seen = true;
    if (!seen) current->entries.push_back({std::string(*key), std::string(ValueOf(line.text))});
  }
  return doc;
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
  for (const auto& s : sections_) {
    if (!EqualsNoCase(s.name, section)) continue;
    for (const auto& e : s.entries)
      if (EqualsNoCase(e.key, key)) return e.value;
    return std::nullopt;
  }
  return std::nullopt;
}

std::vector<std::string> IniDocument::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  for (const auto& s : sections_) {
    if (!EqualsNoCase(s.name, section)) continue;
    for (const auto& e : s.entries) keys.push_back(e.key);
    break;
  }
  return keys;
}

std::string CutToLimit(std::string_view value, size_t limit) {
  // Text from the first NUL on is dropped before measuring. Example: a followed by the two bytes
  // of é, with limit 2: byte 2 is a continuation byte, so the end steps back to 1 and the result
  // is a.
  size_t nul = value.find('\0');
  if (nul != std::string_view::npos) value = value.substr(0, nul);
  if (value.size() <= limit) return std::string(value);
  size_t end = limit;
  // Never end inside a UTF-8 character: step back over continuation bytes.
  while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
  return std::string(value.substr(0, end));
}

std::optional<std::string> ReadFileText(const std::string& path) {
  FileRead file = ReadRegularFile(path, kTextFileLimit);
  if (!file.ok()) return std::nullopt;
  return std::move(file.bytes);
}

std::string ReadIniValue(const std::string& path, std::string_view section, std::string_view key,
                         size_t limit) {
  auto text = ReadFileText(path);
  if (!text) return {};
  auto value = IniDocument::Parse(*text).Find(section, key);
  // A missing file, section or key gives the same empty text as an empty value.
  if (!value) return {};
  // Blanks inside quotes go too, as the lookup's last step.
  return Trim(CutToLimit(*value, limit));
}

std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value) {
  std::string_view bom;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") bom = text.substr(0, 3);
  std::vector<Line> lines = SplitLines(text.substr(bom.size()));
  // New lines take the ending of the first line that has one, so a CR LF file stays CR LF. When no
  // line has an ending, LF is used.
  std::string_view newline = "\n";
  for (const Line& l : lines)
    if (!l.ending.empty()) {
      newline = l.ending;
      break;
    }
  const std::string entry = std::string(key) + "=" + OneLine(value);

  // Where the section starts (the line after its header) and ends (after its last entry).
  std::optional<size_t> header, lastEntry, keyLine;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (auto name = SectionName(lines[i].text)) {
      // The first matching header is used, and scanning stops at the next header, so later repeats
      // of the section are not searched, as in Parse.
      if (header) break;  // the next section ends ours
      if (EqualsNoCase(*name, section)) header = i;
      continue;
    }
    if (!header) continue;
    if (auto k = KeyName(lines[i].text)) {
      lastEntry = i;
      if (!keyLine && EqualsNoCase(*k, key)) keyLine = i;
    }
  }

  std::string out(bom);
  auto emit = [&](std::string_view t, std::string_view ending) {
    out.append(t);
    out.append(ending);
  };
  // When the section is missing, it is appended with the entry. Example: the text a=1 without a
  // final newline becomes a=1, newline, [S], newline, k=v, newline.
  if (!header) {
    for (const Line& l : lines) emit(l.text, l.ending);
    if (!lines.empty() && lines.back().ending.empty()) out.append(newline);
    emit("[" + std::string(section) + "]", newline);
    emit(entry, newline);
    return out;
  }
  // Without the key, the entry goes after the section's last key line, or right after the header
  // when the section has no keys. Blank and comment lines after the last key stay below the new
  // entry.
  size_t insertAfter = lastEntry ? *lastEntry : *header;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (keyLine && i == *keyLine) {
      // Keep the key as it is spelled in the file and whatever stood before it.
      std::string_view t = lines[i].text;
      size_t eq = t.find('=');
      // Everything after the first '=' is replaced, so "  Key = old" becomes "  Key =new".
      emit(std::string(t.substr(0, eq + 1)) + OneLine(value), lines[i].ending);
      continue;
    }
    std::string_view ending = lines[i].ending;
    // When the insertion point is a last line without an ending, that line gets one and the new
    // entry is left without one, so the file keeps its missing final newline.
    if (!keyLine && i == insertAfter && ending.empty()) ending = newline;
    emit(lines[i].text, ending);
    if (!keyLine && i == insertAfter) emit(entry, lines[i].ending.empty() ? "" : newline);
  }
  return out;
}

FileStatus WriteIniValue(const std::string& path, std::string_view section, std::string_view key,
                         std::string_view value) {
  FileStatus refused;
  refused.fault = FileFault::Other;
  refused.err = EINVAL;
  refused.path = path;
  // Refuses names that would not read back as the same section or key: empty names, brackets or
  // line breaks in a section, '=', '[' or line breaks in a key, and blanks at either end.
  if (section.empty() || key.empty()) return refused;
  if (section.find_first_of("[]\r\n") != std::string_view::npos) return refused;
  if (key.find_first_of("=[\r\n") != std::string_view::npos) return refused;
  if (TrimBlanks(key) != key || TrimBlanks(section) != section) return refused;
  // A file that exists but cannot be read (or is no regular file) is not replaced.
  const FileRead old = ReadRegularFile(path, kTextFileLimit);
  // Any read failure other than a missing file is returned unchanged. A missing file goes on and
  // is written new.
  if (!old.ok() && old.status.fault != FileFault::Missing) return old.status;
  return WriteFileSafely(path, SetIniValue(old.bytes, section, key, value));
}

}  // namespace kvx
