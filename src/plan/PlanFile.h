#pragma once
// Plan files: reading one from disk or standard input, and opening one as the working data.
#include <optional>
#include <string>

namespace kvx {

class Prompts;
struct Workspace;

// The text of the plan file `path` ("-": standard input): a regular file (or a stream) of at
// most kMaxPlanSize bytes. nullopt with the reason in `problem` otherwise.
std::optional<std::string> ReadPlanFile(const std::string& path, std::string& problem);

// Open for a plan: the data the plan `path` describes (a plan without a band takes the current
// one) replace the working data and become the SavedCopy, as data just read from a radio do;
// they stay Untitled, CurrentFileName the plan's name with ".dat" for ".json", so that Save
// asks where to keep them. A plan that cannot be read or is refused shows text 9503 with the
// path of the first bad value and changes nothing. True when the data were replaced.
bool OpenPlanFile(Workspace& ws, Prompts& prompts, const std::string& path);

}  // namespace kvx
