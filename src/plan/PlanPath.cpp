/*
 * Builds the jq-style path of a value as a stack of step texts: a reader pushes a key or index on
 * entering a member and pops on leaving, and Text joins the steps to name the place where a plan
 * went wrong.
 */
#include "plan/PlanPath.h"

#include <nlohmann/json.hpp>

namespace kvx {

namespace {

// True only for a name jq prints bare: "RxFreq" and "_x" pass, while "2m" and "Rx Freq" do not.
bool PlainWord(std::string_view key) {
  if (key.empty() || (key[0] >= '0' && key[0] <= '9')) return false;
  for (char c : key) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

void PlanPath::PushKey(std::string_view key) {
  if (PlainWord(key)) {
    steps_.push_back("." + std::string(key));
  } else {
    // Quoted as a JSON string; a name that is not UTF-8 shows its bytes replaced.
    steps_.push_back("." + nlohmann::json(std::string(key))
                               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
}

void PlanPath::PushIndex(size_t index) {
  steps_.push_back("[" + std::to_string(index) + "]");
}

void PlanPath::Pop() {
  if (!steps_.empty()) steps_.pop_back();
}

std::string PlanPath::Text() const {
  if (steps_.empty()) return ".";
  std::string out;
  for (const auto& s : steps_) out += s;
  return out;
}

}  // namespace kvx
