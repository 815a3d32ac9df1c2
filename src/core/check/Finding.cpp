/*
 * Maps the check's enums to the fixed names the CLI prints and to the language texts the user
 * reads, and tells whether a check result blocks every write.
 */
#include "core/check/Finding.h"

#include <algorithm>

#include "core/lang/LanguageTable.h"

namespace kvx {

std::string_view SeverityName(Severity severity) {
  switch (severity) {
    case Severity::Error:
      return "error";
    case Severity::Warning:
      return "warning";
    case Severity::Hint:
      return "hint";
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer.
  return "";
}

std::string_view AreaName(CheckArea area) {
  switch (area) {
    case CheckArea::Channels:
      return "channels";
    case CheckArea::Options:
      return "options";
    case CheckArea::Scan:
      return "scan";
    case CheckArea::Alert:
      return "alert";
    case CheckArea::Fm:
      return "fm";
    case CheckArea::Am:
      return "am";
    case CheckArea::Book:
      return "book";
    case CheckArea::Dtmf:
      return "dtmf";
    case CheckArea::TwoTone:
      return "twotone";
    case CheckArea::FiveTone:
      return "fivetone";
    case CheckArea::TestData:
      return "testdata";
  }
  return "";
}

std::string_view FixName(FixKind fix) {
  switch (fix) {
    case FixKind::None:
      return "";
    case FixKind::SnapToGrid:
      return "snap-to-grid";
    case FixKind::MoveIntoBand:
      return "move-into-band";
    case FixKind::TxEqualsRx:
      return "tx-equals-rx";
    case FixKind::ClearReference:
      return "clear-reference";
    case FixKind::ShortenCode:
      return "shorten-code";
  }
  return "";
}

// Each fix kind has its own text ID, from 9450 to 9454, looked up in the given table on every
// call.
std::string FixText(FixKind fix, const LanguageTable& lang) {
  switch (fix) {
    case FixKind::None:
      return "";
    case FixKind::SnapToGrid:
      return lang.GetLangText(9450);
    case FixKind::MoveIntoBand:
      return lang.GetLangText(9451);
    case FixKind::TxEqualsRx:
      return lang.GetLangText(9452);
    case FixKind::ClearReference:
      return lang.GetLangText(9453);
    case FixKind::ShortenCode:
      return lang.GetLangText(9454);
  }
  return "";
}

// True as soon as any finding has encodeFails set, whatever its severity; an empty result gives
// false.
bool CheckResult::EncodeFails() const {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return f.encodeFails; });
}

}  // namespace kvx
