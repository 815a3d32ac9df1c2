/*
 * Reads a units CSV into header names and rows, writes it back as CSV, and checks each row against
 * a plan before any unit is applied. ParseUnitsTable keeps the header and every non-blank row with
 * its source line. CheckUnitsTable sorts the columns into the four known ones and field-path
 * columns, builds one Unit per row and collects problems keyed by row and column. It returns units
 * only when no problem was found. ApplyUnit then writes one checked unit's values into the plan's
 * settings and channels.
 */
#include "core/fleet/UnitsTable.h"

#include <algorithm>
#include <map>

#include "core/files/ChannelCsv.h"
#include "core/util/Text.h"

namespace kvx {

namespace {

// Compared with the Latin-1 byte count, so letters outside ASCII still count as one character
// each.
constexpr size_t kProgramPasswordWidth = 4;

// Only spaces and tabs count, and an empty string is blank too, so an empty cell is treated like a
// blank one.
bool Blank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// Texts keep their blanks (a message may be centred); every other value is trimmed.
bool KeepsBlanks(UnitField::Kind kind) {
  using K = UnitField::Kind;
  return kind == K::PowerOnMessage || kind == K::ChannelName || kind == K::BookEntryName;
}

// Prefix for every problem text, e.g. "row 3, column Serial: ".
std::string Where(int row, std::string_view column) {
  return "row " + std::to_string(row) + ", column " + std::string(column) + ": ";
}

}  // namespace

bool ParseUnitsTable(std::string_view csv, UnitsTable& out, std::string& why) {
  // The output is reset first, so a failed parse leaves an empty table rather than an earlier one.
  out = UnitsTable{};
  const std::vector<CsvRecord> records = ParseCsv(csv);
  if (records.empty()) {
    why = "the units table has no header row";
    return false;
  }
  // Header names are trimmed, so " Unit " still matches the Unit column.
  for (const auto& name : records[0].fields) out.columns.push_back(Trim(name));
  for (size_t r = 1; r < records.size(); ++r) {
    std::vector<std::string> cells = records[r].fields;
    // A row with only blank cells is dropped, but the rows after it keep their own record line
    // numbers, so numbering still matches the spreadsheet.
    if (std::all_of(cells.begin(), cells.end(), [](const auto& c) { return Blank(c); })) continue;
    // Short rows are padded to the header width and longer rows keep their extra cells; e.g. 5
    // columns and a 3-cell row give 5 cells.
    cells.resize(std::max(cells.size(), out.columns.size()));
    out.rows.push_back(std::move(cells));
    out.rowNumbers.push_back(records[r].line);
  }
  return true;
}

std::string FormatUnitsTable(const UnitsTable& table) {
  // Writes exactly `width` cells: cells beyond the header are dropped, and missing ones become
  // empty fields between the commas.
  auto line = [](const std::vector<std::string>& cells, size_t width) {
    std::string out;
    for (size_t i = 0; i < width; ++i) {
      if (i) out += ',';
      if (i < cells.size()) out += CsvField(cells[i]);
    }
    return out + "\r\n";
  };
  std::string out = line(table.columns, table.columns.size());
  for (const auto& row : table.rows) out += line(row, table.columns.size());
  return out;
}

std::string Unit::SettingsText() const {
  std::string out;
  // Joins as "path=given" with "; " between settings and no separator before the first one.
  for (const auto& s : settings) out += (out.empty() ? "" : "; ") + s.path + "=" + s.given;
  return out;
}

UnitsCheck CheckUnitsTable(const UnitsTable& table, const SettingsRecord& planSettings,
                           const ChannelList& planChannels) {
  UnitsCheck check;
  auto problem = [&](int row, std::string_view column, const std::string& text) {
    check.problems.push_back(Where(row, column) + text);
  };

  // The columns: the four known ones by name (any case), the rest field paths.
  std::optional<size_t> unitCol, serialCol, portCol, passwordCol;
  struct FieldColumn {
    size_t index;
    UnitField field;
  };
  std::vector<FieldColumn> fieldCols;
  // Keyed by the upper-cased name, so "unit" and "Unit" count as the same column; the first
  // occurrence wins.
  std::map<std::string, size_t> seen;
  for (size_t i = 0; i < table.columns.size(); ++i) {
    const std::string& name = table.columns[i];
    if (name.empty()) {
      // A column without a name may only be empty (a trailing comma).
      const bool used = std::any_of(table.rows.begin(), table.rows.end(), [&](const auto& row) {
        return i < row.size() && !Blank(row[i]);
      });
      // Reported against the header row, with the column shown as its 1-based position, e.g. "#3"
      // for the third column.
      if (used) problem(1, "#" + std::to_string(i + 1), "the column has no name");
      continue;
    }
    const std::string key = ToUpperAscii(name);
    if (!seen.emplace(key, i).second) {
      problem(1, name, "the column appears twice");
      continue;
    }
    if (EqualsNoCase(name, kUnitColumn)) {
      unitCol = i;
    } else if (EqualsNoCase(name, kSerialColumn)) {
      serialCol = i;
    } else if (EqualsNoCase(name, kPortColumn)) {
      portCol = i;
    } else if (EqualsNoCase(name, kPasswordColumn)) {
      passwordCol = i;
    } else {
      std::string why;
      // Every other name must parse as a field path; otherwise the parser's reason is reported and
      // the column is ignored.
      if (const auto field = ParseUnitFieldPath(name, why))
        fieldCols.push_back({i, *field});
      else
        problem(1, name, why);
    }
  }
  // Given without a row prefix; the rows are still checked, but unit names then go unchecked.
  if (!unitCol) check.problems.push_back("the units table has no Unit column");

  auto cell = [](const std::vector<std::string>& row, std::optional<size_t> col) {
    // Empty text when the column is absent or the row is too short for it.
    return col && *col < row.size() ? row[*col] : std::string();
  };
  // Each maps a value to the first row that used it, so a later duplicate can name that row.
  std::map<std::string, int> names, serials;
  // Own IDs given so far, by the row that gives them.
  std::map<std::string, int> fiveToneIds, dtmfIds;
  const std::string planFiveToneId = planSettings.FiveTone.OwnId.Clean();
  // The plan's DTMF ID is padded with '0' to at least three characters, e.g. "7" becomes "700", so
  // it can be compared with unit values.
  std::string planDtmfId = planSettings.Dtmf.OwnId.Clean();
  while (planDtmfId.size() < 3) planDtmfId += '0';

  for (size_t r = 0; r < table.rows.size(); ++r) {
    const auto& row = table.rows[r];
    // Falls back to r + 2 (header is row 1, first data row is row 2) when no source line was
    // recorded.
    const int rowNo = r < table.rowNumbers.size() ? table.rowNumbers[r] : static_cast<int>(r) + 2;
    Unit unit;
    unit.row = rowNo;
    unit.name = Trim(cell(row, unitCol));
    unit.serial = Trim(cell(row, serialCol));
    unit.port = Trim(cell(row, portCol));
    if (unitCol) {
      if (unit.name.empty()) {
        problem(rowNo, kUnitColumn, "a unit needs a name");
      } else if (const auto [it, fresh] = names.emplace(unit.name, rowNo); !fresh) {
        problem(rowNo, kUnitColumn,
                "unit \"" + unit.name + "\" is also in row " + std::to_string(it->second));
      }
    }
    if (!unit.serial.empty()) {
      if (const auto [it, fresh] = serials.emplace(unit.serial, rowNo); !fresh)
        problem(rowNo, kSerialColumn,
                "serial \"" + unit.serial + "\" is also in row " + std::to_string(it->second));
    }
    if (passwordCol) {
      const std::string password = Trim(cell(row, passwordCol));
      if (!password.empty()) {
        // A password that is too long is still stored; the problem alone makes the check fail and
        // the units get cleared.
        if (Utf8ToLatin1(password).size() > kProgramPasswordWidth)
          problem(rowNo, kPasswordColumn, "a programming password has at most 4 characters");
        unit.password = CleanText(Utf8ToLatin1(password));
      }
    }
    bool hasFiveToneId = false, hasDtmfId = false;
    // Each row starts from the plan's IDs and takes a column's value only when its cell is
    // non-blank and valid.
    std::string fiveToneId = planFiveToneId, dtmfId = planDtmfId;
    for (const FieldColumn& fc : fieldCols) {
      const std::string& path = table.columns[fc.index];
      // Set as soon as the column exists, even for a blank cell, so rows that inherit the plan's
      // ID clash with each other.
      if (fc.field.kind == UnitField::Kind::FiveToneOwnId) hasFiveToneId = true;
      if (fc.field.kind == UnitField::Kind::DtmfOwnId) hasDtmfId = true;
      const std::string raw = fc.index < row.size() ? row[fc.index] : std::string();
      // A blank cell adds no setting at all.
      if (Blank(raw)) continue;  // the plan's value stays
      const std::string given = KeepsBlanks(fc.field.kind) ? raw : Trim(raw);
      std::string why;
      // Gives the value as the record stores it, or nullopt with a reason; a rejected value is
      // left out of the unit's settings.
      const auto value = CheckUnitValue(fc.field, given, planChannels, why);
      if (!value) {
        problem(rowNo, path, why);
        continue;
      }
      if (fc.field.kind == UnitField::Kind::FiveToneOwnId) fiveToneId = *value;
      if (fc.field.kind == UnitField::Kind::DtmfOwnId) dtmfId = *value;
      unit.settings.push_back({path, fc.field, *value, given});
    }
    // A unit that leaves its own ID empty keeps the plan's: that counts as giving it.
    auto unique = [&](bool has, std::map<std::string, int>& ids, const std::string& id,
                      std::string_view kind, std::string_view column) {
      if (!has) return;
      // The first row to give an ID owns it, and each later row with the same ID is reported
      // against that first row.
      if (const auto [it, fresh] = ids.emplace(id, rowNo); !fresh)
        problem(rowNo, column,
                std::string(kind) + " own ID " + id + " is also given in row " +
                    std::to_string(it->second));
    };
    unique(hasFiveToneId, fiveToneIds, fiveToneId, "five-tone", "FiveToneSettings.OwnId");
    unique(hasDtmfId, dtmfIds, dtmfId, "DTMF", "DtmfSettings.OwnId");
    check.units.push_back(std::move(unit));
  }
  // Callers get either every unit or none, never a partial fleet.
  if (!check.Ok()) check.units.clear();
  return check;
}

void ApplyUnit(const Unit& unit, SettingsRecord& settings, ChannelList& channels) {
  // Values are applied in column order, so a later column for the same field overwrites an earlier
  // one.
  for (const auto& s : unit.settings) ApplyUnitValue(s.field, s.value, settings, channels);
}

bool SamePort(std::string_view a, std::string_view b) {
  auto full = [](std::string_view p) {
    // Trimmed, and a bare name gets "/dev/" in front, e.g. "ttyUSB0" becomes "/dev/ttyUSB0";
    // absolute paths and those starting with "./" or "../" stay as given.
    std::string s = Trim(p);
    if (!s.empty() && s.front() != '/' && !s.starts_with("./") && !s.starts_with("../"))
      s = "/dev/" + s;
    return s;
  };
  // An empty or blank `a` never matches, not even another empty name.
  return !Trim(a).empty() && full(a) == full(b);
}

}  // namespace kvx
