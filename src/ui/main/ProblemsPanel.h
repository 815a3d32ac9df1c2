#pragma once
// The Problems panel: a dock beside the channel list with the findings of the data check,
// refreshed after every change. It hides itself when there is nothing to show and comes back
// when the errors or warnings change (hints alone do not bring it forward; View > Problems
// does). A double-click (or Enter) on a finding asks for its place; "Apply
// fix" asks for the fix of the current finding.
#include <QDockWidget>
#include <vector>

#include "core/check/CheckData.h"

class QPushButton;
class QTableWidget;

namespace kvx {

struct Workspace;

class ProblemsPanel : public QDockWidget {
  Q_OBJECT
 public:
  ProblemsPanel(const Workspace& ws, QWidget* parent = nullptr);

  // Shows the findings; nothing is redrawn when they are the same as before.
  void ShowResult(CheckResult result);
  void Localize();
  const CheckResult& result() const { return result_; }
  QTableWidget* list() const { return list_; }
  QPushButton* fixButton() const { return fix_; }
  // The finding of the current row; null when there is none.
  const Finding* CurrentFinding() const;

 signals:
  // The index of the finding in result().findings.
  void findingActivated(int index);
  void fixRequested(int index);

 private:
  void UpdateFixButton();
  void UpdateTitle();

  const Workspace& ws_;
  CheckResult result_;
  bool shownOnce_ = false;
  QTableWidget* list_ = nullptr;
  QPushButton* fix_ = nullptr;
};

}  // namespace kvx
