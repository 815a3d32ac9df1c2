/*
 * Turns the result of the data check into CLI output: FindingLine gives one finding as a line of
 * text, and CheckJson gives the whole result as one JSON document with the findings and the error,
 * warning and hint counts.
 */
#include "cli/CheckReport.h"

#include <nlohmann/json.hpp>

namespace kvx::cli {

std::string FindingLine(const Finding& f) {
  return std::string(SeverityName(f.severity)) + " " + std::string(AreaName(f.area)) + " " +
         (f.record ? std::to_string(*f.record) : "-") + " " + f.field + ": " + f.message;
}

std::string CheckJson(const CheckResult& result) {
  using Json = nlohmann::ordered_json;
  // ordered_json keeps keys in the order they are set, so every finding lists its fields in the
  // order written below.
  Json findings = Json::array();
  for (const Finding& f : result.findings) {
    Json j = Json::object();
    j["severity"] = SeverityName(f.severity);
    j["area"] = AreaName(f.area);
    j["record"] = f.record ? Json(*f.record) : Json(nullptr);
    j["field"] = f.field;
    j["message"] = f.message;
    // FixKind::None is written as null and any other fix by its name.
    j["fix"] = f.fix == FixKind::None ? Json(nullptr) : Json(FixName(f.fix));
    findings.push_back(std::move(j));
  }
  Json out = Json::object();
  out["findings"] = std::move(findings);
  out["errors"] = result.errors;
  out["warnings"] = result.warnings;
  out["hints"] = result.hints;
  // Messages are UTF-8 from the language files; a damaged file must not stop the report.
  return out.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace kvx::cli
