#pragma once
// The path of a value in a plan, written as jq writes it: ".ChannelList[2].RxFreq", "." for the
// document itself, a member whose name is no plain word as ."odd name".
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

class PlanPath {
 public:
  void PushKey(std::string_view key);
  void PushIndex(size_t index);
  void Pop();
  std::string Text() const;

 private:
  std::vector<std::string> steps_;
};

}  // namespace kvx
