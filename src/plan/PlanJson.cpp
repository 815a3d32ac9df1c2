#include "plan/PlanJson.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <type_traits>
#include <vector>

#include "core/app/BandTable.h"
#include "core/files/Workspace.h"
#include "core/util/Text.h"
#include "plan/PlanFields.h"
#include "plan/PlanPath.h"

namespace kvx {

namespace {

using Json = nlohmann::ordered_json;

template <class T>
struct IsFixedText : std::false_type {};
template <size_t N>
struct IsFixedText<FixedText<N>> : std::true_type {};

template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

// --- texts -----------------------------------------------------------------------------------
//
// A text field holds single-byte characters; each byte is shown as the character of the same
// code (Latin-1), so that every byte has exactly one form. The bytes that are no text (0x00 to
// 0x1F, 0x7F to 0x9F) are written as JSON's own escapes (\u0000, \t, \u0085, ...). Trailing
// spaces are the padding of the field and left out; the reader puts them back. A field of zero
// bytes only, one that was never assigned, is null.

template <size_t N>
Json TextValue(const FixedText<N>& t) {
  const std::string_view raw = t.Raw();
  if (raw.find_first_not_of('\0') == std::string_view::npos) return nullptr;
  const size_t last = raw.find_last_not_of(' ');
  return Latin1ToUtf8(raw.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

// The code points of a UTF-8 text as single bytes; the first code point above U+00FF is
// returned in `wide` instead.
bool Utf8ToBytes(std::string_view utf8, std::string& out, uint32_t& wide) {
  out.clear();
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    uint32_t cp = c;
    size_t len = 1;
    if (c >= 0xF0) {
      cp = c & 0x07u;
      len = 4;
    } else if (c >= 0xE0) {
      cp = c & 0x0Fu;
      len = 3;
    } else if (c >= 0xC0) {
      cp = c & 0x1Fu;
      len = 2;
    }
    for (size_t k = 1; k < len && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    if (cp > 0xFF) {
      wide = cp;
      return false;
    }
    out.push_back(static_cast<char>(cp));
    i += len;
  }
  return true;
}

// JSON writes the C0 controls as escapes, but the C1 controls (U+0080 to U+009F) and DEL as
// raw characters: escaped here too, so that every byte that is no text shows as an escape.
// Only strings hold such characters; the rest of the text is ASCII.
std::string EscapeControls(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    unsigned code = 0x100;
    if (c == 0x7F) {
      code = c;
    } else if (c == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        code = next;
        ++i;
      }
    }
    if (code == 0x100) {
      out.push_back(text[i]);
      continue;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", code);
    out += escape;
  }
  return out;
}

// --- broadcast frequencies -------------------------------------------------------------------
//
// The record holds a 64-bit binary value in MHz. The plan gives the shortest decimal text that
// reads back as that very value ("87.5", never 87.499999999999993); a value that is not a finite
// number (a damaged file) as "0x" and the 16 hexadecimal digits of its bits.

constexpr std::string_view kBitsPrefix = "0x";

Json FrequencyValue(double v) {
  char buf[400];
  if (!std::isfinite(v)) {
    std::snprintf(buf, sizeof buf, "0x%016llX",
                  static_cast<unsigned long long>(std::bit_cast<uint64_t>(v)));
    return std::string(buf);
  }
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

// The value of a frequency text; an empty text when it is none.
std::string ParseFrequency(std::string_view s, double& out) {
  if (s.starts_with(kBitsPrefix) && s.size() == kBitsPrefix.size() + 16) {
    uint64_t bits = 0;
    const char* end = s.data() + s.size();
    const auto r = std::from_chars(s.data() + kBitsPrefix.size(), end, bits, 16);
    if (r.ec == std::errc() && r.ptr == end) {
      out = std::bit_cast<double>(bits);
      return {};
    }
  }
  // A decimal: an optional minus, digits, and a point with digits after it.
  size_t i = s.starts_with('-') ? 1 : 0;
  const size_t digitsFrom = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  bool ok = i > digitsFrom;
  if (ok && i < s.size() && s[i] == '.') {
    const size_t fractionFrom = ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    ok = i > fractionFrom;
  }
  if (!ok || i != s.size())
    return "needs a frequency in MHz as a decimal text (\"87.5\") or \"0x\" and 16 hexadecimal "
           "digits";
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::fixed);
  if (r.ec != std::errc() || !std::isfinite(out)) return "is too large for a frequency";
  return {};
}

// --- writing ---------------------------------------------------------------------------------

template <class T>
Json Value(const T& v) {
  if constexpr (std::is_integral_v<T>) {
    return static_cast<int64_t>(v);
  } else if constexpr (std::is_same_v<T, double>) {
    return FrequencyValue(v);
  } else if constexpr (IsFixedText<T>::value) {
    return TextValue(v);
  } else if constexpr (IsArray<T>::value) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(Value(e));
    return a;
  } else {
    Json o = Json::object();
    plan::VisitFields(
        v, [&](std::string_view name, const auto& f) { o[std::string(name)] = Value(f); });
    return o;
  }
}

// --- reading ---------------------------------------------------------------------------------

// Reads values into records, keeping the path of the value at hand; stops at the first problem.
class Reader {
 public:
  std::optional<PlanError> error;

  bool Failed() const { return error.has_value(); }
  void Fail(std::string message) {
    if (!error) error = PlanError{path_.Text(), std::move(message)};
  }

  // The path while one member or entry is read.
  struct Step {
    Step(Reader& r, std::string_view key) : path(r.path_) { path.PushKey(key); }
    Step(Reader& r, size_t index) : path(r.path_) { path.PushIndex(index); }
    ~Step() { path.Pop(); }
    PlanPath& path;
  };

  template <class T>
  void Read(const Json& j, T& out) {
    if constexpr (std::is_integral_v<T>) {
      ReadInteger(j, out);
    } else if constexpr (std::is_same_v<T, double>) {
      ReadFrequency(j, out);
    } else if constexpr (IsFixedText<T>::value) {
      ReadText(j, out);
    } else if constexpr (IsArray<T>::value) {
      ReadArray(j, out);
    } else {
      ReadRecord(j, out);
    }
  }

  template <class T>
  void ReadInteger(const Json& j, T& out) {
    constexpr long long lo = std::numeric_limits<T>::min();
    constexpr long long hi = std::numeric_limits<T>::max();
    if (!j.is_number_integer()) return Fail("needs a whole number from " + Range(lo, hi));
    long long v = 0;
    if (j.is_number_unsigned()) {
      const auto u = j.get<uint64_t>();
      if (u > static_cast<uint64_t>(hi))
        return Fail(std::to_string(u) + " is outside " + Range(lo, hi));
      v = static_cast<long long>(u);
    } else {
      v = j.get<int64_t>();
    }
    if (v < lo || v > hi) return Fail(std::to_string(v) + " is outside " + Range(lo, hi));
    out = static_cast<T>(v);
  }

  template <size_t N>
  void ReadText(const Json& j, FixedText<N>& out) {
    if (j.is_null()) {
      out.bytes.fill('\0');
      return;
    }
    if (!j.is_string())
      return Fail("needs a text of at most " + std::to_string(N) + " characters, or null");
    std::string bytes;
    uint32_t wide = 0;
    if (!Utf8ToBytes(j.get_ref<const std::string&>(), bytes, wide)) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(wide));
      return Fail(std::string("holds ") + code + ", which is not a single-byte character");
    }
    if (bytes.size() > N)
      return Fail("is " + std::to_string(bytes.size()) + " characters long; the field holds " +
                  std::to_string(N));
    out.Assign(bytes);
  }

  void ReadFrequency(const Json& j, double& out) {
    if (j.is_number()) {
      const double v = j.get<double>();
      if (!std::isfinite(v)) return Fail("is too large for a frequency");
      out = v;
      return;
    }
    if (!j.is_string()) return Fail("needs a frequency in MHz as a decimal text (\"87.5\")");
    const std::string problem = ParseFrequency(j.get_ref<const std::string&>(), out);
    if (!problem.empty()) Fail(problem);
  }

  template <class T, size_t N>
  void ReadArray(const Json& j, std::array<T, N>& out) {
    if (!j.is_array()) return Fail("needs a list of at most " + std::to_string(N) + " entries");
    if (j.size() > N) {
      Step at(*this, N);
      return Fail("is one entry too many: the list holds " + std::to_string(N));
    }
    for (size_t i = 0; i < j.size() && !Failed(); ++i) {
      Step at(*this, i);
      Read(j[i], out[i]);
    }
  }

  // Each member of `j` replaces the field of that name; a member that names no field is
  // refused.
  template <class T>
  void ReadRecord(const Json& j, T& out) {
    if (!j.is_object()) return Fail("needs an object");
    for (auto it = j.begin(); it != j.end() && !Failed(); ++it) {
      if (!ReadField(it.key(), it.value(), out)) {
        Step at(*this, it.key());
        Fail("is not a field of this record");
      }
    }
  }

  // Reads `value` into the field `name` of `record`; false when the record has no such field.
  template <class T>
  bool ReadField(const std::string& name, const Json& value, T& record) {
    bool found = false;
    plan::VisitFields(record, [&](std::string_view field, auto& target) {
      if (found || field != name) return;
      found = true;
      Step at(*this, field);
      Read(value, target);
    });
    return found;
  }

  void ReadChannels(const Json& j, Workspace& ws) {
    if (!j.is_array()) return Fail("needs a list of channel objects");
    if (j.size() > kChannelSlots) {
      Step at(*this, kChannelSlots);
      return Fail("is one channel too many: a list holds " + std::to_string(kChannelSlots));
    }
    std::vector<ChannelRecord> list;
    std::array<int, kChannelSlots + 1> placeOf;
    placeOf.fill(-1);
    for (size_t i = 0; i < j.size() && !Failed(); ++i) {
      Step at(*this, i);
      const Json& c = j[i];
      if (!c.is_object()) return Fail("needs a channel object");
      const auto number = c.find("Number");
      if (number == c.end()) return Fail("needs its Number (1 to 204)");
      int16_t n = 0;
      {
        Step field(*this, "Number");
        ReadInteger(*number, n);
        if (Failed()) return;
        if (n < 1 || n > kChannelSlots)
          return Fail(std::to_string(n) + " is no channel number: they run from 1 to 204");
        if (placeOf[n] >= 0) {
          PlanPath first;
          first.PushKey("ChannelList");
          first.PushIndex(static_cast<size_t>(placeOf[n]));
          return Fail("channel " + std::to_string(n) + " is in the list already, at " +
                      first.Text());
        }
      }
      placeOf[n] = static_cast<int>(i);
      // A field the plan leaves out keeps New's value: that of New's channel of this number,
      // or of the default channel.
      const ChannelRecord* fromNew = ws.channels.Find(n);
      ChannelRecord record = fromNew ? *fromNew : DefaultChannel(n, ws.app);
      ReadRecord(c, record);
      list.push_back(record);
    }
    if (Failed()) return;
    std::copy(list.begin(), list.end(), ws.channels.Slots.begin());
    ws.channels.ChannelCount = static_cast<int16_t>(list.size());
  }

 private:
  static std::string Range(long long lo, long long hi) {
    return std::to_string(lo) + " to " + std::to_string(hi);
  }

  PlanPath path_;
};

// --- parsing ---------------------------------------------------------------------------------

constexpr int kMaxDepth = 16;  // a plan nests 5 deep

struct TooDeep {};

// Parses `text`, refusing a member given twice in one object (JSON would keep the last one
// silently) and nesting deeper than any plan.
std::optional<PlanError> Parse(std::string_view text, Json& doc) {
  struct Frame {
    bool array = false;
    size_t index = 0;
    std::string key;
    std::set<std::string> keys;
  };
  std::vector<Frame> stack;
  std::optional<PlanError> twice;
  auto pathOf = [&](const std::string& key) {
    PlanPath p;
    for (size_t i = 0; i + 1 < stack.size(); ++i) {
      if (stack[i].array)
        p.PushIndex(stack[i].index);
      else
        p.PushKey(stack[i].key);
    }
    p.PushKey(key);
    return p.Text();
  };
  auto elementDone = [&] {
    if (!stack.empty() && stack.back().array) ++stack.back().index;
  };
  using Event = Json::parse_event_t;
  const Json::parser_callback_t callback = [&](int depth, Event event, Json& parsed) {
    if (depth > kMaxDepth) throw TooDeep{};
    switch (event) {
      case Event::object_start:
        stack.push_back({});
        break;
      case Event::array_start:
        stack.push_back({});
        stack.back().array = true;
        break;
      case Event::key: {
        Frame& f = stack.back();
        f.key = parsed.get<std::string>();
        if (!f.keys.insert(f.key).second && !twice)
          twice = PlanError{pathOf(f.key), "is given twice"};
        break;
      }
      case Event::object_end:
      case Event::array_end:
        stack.pop_back();
        elementDone();
        break;
      case Event::value:
        elementDone();
        break;
    }
    return true;
  };
  try {
    doc = Json::parse(text.begin(), text.end(), callback);
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 3, column 7: ..."
    if (const auto close = what.find("] ");
        what.starts_with("[json.") && close != std::string::npos)
      what.erase(0, close + 2);
    return PlanError{"", "is not JSON: " + what};
  } catch (const TooDeep&) {
    return PlanError{"", "nests deeper than any plan"};
  } catch (const Json::exception& e) {
    return PlanError{"", std::string("is not JSON: ") + e.what()};
  }
  return twice;
}

void AdoptBand(Workspace& ws, int code) {
  ws.app.BandCode = static_cast<int16_t>(code);
  ws.app.BandText = BandTextOfCode(code);
  ParseBandLimits(ws.app);
}

}  // namespace

std::string PlanError::Text() const {
  return path.empty() ? message : path + ": " + message;
}

PlanContent PlanOf(const Workspace& ws) {
  PlanContent c;
  c.bandCode = ws.app.BandCode;
  c.settings = &ws.settings;
  c.channels = ws.channels.Used();
  if (ws.app.FactoryMode) c.testValues = &ws.testValues;
  return c;
}

nlohmann::ordered_json PlanTree(const PlanContent& content) {
  Json j = Json::object();
  j["format"] = kPlanFormat;
  j["version"] = kPlanVersion;
  if (content.bandCode) j["BandCode"] = *content.bandCode;
  if (content.channels) {
    Json list = Json::array();
    for (const ChannelRecord& c : *content.channels) list.push_back(Value(c));
    j["ChannelList"] = std::move(list);
  }
  if (content.settings) {
    plan::VisitFields(*content.settings, [&](std::string_view name, const auto& f) {
      j[std::string(name)] = Value(f);
    });
  }
  if (content.testValues) j["TestDataValues"] = Value(*content.testValues);
  return j;
}

std::string WritePlan(const PlanContent& content) {
  return PlanText(PlanTree(content));
}

std::string PlanText(const nlohmann::ordered_json& tree) {
  // Texts are made from single bytes, so they are always valid UTF-8.
  return EscapeControls(tree.dump(2, ' ', false, Json::error_handler_t::replace)) + "\n";
}

std::optional<PlanError> LoadPlan(std::string_view text, Workspace& ws, const PlanBand& band) {
  if (text.size() > kMaxPlanSize)
    return PlanError{"",
                     "is larger than any plan (" + std::to_string(kMaxPlanSize >> 20) + " MiB)"};
  Json doc;
  if (auto problem = Parse(text, doc)) return problem;
  if (!doc.is_object()) return PlanError{".", "a plan is a JSON object"};

  const auto format = doc.find("format");
  if (format == doc.end())
    return PlanError{".format", "is missing: a plan names its format, \"kvx50-data\""};
  if (*format != kPlanFormat)
    return PlanError{".format", format->dump() + " is not the format of a plan, \"kvx50-data\""};
  const auto version = doc.find("version");
  if (version == doc.end()) return PlanError{".version", "is missing: a plan names its version, 1"};
  if (*version != kPlanVersion)
    return PlanError{".version", version->dump() + " is not a version this program reads (1)"};

  Reader reader;
  std::optional<int> code;
  if (const auto given = doc.find("BandCode"); given != doc.end()) {
    int16_t value = 0;
    {
      Reader::Step at(reader, "BandCode");
      reader.ReadInteger(*given, value);
      if (!reader.Failed() && band.given && *band.given != value)
        reader.Fail("is " + std::to_string(value) + ", but band " + std::to_string(*band.given) +
                    " was asked for");
    }
    if (reader.Failed()) return reader.error;
    code = value;
  } else if (band.given) {
    code = band.given;
  } else if (band.currentWhenMissing) {
    code = ws.app.BandCode;
  } else {
    return PlanError{".BandCode", "is missing: name the band in the plan or with --band"};
  }
  // A data file holds a band the radios have; Open refuses any other as not a data file.
  if (!IsKnownBandCode(*code))
    return PlanError{".BandCode", "is " + std::to_string(*code) + ", not a band of the radios"};
  if (doc.contains("TestDataValues") && !ws.app.FactoryMode)
    return PlanError{".TestDataValues", "test values are kept in factory mode only"};

  AdoptBand(ws, *code);
  ResetWorkingData(ws);
  for (auto it = doc.begin(); it != doc.end() && !reader.Failed(); ++it) {
    const std::string& key = it.key();
    if (key == "format" || key == "version" || key == "BandCode") continue;
    if (key == "ChannelList") {
      Reader::Step at(reader, key);
      reader.ReadChannels(it.value(), ws);
    } else if (key == "TestDataValues") {
      Reader::Step at(reader, key);
      reader.Read(it.value(), ws.testValues);
    } else if (!reader.ReadField(key, it.value(), ws.settings)) {
      Reader::Step at(reader, key);
      reader.Fail("is not a part of a plan");
    }
  }
  if (reader.Failed()) return reader.error;
  CopyWorkingToSaved(ws);
  return std::nullopt;
}

}  // namespace kvx
