/*
 * Writes the working data as a JSON plan and lets Open tell plans from data files by their ending.
 * ExportPlan proposes the data file's name with ".json" in place of ".dat", builds the text with
 * PlanOf and WritePlan, and shows the file error if the write fails.
 */
#include "ui/files/PlanCommands.h"

#include "core/files/FileMessages.h"
#include "core/util/SafeFile.h"
#include "core/files/DataFile.h"
#include "plan/PlanFile.h"
#include "plan/PlanJson.h"
#include "ui/main/MainWindowHost.h"

namespace kvx {

namespace {

constexpr std::string_view kPlanExtension = ".json";

}  // namespace

void ExportPlan(MainWindowHost& main) {
  Workspace& ws = main.ws();
  std::string initial = ws.CurrentFileName;
  // A name without ".dat" is kept whole and gains ".json": "a.dat" gives "a.json", and "a" also
  // gives "a.json".
  if (initial.ends_with(".dat")) initial.resize(initial.size() - 4);
  initial += kPlanExtension;
  const auto path =
      main.prompts().SaveFileName(ws.lang.GetLangText(9500), ws.lang.GetLangText(9501), initial);
  if (!path) return;
  if (const FileStatus s = WriteFileSafely(*path, WritePlan(PlanOf(ws))); !s)
    main.prompts().Message(FileErrorText(ws.lang, s),
                           Icon::Critical, Buttons::Ok);
}

OpenOther PlanOpening(const Workspace& ws) {
  return {ws.lang.GetLangText(9502), std::string(kPlanExtension), &OpenPlanFile};
}

bool OpenDataOrPlan(Workspace& ws, Prompts& prompts, const std::string& path) {
  // Only the ending decides. "x.json" always opens as a plan; any other name, including one with
  // no extension, goes to ReadDataFile.
  if (path.ends_with(kPlanExtension)) return OpenPlanFile(ws, prompts, path);
  return ReadDataFile(ws, prompts, path);
}

}  // namespace kvx
