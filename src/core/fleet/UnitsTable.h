#pragma once
// The units table of a fleet: one row per radio to be programmed, as a CSV file with a header.
//
//   Unit      required: the unit's name, as the log and the customer's list show it
//   Serial    optional: the serial number of the radio this unit is for
//   Port      optional: the port whose radio gets this unit
//   Password  optional: the radio's programming password
//   ...       any number of field columns named by their path (core/fleet/UnitFields.h)
//
// A table is checked as a whole against the plan before any radio is touched: every value goes
// through its window's rules, and two units that would give the same five-tone or DTMF own ID
// are refused. Each problem names the row (as a spreadsheet numbers it: the header is row 1)
// and the column.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fleet/UnitFields.h"

namespace kvx {

// The table as written: column names and cells, texts as UTF-8.
struct UnitsTable {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;  // each as long as `columns`
  std::vector<int> rowNumbers;  // the spreadsheet row of each (blank lines in a file count)
};

inline constexpr std::string_view kUnitColumn = "Unit";
inline constexpr std::string_view kSerialColumn = "Serial";
inline constexpr std::string_view kPortColumn = "Port";
inline constexpr std::string_view kPasswordColumn = "Password";

// A units file is small; a larger one is refused rather than read.
inline constexpr size_t kUnitsFileLimit = 4 * 1024 * 1024;

// Reads CSV text (RFC 4180, UTF-8 with or without a byte-order mark). Blank lines are skipped;
// short rows are filled with empty cells. False with `why` when there is no header.
bool ParseUnitsTable(std::string_view csv, UnitsTable& out, std::string& why);
// The table as CSV text, lines ending "\r\n" as spreadsheets write them.
std::string FormatUnitsTable(const UnitsTable& table);

// One field a unit sets: its path as written, the field, the value as the record will hold it
// (single bytes) and as the table gave it.
struct UnitSetting {
  std::string path;
  UnitField field;
  std::string value;
  std::string given;
};

struct Unit {
  int row = 0;
  std::string name;
  std::string serial;
  std::string port;
  std::optional<std::string> password;  // nullopt: the cell is empty (the password for all)
  std::vector<UnitSetting> settings;

  // "FiveToneSettings.OwnId=10001; DtmfSettings.OwnId=101"
  std::string SettingsText() const;
};

struct UnitsCheck {
  std::vector<Unit> units;            // in table order, when there are no problems
  std::vector<std::string> problems;  // "row 3, column DtmfSettings.OwnId: ..."
  bool Ok() const { return problems.empty(); }
};

// Checks every row against the plan (its channels and its current own IDs).
UnitsCheck CheckUnitsTable(const UnitsTable& table, const SettingsRecord& planSettings,
                           const ChannelList& planChannels);

// The plan with the unit's fields set.
void ApplyUnit(const Unit& unit, SettingsRecord& settings, ChannelList& channels);

// Whether two port names mean the same device ("ttyUSB0" and "/dev/ttyUSB0").
bool SamePort(std::string_view a, std::string_view b);

}  // namespace kvx
