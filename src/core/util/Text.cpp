/*
 * Helpers for the text that messages, parsing and file formats handle: quoting for messages,
 * cleaning padded fields, number conversion without the C locale, Latin-1/UTF-8 conversion and
 * argument filling. Each function is pure and works on bytes, treating only ASCII letters and
 * blanks specially.
 */
#include "core/util/Text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace kvx {

std::string QuoteForMessage(std::string_view text, size_t maxChars) {
  std::string out = "\"";
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Only bytes that start a UTF-8 character are counted, so one is never cut in half; with
    // maxChars 3, "abcd" becomes "abc..." in quotes.
    if ((c & 0xC0) != 0x80 && chars++ == maxChars) {  // a UTF-8 character starts here
      out += "...";
      break;
    }
    // Control bytes show as hex, so a tab becomes \x09.
    if (c < 0x20 || c == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else if (c == '"') {
      out += "\\\"";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string CleanText(std::string_view s) {
  // Trailing spaces go first, then everything from the first NUL; "ab \0" therefore keeps its
  // space as "ab ".
  size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  std::string_view t = s.substr(0, end);
  size_t nul = t.find('\0');
  if (nul != std::string_view::npos) t = t.substr(0, nul);
  return std::string(t);
}

std::string FormatFixed(double v, int decimals) {
  // std::to_chars never consults the C locale.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

// Reads the longest number at the start, after spaces: "  -12.5kg" gives -12.5, while "", "-" or
// "." give 0.
double LeadingNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  size_t start = i;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  bool point = false;
  while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || (s[i] == '.' && !point))) {
    if (s[i] == '.') point = true;
    ++i;
  }
  std::string_view num = s.substr(start, i - start);
  // from_chars refuses a leading '+', so it is dropped here.
  if (!num.empty() && num.front() == '+') num.remove_prefix(1);
  double v = 0;
  auto r = std::from_chars(num.data(), num.data() + num.size(), v);
  if (r.ec != std::errc()) return 0;
  return v;
}

std::optional<long> ParseInteger(std::string_view s) {
  std::string t = Trim(s);
  std::string_view v = t;
  // Only one '+' is dropped, so "+-5" reads as -5.
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty()) return std::nullopt;
  long out = 0;
  auto r = std::from_chars(v.data(), v.data() + v.size(), out);
  // Trailing text or a value outside long both give nullopt.
  if (r.ec != std::errc() || r.ptr != v.data() + v.size()) return std::nullopt;
  return out;
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      // Each byte at or above 0x80 becomes two bytes: 0xE9 gives C3 A9.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::string Utf8ToLatin1(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    uint32_t cp;
    size_t len;
    if (c < 0x80) {
      cp = c, len = 1;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F), len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      // Three- and four-byte characters lie beyond Latin-1 and come out as '?'.
      cp = 0x100, len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = 0x100, len = 4;
    } else {
      cp = c, len = 1;  // a stray byte is taken as Latin-1 already
    }
    out.push_back(cp <= 0xFF ? static_cast<char>(cp) : '?');
    i += len;
  }
  return out;
}

std::string FillArgs(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const size_t k = static_cast<size_t>(text[i + 1] - '1');
      // A %k with no k-th argument is kept as written: "%1%2" with one argument "a" gives "a%2".
      if (k < args.size()) {
        out += *(args.begin() + k);
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

std::string ToUpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Case is folded for ASCII letters only.
  return a.size() == b.size() && ToUpperAscii(a) == ToUpperAscii(b);
}

}  // namespace kvx
