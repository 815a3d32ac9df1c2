#pragma once
// The backups a link keeps, and File › Open backups folder.
#include <QString>
#include <functional>

#include "core/link/LinkMachine.h"

namespace kvx {

class MainWindowHost;
class SerialLink;
struct Workspace;

void OpenBackupsFolder(MainWindowHost& main);

// How the backups folder is shown; tests put their own in place (default: the desktop's file
// manager).
std::function<bool(const QString& folder)>& BackupsFolderOpener();

// Called by a link right after it started: before a write the data about to be written are
// kept, after a successful read what was read. A failure is told in `main`'s status bar.
void BackupAroundLink(Workspace& ws, CommMode mode, SerialLink& link,
                      MainWindowHost* main = nullptr);

}  // namespace kvx
