#pragma once
// The data check as the CLI reports it: one finding a line, or one JSON object; shared by the
// check verb and by write, which checks before it writes.
#include <string>

#include "core/check/CheckData.h"

namespace kvx::cli {

// "SEVERITY AREA RECORD FIELD: message", RECORD "-" when the finding has none.
std::string FindingLine(const Finding& finding);

// {"findings": [{"severity", "area", "record", "field", "message", "fix"} ...], "errors": N,
// "warnings": N, "hints": N}; "record" and "fix" are null when the finding has none. Ends with
// a line break.
std::string CheckJson(const CheckResult& result);

}  // namespace kvx::cli
