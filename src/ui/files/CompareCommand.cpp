/*
 * Compares the working data with a data file the user picks. The file is read into a copy of the
 * workspace and DiffData lists the fields that differ. With no differences a message names the
 * file; otherwise DlgCompare shows them, with the file name as the heading of the right-hand
 * values.
 */
#include "ui/files/CompareCommand.h"

#include <QMainWindow>
#include <memory>

#include "core/files/DataDiff.h"
#include "core/files/DataFile.h"
#include "core/files/Workspace.h"
#include "ui/common/UiText.h"
#include "ui/files/DlgCompare.h"
#include "ui/main/MainWindowHost.h"

namespace kvx {

void CompareWithFile(MainWindowHost& main) {
  Workspace& ws = main.ws();
  const std::string filter = std::string(ws.lang.BuiltIn().DataFileTitle) + " (*.dat)|*.dat";
  const auto path = main.prompts().OpenFileName(ws.lang.GetLangText(9102), filter, {});
  if (!path) return;
  // A copy, so reading the file changes neither the working data nor the file state. A failed read
  // just returns.
  auto other = std::make_unique<Workspace>(ws);
  if (!ReadDataFile(*other, main.prompts(), *path)) return;
  // Only the part after the last '/' is shown: "/data/a.dat" gives "a.dat", and a path with no '/'
  // is used whole.
  const auto slash = path->find_last_of('/');
  const QString name = Q(slash == std::string::npos ? *path : path->substr(slash + 1));
  const auto differences = DiffData(WorkingDataOf(ws), WorkingDataOf(*other));
  if (differences.empty()) {
    main.prompts().Message(U8(Q(ws.lang.GetLangText(9118)).arg(name)), Icon::Information,
                           Buttons::Ok);
    return;
  }
  DlgCompare dialog(ws.lang, Q(ws.lang.GetLangText(9110)), Q(ws.lang.GetLangText(9115)), name,
                    differences, &main.window());
  main.RunDialog(dialog);
}

}  // namespace kvx
