#pragma once
// Two data sets compared as their plans show them: every value that differs, by its path in
// the plan. Channels are matched by their Number, not by their place in the list.
#include <cstddef>
#include <string>

#include "plan/PlanJson.h"

namespace kvx {

// A JSON list of the differences in plan order (channels by number), each an object
//   {"path": ".ChannelList[3].Name", "a": "CALL1", "b": "CALL2"}
// where "path" is the value's path in A's plan ("pathB" follows when B's differs), and a side
// that lacks the value (a channel only one list holds) has no "a" or "b". `count` gets the
// number of differences.
std::string DiffPlans(const PlanContent& a, const PlanContent& b, size_t& count);

}  // namespace kvx
