/*
 * Converts a channel list to and from CSV text made of generic columns followed by one column for
 * each ChannelRecord field the generic ones do not carry. Export writes the header and then one
 * line per used channel, ordered by number, with tone modes, duplex and offset folded into the
 * generic columns. Import parses the text with ParseCsv, matches header names without regard to
 * case and runs each row through Row and a fixed chain: name and frequencies, tones, the other
 * generic columns, the record columns, then a trial encode. The first refusal skips the rest of
 * the chain and leaves the channel list untouched for that row. Corrections become notes, and the
 * replace option deletes channels the file does not name.
 */
#include "core/files/ChannelCsv.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>

#include "core/image/Freq.h"
#include "core/image/Tones.h"
#include "core/util/Text.h"

namespace kvx {

namespace {

// The ChannelRecord fields the generic columns carry exactly; every other field has a column of
// its own after them.
constexpr std::string_view kCarriedByGeneric[] = {"Number", "Name",     "RxFreq", "Offset",
                                                  "Shift",  "ScanSkip", "Power"};

// Export and import both ask this, so the fields skipped when writing the extra columns are the
// same ones skipped when reading them back.
bool CarriedByGeneric(std::string_view field) {
  return std::find(std::begin(kCarriedByGeneric), std::end(kCarriedByGeneric), field) !=
         std::end(kCarriedByGeneric);
}

// ASCII only: bytes outside A-Z, UTF-8 included, pass unchanged. Header keys and lookups both go
// through it, so column names match whatever their case.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Rounds to the nearest unit of 10 Hz, so a typed 145.006251 becomes 14500625.
int64_t ToUnits(double mhz) {
  return std::llround(mhz * static_cast<double>(kUnitsPerMHz));
}

// Units of 10 Hz as MHz with six decimals, the generic form ("145.006250").
std::string Mhz6(int64_t units) {
  // The sign is taken off first so that % and / work on a non-negative value; a negative offset
  // comes out with a leading "-".
  const bool negative = units < 0;
  if (negative) units = -units;
  // The remainder is below one MHz of units; times ten it gives up to six digits of Hz. For
  // example, 14500625 gives 625 * 10 = "6250", which is padded to "006250" and becomes
  // "145.006250".
  std::string frac = std::to_string((units % kUnitsPerMHz) * 10);
  frac.insert(0, 6 - frac.size(), '0');
  return (negative ? "-" : "") + std::to_string(units / kUnitsPerMHz) + "." + frac;
}

// A FreqText of up to nine digits as units; nullopt when it holds anything else.
std::optional<int64_t> LooseUnits(std::string_view text) {
  const std::string t = CleanText(text);
  // Nine digits at most keep the value within kMaxFreqUnits, so the sum below cannot overflow.
  // Empty text and any non-digit give nullopt.
  if (t.empty() || t.size() > 9) return std::nullopt;
  int64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// "12.5K" -> 12.5
double StepKhz(std::string_view text) {
  return LeadingNumber(text);
}

// A position outside the band's step list gives an empty column; otherwise the leading kHz number
// with two decimals, for example "12.5K" -> "12.50".
std::string StepColumn(int position, int bandCode) {
  const auto steps = StepTexts(bandCode);
  if (position < 0 || position >= static_cast<int>(steps.size())) return {};
  return FormatFixed(StepKhz(steps[static_cast<size_t>(position)]), 2);
}

std::string CtcssText(int index) {
  if (index < 0 || index >= kCtcssCount) index = 9;  // 88.5 Hz, the usual stand-in
  return std::string(kCtcssTones[static_cast<size_t>(index)]);
}

std::string DcsText(int code) {
  // A code outside the table is written as code 19.
  return DcsCodeText(code < 0 || code >= kDcsCount ? 19 : code);
}

// ApplyOthers reads High, Middle and Low back as 0, 1 and 2. Any other stored value is written as
// its number, and the import's integer branch restores it.
std::string PowerText(int power) {
  switch (power) {
    case 0:
      return "High";
    case 1:
      return "Middle";
    case 2:
      return "Low";
    default:
      return std::to_string(power);
  }
}

// Any shift value outside the three known ones is written as its number, which ApplyFrequencies
// reads back through its integer branch.
std::string DuplexText(int shift) {
  switch (shift) {
    case ShiftNone:
      return "";
    case ShiftMinus:
      return "-";
    case ShiftPlus:
      return "+";
    default:
      return std::to_string(shift);
  }
}

// The defaults are what export writes into a column when neither tone setting uses that kind of
// tone.
struct ToneColumns {
  std::string tone, rTone = "88.5", cTone = "88.5", dtcs = "023", polarity = "NN";
};

// Tone setting A decodes (receive), B encodes (transmit).
ToneColumns TonesOf(const ChannelRecord& c) {
  // rTone comes from B (transmit) and cTone from A (receive). Both same-kind same-value cases
  // collapse into one mode, and every other mix is "Cross": A alone, differing tones, or CTCSS
  // against DCS. Export leaves CrossMode empty, so such a row comes back through the
  // ToneAType/ToneBType record columns.
  ToneColumns t;
  const int tb = c.ToneBType, ta = c.ToneAType;
  const char pb = c.ToneBInverted ? 'R' : 'N';
  const char pa = c.ToneAInverted ? 'R' : 'N';
  if (tb == ToneCtcss) t.rTone = CtcssText(c.ToneBCtcss);
  if (ta == ToneCtcss) t.cTone = CtcssText(c.ToneACtcss);
  // When both sides use DCS with different codes, only B's code reaches DtcsCode; A's comes back
  // through its own record column.
  if (tb == ToneDcs)
    t.dtcs = DcsText(c.ToneBDcs);
  else if (ta == ToneDcs)
    t.dtcs = DcsText(c.ToneADcs);
  // Transmit first, then receive; a side that is not DCS always shows 'N'.
  t.polarity = {tb == ToneDcs ? pb : 'N', ta == ToneDcs ? pa : 'N'};
  if (tb == ToneNone && ta == ToneNone) {
    t.tone = "";
  } else if (tb == ToneCtcss && ta == ToneNone) {
    t.tone = "Tone";
  } else if (tb == ToneCtcss && ta == ToneCtcss && c.ToneBCtcss == c.ToneACtcss) {
    t.tone = "TSQL";
  } else if (tb == ToneDcs && ta == ToneDcs && c.ToneBDcs == c.ToneADcs) {
    t.tone = "DTCS";
  } else {
    t.tone = "Cross";
  }
  return t;
}

// --- import helpers ---------------------------------------------------------------------------

// One row being imported: its fields by column name, and what was found wrong.
class Row {
 public:
  // Holds references to the header map and the record, so a Row must not outlive either. In
  // ImportChannelCsv both outlive each loop pass.
  Row(const std::map<std::string, size_t>& columns, const CsvRecord& record)
      : columns_(columns), record_(record) {}

  bool Has(std::string_view column) const { return Index(column).has_value(); }
  // The field as it stands; nullopt when the column is missing.
  std::optional<std::string> Untrimmed(std::string_view column) const {
    const auto i = Index(column);
    if (!i) return std::nullopt;
    // A row shorter than the header reads as an empty field rather than a missing column, so Get
    // treats it like a blank cell.
    return *i < record_.fields.size() ? record_.fields[*i] : std::string();
  }
  // The trimmed field; nullopt when the column is missing.
  std::optional<std::string> Raw(std::string_view column) const {
    auto v = Untrimmed(column);
    if (v) v = Trim(*v);
    return v;
  }
  // The trimmed field; nullopt when the column is missing or the field empty.
  std::optional<std::string> Get(std::string_view column) const {
    auto v = Raw(column);
    if (v && v->empty()) return std::nullopt;
    return v;
  }

  void Refuse(std::string why) {
    // Only the first reason is kept, so the note names the earliest cause even when later steps
    // refuse again.
    if (!refused_) reason_ = std::move(why);
    refused_ = true;
  }
  void Correct(std::string what) { corrections_.push_back(std::move(what)); }
  bool Refused() const { return refused_; }
  const std::string& Reason() const { return reason_; }
  const std::vector<std::string>& Corrections() const { return corrections_; }

 private:
  std::optional<size_t> Index(std::string_view column) const {
    // Header keys are stored trimmed and lowercased, so the name asked for is lowercased here as
    // well.
    const auto it = columns_.find(Lower(column));
    if (it == columns_.end()) return std::nullopt;
    return it->second;
  }

  const std::map<std::string, size_t>& columns_;
  const CsvRecord& record_;
  bool refused_ = false;
  std::string reason_;
  std::vector<std::string> corrections_;
};

// What the user typed, as a note shows it: quoted, control characters escaped, cut.
std::string Quoted(std::string_view s) {
  return QuoteForMessage(s);
}

// The most a channel's frequency or offset holds: nine digits of 10 Hz, 9999.99999 MHz.
constexpr int64_t kMaxFreqUnits = 999'999'999;

// A frequency or offset in MHz as typed, checked into 0 - 9999.99999 MHz before any arithmetic
// is done with it; nullopt for anything else (not a number, negative, too large, 1e308).
std::optional<int64_t> MhzUnits(std::string_view text) {
  const auto v = NumericValue(text);
  if (!v || !std::isfinite(*v) || *v < 0) return std::nullopt;
  // The range is checked in double before llround sees the value. The +0.5 admits what rounds to
  // the maximum: 9999.999994 MHz is 999999999.4 units, which is accepted and rounded to 999999999.
  if (*v * static_cast<double>(kUnitsPerMHz) > static_cast<double>(kMaxFreqUnits) + 0.5)
    return std::nullopt;
  return ToUnits(*v);
}

// Spreadsheet programs run a field that starts with one of these as a formula; such a name is
// written with an apostrophe before it (and so is one that starts with the apostrophe itself,
// so that the import can always take exactly one away).
bool NeedsFormulaGuard(std::string_view name) {
  // Because the apostrophe itself is guarded, a name "'x" is exported as "''x" and UnguardFormula
  // removes exactly one apostrophe.
  return !name.empty() && std::string_view("=+-@'").find(name.front()) != std::string_view::npos;
}

std::string GuardFormula(std::string name) {
  return NeedsFormulaGuard(name) ? "'" + name : name;
}

std::string UnguardFormula(std::string name) {
  // Only strips when the rest would itself need the guard. A typed "'x" keeps its apostrophe,
  // while the exported "'=a" goes back to "=a".
  if (name.size() >= 2 && name.front() == '\'' && NeedsFormulaGuard(name.substr(1)))
    name.erase(0, 1);
  return name;
}

std::string BandRange(double low, double high) {
  return FormatUnits000(ToUnits(low)) + " - " + FormatUnits000(ToUnits(high)) + " MHz";
}

// A CTCSS tone text to its table index: the exact tone, or the nearest one with a note.
std::optional<int> CtcssIndex(Row& row, std::string_view column, const std::string& text) {
  const auto v = NumericValue(text);
  if (!v) {
    row.Refuse(std::string(column) + " " + Quoted(text) + " is not a tone frequency");
    return std::nullopt;
  }
  // The nearest table tone is found by absolute distance. The strict < keeps the lower index on a
  // tie, and a miss of more than 0.05 Hz is kept but noted.
  int best = 0;
  double bestDistance = 1e9;
  for (int i = 0; i < kCtcssCount; ++i) {
    const double d = std::fabs(LeadingNumber(kCtcssTones[static_cast<size_t>(i)]) - *v);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  if (bestDistance > 0.05)
    row.Correct(std::string(column) + " " + Quoted(text) + " Hz replaced by " +
                std::string(kCtcssTones[static_cast<size_t>(best)]) + " Hz");
  return best;
}

// The tone the mode needs from `column`, which must be given.
std::optional<int> NeededCtcss(Row& row, std::string_view column, std::string_view mode) {
  // Get treats an empty field as absent, so a blank tone column refuses the row just like a
  // missing one.
  const auto text = row.Get(column);
  if (!text) {
    row.Refuse(std::string(column) + " is needed for Tone " + std::string(mode));
    return std::nullopt;
  }
  return CtcssIndex(row, column, *text);
}

std::optional<int> NeededDcs(Row& row, std::string_view column, std::string_view mode) {
  const auto text = row.Get(column);
  if (!text) {
    row.Refuse(std::string(column) + " is needed for Tone " + std::string(mode));
    return std::nullopt;
  }
  std::string digits = *text;
  // One leading D or d is dropped. Then 1 to 3 octal digits are read as a base-8 value: "023" ->
  // 2*8+3 = 19 and "D754" -> 7*64+5*8+4 = 492; "8" or "1234" is refused.
  if (!digits.empty() && (digits.front() == 'D' || digits.front() == 'd')) digits.erase(0, 1);
  int v = 0;
  const bool octal =
      !digits.empty() && digits.size() <= 3 &&
      std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; });
  if (!octal) {
    row.Refuse(std::string(column) + " " + Quoted(*text) + " is not a DCS code (octal 000 - 777)");
    return std::nullopt;
  }
  for (char c : digits) v = v * 8 + (c - '0');
  return v;
}

// "NN", "NR", "RN", "RR": transmit (B) then receive (A); 'R' is inverted.
std::pair<int, int> Polarity(Row& row) {
  const auto text = row.Get("DtcsPolarity");
  // A missing or empty column means normal on both sides. Unreadable text is corrected to NN
  // rather than refusing the row; each returned value is 0 or 1.
  if (!text) return {0, 0};
  const std::string p = ToUpperAscii(*text);
  if (p.size() == 2 && (p[0] == 'N' || p[0] == 'R') && (p[1] == 'N' || p[1] == 'R'))
    return {p[0] == 'R', p[1] == 'R'};
  row.Correct("DtcsPolarity " + Quoted(*text) + " read as NN");
  return {0, 0};
}

void ApplyTone(Row& row, ChannelRecord& c) {
  // Raw, not Get: a missing Tone column leaves the tones the existing channel had, while an empty
  // field sets both sides to none.
  const auto tone = row.Raw("Tone");
  if (!tone) return;
  const std::string mode = Lower(*tone);
  // Tone setting B when `transmit`, A otherwise.
  auto set = [&](bool transmit, int type, int ctcss, int dcs, int inverted) {
    // Only the fields of the chosen type are written. When switching from CTCSS to DCS, for
    // example, the previous CTCSS index stays in the record.
    int16_t& t = transmit ? c.ToneBType : c.ToneAType;
    t = static_cast<int16_t>(type);
    if (type == ToneCtcss) (transmit ? c.ToneBCtcss : c.ToneACtcss) = static_cast<int16_t>(ctcss);
    if (type == ToneDcs) {
      (transmit ? c.ToneBDcs : c.ToneADcs) = static_cast<int16_t>(dcs);
      (transmit ? c.ToneBInverted : c.ToneAInverted) = static_cast<int16_t>(inverted);
    }
  };
  auto setB = [&](int type, int ctcss, int dcs, int inverted) {
    set(true, type, ctcss, dcs, inverted);
  };
  auto setA = [&](int type, int ctcss, int dcs, int inverted) {
    set(false, type, ctcss, dcs, inverted);
  };
  if (mode.empty() || mode == "none" || mode == "off") {
    setA(ToneNone, 0, 0, 0);
    setB(ToneNone, 0, 0, 0);
  } else if (mode == "tone") {
    // Tone encodes only, from rToneFreq; TSQL uses the cToneFreq tone on both sides; DTCS puts one
    // code on both sides with each side's polarity.
    if (const auto r = NeededCtcss(row, "rToneFreq", "Tone")) {
      setB(ToneCtcss, *r, 0, 0);
      setA(ToneNone, 0, 0, 0);
    }
  } else if (mode == "tsql") {
    if (const auto t = NeededCtcss(row, "cToneFreq", "TSQL")) {
      setB(ToneCtcss, *t, 0, 0);
      setA(ToneCtcss, *t, 0, 0);
    }
  } else if (mode == "dtcs") {
    if (const auto code = NeededDcs(row, "DtcsCode", "DTCS")) {
      const auto [tx, rx] = Polarity(row);
      setB(ToneDcs, 0, *code, tx);
      setA(ToneDcs, 0, *code, rx);
    }
  } else if (mode == "cross") {
    const auto cross = row.Get("CrossMode");
    if (!cross) {
      // Our own files say it in the tone columns that follow; a file without either cannot.
      if (!row.Get("ToneAType") && !row.Get("ToneBType")) {
        row.Correct("Tone Cross without CrossMode: tones left off");
        setA(ToneNone, 0, 0, 0);
        setB(ToneNone, 0, 0, 0);
      }
      return;
    }
    const std::string cm = Lower(*cross);
    const auto arrow = cm.find("->");
    if (arrow == std::string::npos) {
      row.Refuse("CrossMode " + Quoted(*cross) + " is not of the form TX->RX");
      return;
    }
    // Split at the first "->": "tone->dtcs" sends a CTCSS tone from rToneFreq and decodes DtcsCode
    // (or RxDtcsCode). An empty side, as in "->tone", means no tone there. A bad receive side may
    // follow a set transmit side, but a refused row is discarded anyway.
    const std::string tx = cm.substr(0, arrow), rx = cm.substr(arrow + 2);
    const std::pair<int, int> inverted = Polarity(row);
    const int txInv = inverted.first, rxInv = inverted.second;
    auto side = [&](const std::string& kind, bool transmit) {
      if (kind.empty()) {
        set(transmit, ToneNone, 0, 0, 0);
      } else if (kind == "tone") {
        if (const auto t = NeededCtcss(row, transmit ? "rToneFreq" : "cToneFreq", "Cross"))
          set(transmit, ToneCtcss, *t, 0, 0);
      } else if (kind == "dtcs") {
        // A receive code of its own may stand in RxDtcsCode.
        const char* column = !transmit && row.Get("RxDtcsCode") ? "RxDtcsCode" : "DtcsCode";
        if (const auto code = NeededDcs(row, column, "Cross"))
          set(transmit, ToneDcs, 0, *code, transmit ? txInv : rxInv);
      } else {
        row.Refuse("CrossMode " + Quoted(*cross) + " is not made of Tone and DTCS");
      }
    };
    side(tx, true);
    side(rx, false);
  } else {
    row.Refuse("Tone " + Quoted(*tone) + " is not one of \"\", Tone, TSQL, DTCS, Cross");
  }
}

struct BandUnits {
  int64_t rxLow, rxHigh, txLow, txHigh;
};

// Frequency, Duplex and Offset.
void ApplyFrequencies(Row& row, ChannelRecord& c, const AppState& app, const BandUnits& band) {
  // Order matters. The receive frequency is checked and snapped first, because the transmit cases
  // below build on the snapped value. Each refusal returns at once and leaves the record partly
  // filled, which the caller then discards.
  const auto freq = row.Get("Frequency");
  if (!freq) return row.Refuse("no Frequency");
  const auto units = MhzUnits(*freq);
  if (!units)
    return row.Refuse("Frequency " + Quoted(*freq) +
                      " is not a frequency from 0 to 9999.99999 MHz");
  const int64_t given = *units;
  if (given < band.rxLow || given > band.rxHigh)
    return row.Refuse("Frequency " + Quoted(*freq) + " is outside the band (" +
                      BandRange(app.RxLow, app.RxHigh) + ")");
  // The grid is anchored at the band's lower receive edge; the difference is reported as a
  // correction, not refused.
  const int64_t rx = SnapToGridUnits(given, band.rxLow, app.BandCode);
  if (rx != given)
    row.Correct("receive frequency " + FormatUnits000(given) + " snapped to " + FormatUnits000(rx));
  c.RxFreq = UnitsToFreqText(rx);

  // The offset column: an offset in MHz, or the transmit frequency for "split".
  std::optional<int64_t> offset;
  // Offset is parsed before Duplex, so an unreadable offset refuses the row even when no Duplex
  // column exists.
  if (const auto text = row.Get("Offset")) {
    offset = MhzUnits(*text);
    if (!offset)
      return row.Refuse("Offset " + Quoted(*text) + " is not a frequency from 0 to 9999.99999 MHz");
  }
  const auto duplexText = row.Raw("Duplex");
  // Without a Duplex column the existing Shift is kept and only a given offset is stored.
  if (!duplexText) {
    if (offset) c.Offset = UnitsToFreqText(*offset);
    return;
  }
  const std::string duplex = Lower(*duplexText);
  auto checkTx = [&](int64_t tx) -> std::optional<int64_t> {
    if (tx < band.txLow || tx > band.txHigh) {
      row.Refuse("transmit frequency " + FormatUnits000(tx) + " is outside the band (" +
                 BandRange(app.TxLow, app.TxHigh) + ")");
      return std::nullopt;
    }
    const int64_t snapped = SnapToGridUnits(tx, band.txLow, app.BandCode);
    if (snapped != tx)
      row.Correct("transmit frequency " + FormatUnits000(tx) + " snapped to " +
                  FormatUnits000(snapped));
    return snapped;
  };
  if (duplex == "+" || duplex == "-") {
    // Without an Offset the existing channel's stored offset is used, else 0. The transmit
    // frequency is snapped and the offset is recomputed from it. For example, rx 145.600 with "-"
    // and 0.6 gives tx 145.000 and offset 0.600; if snapping moves tx, the stored offset follows.
    const int64_t off = offset.value_or(LooseUnits(c.Offset.Raw()).value_or(0));
    const bool minus = duplex == "-";
    const auto tx = checkTx(minus ? rx - off : rx + off);
    if (!tx) return;
    c.Shift = minus ? ShiftMinus : ShiftPlus;
    c.Offset = UnitsToFreqText(minus ? rx - *tx : *tx - rx);
  } else if (duplex == "split") {
    // Here Offset holds the transmit frequency itself; the shift comes from which side it lies on.
    // For example, rx 433.000 with Offset 438.000 gives Plus and 5.000.
    if (!offset) return row.Refuse("Duplex split needs the transmit frequency in Offset");
    const auto tx = checkTx(*offset);
    if (!tx) return;
    c.Shift = *tx == rx ? ShiftNone : (*tx < rx ? ShiftMinus : ShiftPlus);
    c.Offset = UnitsToFreqText(*tx > rx ? *tx - rx : rx - *tx);
  } else if (duplex.empty() || duplex == "off") {
    // "off" also sets TxInhibit; an empty Duplex leaves TxInhibit as the existing channel had it.
    c.Shift = ShiftNone;
    if (offset) c.Offset = UnitsToFreqText(*offset);
    if (duplex == "off") c.TxInhibit = 1;
  } else if (const auto n = ParseInteger(duplex); n && *n >= INT16_MIN && *n <= INT16_MAX) {
    c.Shift = static_cast<int16_t>(*n);  // a stored value outside the list, as exported
    if (offset) c.Offset = UnitsToFreqText(*offset);
  } else {
    row.Refuse("Duplex " + Quoted(*duplexText) + " is not one of \"\", +, -, split, off");
  }
}

void ApplyName(Row& row, ChannelRecord& c) {
  // Leading blanks belong to the name; trailing ones are never kept.
  auto name = row.Untrimmed("Name");
  if (!name) return;
  name = UnguardFormula(std::move(*name));  // the export's apostrophe before "=", "+", "-", "@"
  std::string latin = Utf8ToLatin1(*name);
  // Substitution is detected only by comparing counts of '?' before and after conversion to
  // Latin-1.
  if (std::count(latin.begin(), latin.end(), '?') > std::count(name->begin(), name->end(), '?'))
    row.Correct("Name " + Quoted(*name) + ": characters outside Latin-1 became \"?\"");
  // The cut is made in Latin-1 bytes to the field's width, after conversion, so one byte is one
  // character.
  if (latin.size() > ChannelRecord{}.Name.Width()) {
    latin.resize(ChannelRecord{}.Name.Width());
    row.Correct("Name cut to " + Quoted(Latin1ToUtf8(latin)));
  }
  c.Name = latin;
}

void ApplyOthers(Row& row, ChannelRecord& c, const AppState& app) {
  // Each column that is missing or empty leaves the field as it was. Unknown values are corrected,
  // never refused.
  if (const auto mode = row.Get("Mode")) {
    const std::string m = Lower(*mode);
    if (m == "fm") {
      c.Bandwidth = 0;
    } else if (m == "nfm") {
      c.Bandwidth = 2;
    } else {
      row.Correct("Mode " + Quoted(*mode) + " is not FM or NFM: FM used");
      c.Bandwidth = 0;
    }
  }
  if (const auto step = row.Get("TStep")) {
    const auto khz = NumericValue(*step);
    const auto steps = StepTexts(app.BandCode);
    int found = -1;
    // Matches within 0.005 kHz against the band's own step list; if several match, the last one
    // wins.
    for (size_t i = 0; khz && i < steps.size(); ++i)
      if (std::fabs(StepKhz(steps[i]) - *khz) < 0.005) found = static_cast<int>(i);
    if (found < 0) {
      row.Correct("TStep " + Quoted(*step) + " kHz is not offered in this band: " +
                  std::string(steps[kDefaultStepPosition]) + " used");
      found = kDefaultStepPosition;
    }
    c.Step = static_cast<int16_t>(found);
  }
  // Raw here, so an empty Skip field means scanned (0) rather than unchanged.
  if (const auto skip = row.Raw("Skip")) {
    const std::string s = Lower(*skip);
    if (s.empty()) {
      c.ScanSkip = 0;
    } else if (s == "s") {
      c.ScanSkip = 1;
    } else if (const auto n = ParseInteger(s); n && *n >= INT16_MIN && *n <= INT16_MAX) {
      c.ScanSkip = static_cast<int16_t>(*n);
    } else {
      row.Correct("Skip " + Quoted(*skip) + " read as scanned");
      c.ScanSkip = 0;
    }
  }
  if (const auto power = row.Get("Power")) {
    const std::string p = Lower(*power);
    if (p == "high" || p == "h") {
      c.Power = 0;
    } else if (p == "middle" || p == "mid" || p == "medium" || p == "m") {
      c.Power = 1;
    } else if (p == "low" || p == "l") {
      c.Power = 2;
    } else if (const auto n = ParseInteger(p); n && *n >= INT16_MIN && *n <= INT16_MAX) {
      c.Power = static_cast<int16_t>(*n);
    } else if (p.back() == 'w' && NumericValue(p.substr(0, p.size() - 1))) {
      const double watts = *NumericValue(p.substr(0, p.size() - 1));
      c.Power = watts >= 4 ? 0 : (watts >= 2 ? 1 : 2);
    } else {
      row.Correct("Power " + Quoted(*power) + " read as High");
      c.Power = 0;
    }
  }
}

// The record columns: whole numbers, and PttIdCode as up to five hexadecimal digits.
void ApplyRecordColumns(Row& row, ChannelRecord& c) {
  // The visit cannot be broken off, so each call checks Refused() itself. Any int16_t field needs
  // a whole number in range, and any other field needs hexadecimal digits no longer than its
  // width. Column lookup by field name is case-insensitive through Row.
  VisitChannelFields(c, [&](std::string_view name, auto& field) {
    if (CarriedByGeneric(name) || row.Refused()) return;
    const auto text = row.Get(name);
    if (!text) return;
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int16_t>) {
      const auto n = ParseInteger(*text);
      if (!n || *n < INT16_MIN || *n > INT16_MAX)
        return row.Refuse(std::string(name) + " " + Quoted(*text) + " is not a whole number");
      field = static_cast<int16_t>(*n);
    } else {
      const std::string code = ToUpperAscii(*text);
      const bool hex =
          code.size() <= field.Width() && std::all_of(code.begin(), code.end(), [](char ch) {
            return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F');
          });
      if (!hex)
        return row.Refuse(std::string(name) + " " + Quoted(*text) +
                          " is not a code of hexadecimal digits");
      field = code;
    }
  });
}

// Values the channel codec cannot put into the radio's bytes refuse the row here rather than
// the whole write later.
bool Encodable(const ChannelRecord& c, const AppState& app) {
  // The single channel is packed into a cleared scratch image with the app's settings; only the
  // yes/no result is used and the image is thrown away.
  auto list = std::make_unique<ChannelList>();
  list->AppendChannel(c);
  auto image = std::make_unique<RadioImage>();
  ClearImage(*image);
  CodecContext ctx;
  ctx.app = &app;
  return PackChannels(*list, *image, ctx);
}

}  // namespace

// Follows VisitChannelFields order; export writes each row's values in the same visit, so header
// and values line up.
std::vector<std::string_view> CsvExtraColumns() {
  std::vector<std::string_view> out;
  ChannelRecord c;
  VisitChannelFields(c, [&](std::string_view name, const auto&) {
    if (!CarriedByGeneric(name)) out.push_back(name);
  });
  return out;
}

std::string CsvField(std::string_view text) {
  // Quotes fields holding a comma, quote, CR or LF, and those with a blank at either end, so the
  // blanks survive a spreadsheet. Inner quotes are doubled: a"b -> "a""b".
  const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::vector<CsvRecord> ParseCsv(std::string_view text) {
  // A leading UTF-8 byte-order mark is dropped. A quote opens quoting only at the start of a
  // field; after a closing quote, further characters (a quote included) are appended literally, so
  // "ab"c gives abc. An unclosed quote takes the rest of the text into the field.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<CsvRecord> out;
  CsvRecord record;
  std::string field;
  bool quoted = false, fieldStarted = false;
  int line = 1;
  record.line = 1;
  auto endField = [&] {
    record.fields.push_back(std::move(field));
    field.clear();
    fieldStarted = false;
  };
  auto endRecord = [&](int nextLine) {
    endField();
    // A line with nothing on it yields one empty field and is dropped, so blank lines never reach
    // the import.
    const bool blank = record.fields.size() == 1 && record.fields[0].empty();
    if (!blank) out.push_back(std::move(record));
    record = CsvRecord{};
    record.line = nextLine;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        // Breaks inside quotes stay in the field but still count for line numbers; CRLF counts
        // once, at its LF.
        if (c == '\n' || (c == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n'))) ++line;
        field += c;
      }
      continue;
    }
    if (c == '"' && !fieldStarted) {
      quoted = true;
      fieldStarted = true;
    } else if (c == ',') {
      endField();
    } else if (c == '\r' || c == '\n') {
      // CRLF, a lone CR and a lone LF each end one record; record.line is the line the record
      // started on.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++line;
      endRecord(line);
    } else {
      field += c;
      fieldStarted = true;
    }
  }
  // Flushes a last record that has no line break after it; text ending in a break has nothing
  // pending and adds no record.
  if (fieldStarted || !field.empty() || !record.fields.empty()) endRecord(line);
  return out;
}

// Rows are ordered by Number, stably, so equal numbers keep list order. The offset column is
// always the magnitude of the stored offset, with the sign carried by Duplex. The generic vector
// must list exactly the kCsvGenericColumns entries in order, or every value after it shifts.
std::string ExportChannelCsv(const ChannelList& channels, const AppState& app) {
  const auto extra = CsvExtraColumns();
  std::string out;
  bool first = true;
  for (std::string_view column : kCsvGenericColumns) {
    out += first ? "" : ",";
    out += column;
    first = false;
  }
  for (std::string_view column : extra) out += "," + std::string(column);
  out += "\n";

  std::vector<const ChannelRecord*> sorted;
  for (const auto& c : channels.Used()) sorted.push_back(&c);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto* a, const auto* b) { return a->Number < b->Number; });
  for (const ChannelRecord* c : sorted) {
    // An unreadable stored receive frequency gives an empty Frequency column rather than a guess.
    const auto rx = FreqTextUnits(c->RxFreq.Clean());
    const ToneColumns tones = TonesOf(*c);
    const std::vector<std::string> generic = {
        std::to_string(c->Number),
        GuardFormula(Latin1ToUtf8(c->Name.Clean())),
        rx ? Mhz6(*rx) : std::string(),
        DuplexText(c->Shift),
        Mhz6(LooseUnits(c->Offset.Raw()).value_or(0)),
        tones.tone,
        tones.rTone,
        tones.cTone,
        tones.dtcs,
        tones.polarity,
        c->Bandwidth == 2 ? "NFM" : "FM",
        StepColumn(c->Step, app.BandCode),
        c->ScanSkip == 1 ? "S" : (c->ScanSkip == 0 ? "" : std::to_string(c->ScanSkip)),
        PowerText(c->Power),
        ""};
    std::string line;
    for (size_t i = 0; i < generic.size(); ++i) line += (i ? "," : "") + CsvField(generic[i]);
    VisitChannelFields(*c, [&](std::string_view name, const auto& field) {
      if (CarriedByGeneric(name)) return;
      if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int16_t>)
        line += "," + std::to_string(field);
      else
        line += "," + CsvField(Latin1ToUtf8(field.Clean()));
    });
    out += line + "\n";
  }
  return out;
}

CsvImportResult ImportChannelCsv(std::string_view csv, const ChannelList& current,
                                 const AppState& app, const CsvImportOptions& options) {
  CsvImportResult result;
  result.channels = current;
  // The first record is the header; the result starts as a copy of the current list, so a failed
  // import returns it unchanged with ok false.
  const std::vector<CsvRecord> records = ParseCsv(csv);
  if (records.empty()) {
    result.error = "the file holds no header line";
    return result;
  }
  std::map<std::string, size_t> columns;
  for (size_t i = 0; i < records[0].fields.size(); ++i)
    columns.emplace(Lower(Trim(records[0].fields[i])), i);
  for (const char* needed : {"Location", "Frequency"}) {
    if (!columns.count(Lower(needed))) {
      result.error = std::string("the header line has no ") + needed + " column";
      return result;
    }
  }

  const BandUnits band{ToUnits(app.RxLow), ToUnits(app.RxHigh), ToUnits(app.TxLow),
                       ToUnits(app.TxHigh)};
  std::map<int, int> given;  // channel number -> line
  ChannelList& list = result.channels;
  for (size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    Row row(columns, record);
    ChannelRecord c;
    int number = 0;
    // The header check guarantees the Location column exists, so "" appears only for a short row,
    // which is then refused as not a number.
    const std::string location = row.Raw("Location").value_or("");
    if (const auto n = ParseInteger(location); n && *n >= 1 && *n <= kChannelSlots) {
      number = static_cast<int>(*n);
      // Only accepted rows enter `given`, so a number whose first row was refused may still be
      // taken from a later line.
      if (const auto it = given.find(number); it != given.end())
        row.Refuse("Location " + Quoted(location) + " is already on line " +
                   std::to_string(it->second));
    } else {
      row.Refuse("Location " + Quoted(location) + " is not a channel number from 1 to 204");
    }
    if (!row.Refused()) {
      const ChannelRecord* existing = list.Find(number);
      // Starting from the existing channel lets missing columns keep their current values; a new
      // number starts from EmptyChannel.
      c = existing ? *existing : EmptyChannel(number);
      c.Number = static_cast<int16_t>(number);
      c.InUse = 1;
      ApplyName(row, c);
      ApplyFrequencies(row, c, app, band);
    }
    if (!row.Refused()) ApplyTone(row, c);
    if (!row.Refused()) ApplyOthers(row, c, app);
    if (!row.Refused()) ApplyRecordColumns(row, c);
    if (!row.Refused() && !Encodable(c, app))
      row.Refuse("a value does not fit the radio's channel memory");

    if (row.Refused()) {
      ++result.refused;
      result.notes.push_back({record.line, true, row.Reason()});
      continue;
    }
    given.emplace(number, record.line);
    if (ChannelRecord* existing = list.Find(number))
      *existing = c;
    else
      list.AppendChannel(c);
    ++result.imported;
    if (!row.Corrections().empty()) {
      ++result.corrected;
      std::string text;
      // Corrections are joined with "; " into one note per row, and the row counts once in
      // `corrected`.
      for (const auto& note : row.Corrections()) text += (text.empty() ? "" : "; ") + note;
      result.notes.push_back({record.line, false, text});
    }
  }

  if (options.replace) {
    // Numbers are collected first and deleted afterwards, so the list is not changed while Used()
    // is walked. The call and VFO channels are always kept.
    std::vector<int> drop;
    for (const auto& c : list.Used())
      if (c.Number != kChannelCall && c.Number != kChannelVfo && !given.count(c.Number))
        drop.push_back(c.Number);
    for (int n : drop) list.DeleteChannel(n);
  }
  result.ok = true;
  return result;
}

std::string FormatCsvNote(const CsvRowNote& note) {
  return "line " + std::to_string(note.line) + ": " + (note.refused ? "refused: " : "corrected: ") +
         note.text;
}

}  // namespace kvx
