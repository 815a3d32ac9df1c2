/*
 * Opens the program's backups folder and ties backups to the start of a serial link.
 * OpenBackupsFolder creates the folder first and hands it to the replaceable opener, with a
 * message showing the path as the fallback. BackupAroundLink backs up at once for a write, but for
 * a read waits for the link's finished signal and backs up only on success.
 */
#include "ui/files/BackupCommands.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include "core/files/Backups.h"
#include "core/files/Workspace.h"
#include "platform/SerialLink.h"
#include "ui/common/UiText.h"
#include "ui/main/MainWindowHost.h"

namespace kvx {

std::function<bool(const QString& folder)>& BackupsFolderOpener() {
  static std::function<bool(const QString&)> opener = [](const QString& folder) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
  };
  return opener;
}

void OpenBackupsFolder(MainWindowHost& main) {
  const QString folder = Q(BackupFolderPath(main.ws().app.ProgramFolder));
  // Creating the folder first means it can be opened even before the first backup has been made.
  QDir().mkpath(folder);
  // An empty opener, or one that reports failure, still leaves the user the path in a message.
  if (!BackupsFolderOpener() || !BackupsFolderOpener()(folder))
    main.prompts().Message(U8(folder), Icon::Information, Buttons::Ok);
}

void BackupAroundLink(Workspace& ws, CommMode mode, SerialLink& link, MainWindowHost* main) {
  auto tell = [main, &ws](const BackupResult& r) {
    if (r.ok || !main) return;
    main->ShowStatus(Q(ws.lang.GetLangText(9121)).arg(Q(r.error)));
  };
  if (mode == CommMode::Write) {
    // The write has been confirmed and no data block has gone out yet.
    tell(BackupBeforeWrite(ws));
  } else if (mode == CommMode::Read) {
    // The link is the connection's context, so this handler goes away with the link. `tell` is
    // captured by copy and carries `main` and the workspace.
    QObject::connect(&link, &SerialLink::finished, &link, [&ws, &link, tell](LinkResult r) {
      if (r == LinkResult::Succeeded) tell(BackupAfterRead(ws, link.machine().ReadImage()));
    });
  }
}

}  // namespace kvx
