// The main window's commands of the data check: the check after every change (the Problems
// panel and the marks of the channel rows with errors), the way from a finding to its field,
// its fix as one undo step, and the check before a write.
#include <QTableView>

#include "core/check/CheckData.h"
#include "core/files/Workspace.h"
#include "ui/common/UiText.h"
#include "ui/link/DlgWriteCheck.h"
#include "ui/main/ChannelGridModel.h"
#include "ui/main/ProblemsPanel.h"
#include "ui/main/frmMain.h"

namespace kvx {

void frmMain::RefreshProblems() {
  if (!problems_ || !model_) return;
  CheckResult result = CheckData(ws_);
  std::vector<QString> marks(ChannelGridModel::kRows);
  for (const Finding& f : result.findings) {
    if (f.severity != Severity::Error || f.area != CheckArea::Channels || !f.record) continue;
    const int row = *f.record;
    if (row >= 1 && row <= ChannelGridModel::kRows && marks[row - 1].isEmpty())
      marks[row - 1] = Q(f.message);
  }
  model_->MarkErrorRows(std::move(marks));
  problems_->ShowResult(std::move(result));
}

void frmMain::OpenFinding(int index) {
  const auto& findings = problems_->result().findings;
  if (index < 0 || index >= static_cast<int>(findings.size())) return;
  const FindingTarget target = TargetOf(findings[static_cast<size_t>(index)]);
  if (!target.window) return;
  // RunDialog hands the target to the window the command opens.
  pendingTarget_ = target;
  switch (*target.window) {
    case CheckArea::Channels:
      SetCurrentCell(target.gridRow, target.gridColumn);
      MSFlexGrid1_->scrollTo(MSFlexGrid1_->currentIndex());
      MSFlexGrid1_DblClick(0);
      break;
    case CheckArea::Options:
      MnuViewSetMode_Click();
      break;
    case CheckArea::Scan:
      MnuViewScan_Click();
      break;
    case CheckArea::Alert:
      MnuViewAlert_Click();
      break;
    case CheckArea::Fm:
      OpenFmList();
      break;
    case CheckArea::Am:
      OpenAmList();
      break;
    case CheckArea::Book:
      MnuCommBook_Click();
      break;
    case CheckArea::Dtmf:
      MnuViewDTMF_Click();
      break;
    case CheckArea::TwoTone:
      MnuView2Tone_Click();
      break;
    case CheckArea::FiveTone:
      MnuView5Tone_Click();
      break;
    case CheckArea::TestData:
      if (ws_.app.FactoryMode) mnuTestData_Click();
      break;
  }
  pendingTarget_.reset();
}

void frmMain::ApplyFindingFix(int index) {
  const auto& findings = problems_->result().findings;
  if (index < 0 || index >= static_cast<int>(findings.size())) return;
  // A copy: the panel's list is checked again once the fix is in.
  const Finding finding = findings[static_cast<size_t>(index)];
  RecordUndoStep();
  if (!ApplyFix(ws_, finding)) return;
  if (finding.area == CheckArea::Channels && finding.record) ReShowGrid(0, *finding.record);
  RecordUndoStep();
}

bool frmMain::CheckBeforeWrite() {
  const CheckResult result = CheckData(ws_);
  if (result.errors == 0) return true;
  DlgWriteCheck dialog(ws_, result, this);
  return RunDialog(dialog) == QDialog::Accepted && !result.EncodeFails();
}

}  // namespace kvx
