/*
 * Exports and imports the memory channels as CSV text. Export proposes the current file name with
 * ".csv" for ".dat" and writes through WriteFileSafely. Import reads the file up to kTextFileLimit
 * and lets DlgCsvImport work out the import. The dialog is shown only if that import succeeded,
 * and the channel list is refreshed only when OK applied it.
 */
#include "ui/files/CsvCommands.h"

#include <QDialog>
#include <QMainWindow>

#include "core/files/ChannelCsv.h"
#include "core/files/FileMessages.h"
#include "core/files/Workspace.h"
#include "ui/common/UiText.h"
#include "ui/files/DlgCsvImport.h"
#include "ui/main/MainWindowHost.h"

namespace kvx {

void ExportChannels(MainWindowHost& main) {
  Workspace& ws = main.ws();
  std::string initial = ws.CurrentFileName;
  // The length test stops a bare ".dat" from turning into just ".csv". "radio.dat" gives
  // "radio.csv"; any other name is offered unchanged.
  if (initial.size() > 4 && initial.ends_with(".dat"))
    initial.replace(initial.size() - 4, 4, ".csv");
  const auto path =
      main.prompts().SaveFileName(ws.lang.GetLangText(9100), ws.lang.GetLangText(9105), initial);
  if (!path) return;
  if (const FileStatus status = WriteFileSafely(*path, ExportChannelCsv(ws.channels, ws.app));
      !status)
    main.prompts().Message(FileErrorText(ws.lang, status), Icon::Critical, Buttons::Ok);
}

void ImportChannels(MainWindowHost& main) {
  Workspace& ws = main.ws();
  const auto path =
      main.prompts().OpenFileName(ws.lang.GetLangText(9101), ws.lang.GetLangText(9105), {});
  if (!path) return;
  FileRead csv = ReadRegularFile(*path, kTextFileLimit);
  if (!csv.ok()) {
    main.prompts().Message(FileErrorText(ws.lang, csv.status), Icon::Critical, Buttons::Ok);
    return;
  }
  DlgCsvImport dialog(ws.lang, ws.channels, ws.app, std::move(csv.bytes), &main.window());
  // The dialog computes its result in its constructor, so an unusable file is reported with its
  // name and error without the dialog ever being shown.
  if (!dialog.Result().ok) {
    const auto slash = path->find_last_of('/');
    const std::string name = slash == std::string::npos ? *path : path->substr(slash + 1);
    main.prompts().Message(U8(Q(ws.lang.GetLangText(9109)).arg(Q(name), Q(dialog.Result().error))),
                           Icon::Warning, Buttons::Ok);
    return;
  }
  // Only accept() writes the channels, so the list is refreshed only after Accepted.
  if (main.RunDialog(dialog) == QDialog::Accepted) main.ShowListByData();
}

}  // namespace kvx
