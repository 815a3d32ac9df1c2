/*
 * Walks the plan trees of two data sets side by side and records each differing value as a JSON
 * object in `out`. Compare recurses through objects and arrays, keeping the same key or index on
 * both paths. Only the top-level channel list goes to CompareChannels, which pairs entries by
 * Number, so there the two paths can differ.
 */
#include "plan/PlanDiff.h"

#include <map>
#include <nlohmann/json.hpp>

#include "plan/PlanPath.h"

namespace kvx {

namespace {

using Json = nlohmann::ordered_json;

class PlanDiffer {
 public:
  Json out = Json::array();

  // `a` and `b` stand at `pathA` in A's plan and `pathB` in B's.
  void Compare(const Json& a, const Json& b, PlanPath& pathA, PlanPath& pathB) {
    if (a.is_object() && b.is_object()) {
      for (auto it = a.begin(); it != a.end(); ++it) {
        pathA.PushKey(it.key());
        pathB.PushKey(it.key());
        if (const auto other = b.find(it.key()); other != b.end())
          Compare(it.value(), *other, pathA, pathB);
        else
          Add(pathA, pathB, &it.value(), nullptr);
        pathA.Pop();
        pathB.Pop();
      }
      // Members only B holds follow all of A's, in B's order.
      for (auto it = b.begin(); it != b.end(); ++it) {
        if (a.contains(it.key())) continue;
        pathA.PushKey(it.key());
        pathB.PushKey(it.key());
        Add(pathA, pathB, nullptr, &it.value());
        pathA.Pop();
        pathB.Pop();
      }
    } else if (a.is_array() && b.is_array() && pathA.Text() == ".ChannelList") {
      CompareChannels(a, b, pathA, pathB);
    } else if (a.is_array() && b.is_array()) {
      // Extra entries past the shorter array each count once: [1,2,3] against [1,5] gives [1]
      // changed and [2] only in A.
      for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        pathA.PushIndex(i);
        pathB.PushIndex(i);
        if (i < a.size() && i < b.size())
          Compare(a[i], b[i], pathA, pathB);
        else
          Add(pathA, pathB, i < a.size() ? &a[i] : nullptr, i < b.size() ? &b[i] : nullptr);
        pathA.Pop();
        pathB.Pop();
      }
    } else if (a != b) {
      Add(pathA, pathB, &a, &b);
    }
  }

 private:
  void CompareChannels(const Json& a, const Json& b, PlanPath& pathA, PlanPath& pathB) {
    // number -> place in A's list and in B's (-1: not there); the first of a number counts.
    std::map<long, std::pair<long, long>> places;
    // Channels without an integer Number all fall under 0, so only the first such channel of each
    // list is compared.
    auto place = [&](const Json& channel) -> std::pair<long, long>& {
      return places.try_emplace(NumberOf(channel), -1, -1).first->second;
    };
    for (size_t i = 0; i < a.size(); ++i)
      if (auto& p = place(a[i]); p.first < 0) p.first = static_cast<long>(i);
    for (size_t j = 0; j < b.size(); ++j)
      if (auto& p = place(b[j]); p.second < 0) p.second = static_cast<long>(j);
    // The map runs in ascending number, which sets the channel order of the result.
    for (const auto& [number, at] : places) {
      const auto [i, j] = at;
      if (i >= 0) pathA.PushIndex(static_cast<size_t>(i));
      if (j >= 0) pathB.PushIndex(static_cast<size_t>(j));
      if (i >= 0 && j >= 0)
        Compare(a[i], b[j], pathA, pathB);
      else if (i >= 0)
        Add(pathA, pathA, &a[i], nullptr);
      else
        Add(pathB, pathB, nullptr, &b[j]);
      if (i >= 0) pathA.Pop();
      if (j >= 0) pathB.Pop();
    }
  }

  static long NumberOf(const Json& channel) {
    const auto n = channel.find("Number");
    return n != channel.end() && n->is_number_integer() ? n->get<long>() : 0;
  }

  void Add(const PlanPath& pathA, const PlanPath& pathB, const Json* a, const Json* b) {
    Json d = Json::object();
    d["path"] = pathA.Text();
    if (pathB.Text() != pathA.Text()) d["pathB"] = pathB.Text();
    if (a) d["a"] = *a;
    if (b) d["b"] = *b;
    out.push_back(std::move(d));
  }
};

}  // namespace

std::string DiffPlans(const PlanContent& a, const PlanContent& b, size_t& count) {
  PlanDiffer differ;
  PlanPath pathA, pathB;
  differ.Compare(PlanTree(a), PlanTree(b), pathA, pathB);
  count = differ.out.size();
  return PlanText(differ.out);
}

}  // namespace kvx
