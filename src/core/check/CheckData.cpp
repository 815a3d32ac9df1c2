// The data check's frame: the rules of every area, the test values, and the order of the
// result.
#include "core/check/CheckData.h"

#include <algorithm>

#include "core/check/CheckRules.h"
#include "core/files/Workspace.h"
#include "core/util/Text.h"

namespace kvx {

namespace check {
namespace {

// The test-data window shows each value in three hexadecimal digits: a value beyond them is
// cut when the window is closed with OK.
void CheckTestValues(Findings& out) {
  const Workspace& ws = out.ws();
  if (!ws.app.FactoryMode) return;
  for (size_t i = 0; i < ws.testValues.size(); ++i) {
    const int16_t v = ws.testValues[i];
    if (v >= 0 && v <= 0xFFF) continue;
    out.Add(Severity::Warning, CheckArea::TestData, static_cast<int>(i), "TestDataValues",
            LangId(9410), {std::to_string(v)});
  }
}

}  // namespace
}  // namespace check

CheckResult CheckData(const Workspace& ws) {
  check::Findings findings(ws);
  check::CheckChannels(findings);
  check::CheckOptionsAndLists(findings);
  check::CheckSignalling(findings);
  check::CheckTestValues(findings);

  CheckResult result;
  result.findings = findings.Take();
  std::stable_sort(result.findings.begin(), result.findings.end(),
                   [](const Finding& a, const Finding& b) {
                     if (a.severity != b.severity) return a.severity < b.severity;
                     if (a.area != b.area) return a.area < b.area;
                     return a.record.value_or(-1) < b.record.value_or(-1);
                   });
  for (const Finding& f : result.findings) {
    if (f.severity == Severity::Error) ++result.errors;
    if (f.severity == Severity::Warning) ++result.warnings;
    if (f.severity == Severity::Hint) ++result.hints;
  }
  return result;
}

}  // namespace kvx
