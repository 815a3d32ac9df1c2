#pragma once
// What the commands and sessions around the main window need of it: the workspace, the
// prompts, the modal run and the redraws. The main window implements it; the commands depend on
// this and not on the window, so the window can include them without a cycle.
#include <QString>

class QDialog;
class QMainWindow;

namespace kvx {

struct Workspace;
class Prompts;
class PortEnumerator;

class MainWindowHost {
 public:
  virtual Workspace& ws() = 0;
  virtual Prompts& prompts() = 0;
  // Every modal dialog goes through here so that a test can drive it; a change the dialog made
  // to the working data becomes one undo step.
  virtual int RunDialog(QDialog& dialog) = 0;
  // Rebuild the tree (feature flags) and the file-dialog filter.
  virtual void LoadShowTree() = 0;
  // Full redraw of the channel list, with the caption and the tree's root text.
  virtual void ShowListByData() = 0;
  // The menus' visibility from the feature flags and factory mode.
  virtual void UpdateFeatureMenus() = 0;
  // A note in the status bar.
  virtual void ShowStatus(const QString& text) = 0;
  // The window itself: the parent of dialogs.
  virtual QMainWindow& window() = 0;
  // The machine's serial ports.
  virtual PortEnumerator& ports() = 0;

 protected:
  ~MainWindowHost() = default;
};

}  // namespace kvx
