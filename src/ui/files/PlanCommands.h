#pragma once
// File › Export as Text… and the plans that Open takes: the data set as the JSON text of its
// plan (plan/PlanJson.h).
#include <string>

#include "core/files/Workspace.h"

namespace kvx {

class MainWindowHost;

// Writes the working data as a plan, by default beside the data file with ".json" for ".dat".
void ExportPlan(MainWindowHost& main);

// What Open needs to take a plan as well as a data file.
OpenOther PlanOpening(const Workspace& ws);

// Opens `path` as a plan when its name ends in ".json", else as a data file.
bool OpenDataOrPlan(Workspace& ws, Prompts& prompts, const std::string& path);

}  // namespace kvx
