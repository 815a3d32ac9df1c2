#pragma once
// A finding of the data check (see CheckData.h): its severity, the area, record and field it is
// about, its message and the fix it offers; and the names they have in the CLI's output.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

class LanguageTable;

enum class Severity { Error, Warning, Hint };

enum class CheckArea {
  Channels,
  Options,
  Scan,
  Alert,
  Fm,
  Am,
  Book,
  Dtmf,
  TwoTone,
  FiveTone,
  TestData,
};

// What can be done about a finding without asking anything.
enum class FixKind {
  None,
  SnapToGrid,      // the receive frequency, or the offset, onto the channel grid
  MoveIntoBand,    // the receive frequency to the nearest band limit
  TxEqualsRx,      // no shift and no offset: transmit on the receive frequency
  ClearReference,  // the reference that names something not in use is taken back
  ShortenCode,     // the code's length down to what its slot holds
};

// "error", "warning", "hint".
std::string_view SeverityName(Severity severity);
// "channels", "options", "scan", "alert", "fm", "am", "book", "dtmf", "twotone", "fivetone",
// "testdata".
std::string_view AreaName(CheckArea area);
// "snap-to-grid", "move-into-band", "tx-equals-rx", "clear-reference", "shorten-code"; empty for
// None.
std::string_view FixName(FixKind fix);
// The fix as the user reads it, in the current language; empty for None.
std::string FixText(FixKind fix, const LanguageTable& lang);

struct Finding {
  Severity severity = Severity::Error;
  CheckArea area = CheckArea::Channels;
  // The channel's Number (1-204), or the entry, code or slot number as the owning window numbers
  // it (DTMF code memories 1-16, information codes 1-8, two-tone entries 0-31, five-tone codes
  // 0-99, book entries 0-127, broadcast entries 0-19 and 20 for the VFO entry, test values
  // 0-31). None for a setting of its own.
  std::optional<int> record;
  // The record's field as the code and `kvx50-cli dump` name it; inside a settings area the
  // dump's path below the area, the array index left to `record` ("Codes.Length").
  std::string field;
  std::string message;  // current language, UTF-8
  FixKind fix = FixKind::None;
  bool encodeFails = false;
  int rule = 0;  // the message's text ID: which rule found it

  bool operator==(const Finding&) const = default;
};

struct CheckResult {
  std::vector<Finding> findings;  // errors first, then warnings, then hints; by area and record
  int errors = 0;
  int warnings = 0;
  int hints = 0;
  // Some error that an encoder refuses: no write can start.
  bool EncodeFails() const;
};

}  // namespace kvx
