#pragma once
// Plans as text: a whole data set (the main file's settings, the channel file's channels and,
// in factory mode, the test values) as one JSON document that reads back without loss.
// docs/json-format.md describes the form; plan/PlanFields.h names the fields.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/factory/TestData.h"
#include "core/files/SettingsRecord.h"
#include "core/image/Channels.h"

namespace kvx {

struct Workspace;

inline constexpr std::string_view kPlanFormat = "kvx50-data";
inline constexpr int kPlanVersion = 1;
// Far above the largest plan this program writes (under 1 MiB); a reader refuses more.
inline constexpr size_t kMaxPlanSize = 16u << 20;

// What a plan shows; a part left out is not written (a file shown alone has no channels, or
// nothing but channels).
struct PlanContent {
  std::optional<int16_t> bandCode;
  const SettingsRecord* settings = nullptr;
  std::optional<std::span<const ChannelRecord>> channels;
  const TestDataValues* testValues = nullptr;
};
// The working data of `ws`: its band, settings and channel list, and the test values in
// factory mode.
PlanContent PlanOf(const Workspace& ws);

// The document as a tree, keys in their fixed order.
nlohmann::ordered_json PlanTree(const PlanContent& content);
// The text: the tree with two-space indentation and a newline at the end. Equal data give
// equal texts, byte for byte.
std::string WritePlan(const PlanContent& content);
// Any JSON tree written as plans are: two-space indentation, every byte that is no text as an
// escape, a newline at the end.
std::string PlanText(const nlohmann::ordered_json& tree);

// The first value a plan cannot give, by its path in the document (".ChannelList[2].RxFreq";
// "." for the document itself, empty when the text is no JSON at all).
struct PlanError {
  std::string path;
  std::string message;
  std::string Text() const;  // "path: message"
};

// The band of a plan: its BandCode; when it names none, `given`, else (currentWhenMissing) the
// band `ws` has; otherwise the plan is refused. A plan naming another band than `given` is
// refused too.
struct PlanBand {
  std::optional<int> given;
  bool currentWhenMissing = false;
};

// Reads the plan `text` into the working data of `ws`, which must have been started (program
// folder, type, factory mode): its band is adopted, New's reset step runs, then every field the
// plan gives replaces the value New gave. On success the SavedCopy equals the working data and
// nothing is returned. The first problem is returned otherwise, and `ws` may then be partly
// changed: load into a scratch workspace.
std::optional<PlanError> LoadPlan(std::string_view text, Workspace& ws, const PlanBand& band);

}  // namespace kvx
