/*
 * Shows the data check's findings in a dock: a table filled by FillFindingList, whose rows each
 * carry, under Qt::UserRole, the index of their finding in result_.findings, and an "Apply fix"
 * button. Activating a row or pressing the button emits that index, not the row number; the main
 * window turns it into a visit or a fix and then hands a new CheckResult to ShowResult. ShowResult
 * keeps the selection on the same finding where it can, and the title and the fix button follow
 * the result and the current row.
 */
#include "ui/main/ProblemsPanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/files/Workspace.h"
#include "ui/common/FindingRows.h"
#include "ui/common/UiText.h"

namespace kvx {

ProblemsPanel::ProblemsPanel(const Workspace& ws, QWidget* parent) : QDockWidget(parent), ws_(ws) {
  setObjectName("dockProblems");
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
              QDockWidget::DockWidgetFloatable);
  auto* body = new QWidget(this);
  list_ = new QTableWidget(body);
  list_->setObjectName("lstProblems");
  list_->setMinimumWidth(300);
  fix_ = new QPushButton(body);
  fix_->setObjectName("cmdApplyFix");
  fix_->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(fix_);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  setWidget(body);

  connect(list_, &QTableWidget::itemActivated, this, [this](QTableWidgetItem* item) {
    // The finding's index in result_.findings, as stored by FillFindingList; the main window looks
    // it up in result().
    if (item) emit findingActivated(item->data(Qt::UserRole).toInt());
  });
  connect(list_, &QTableWidget::currentItemChanged, this, [this] { UpdateFixButton(); });
  connect(fix_, &QPushButton::clicked, this, [this] {
    if (const QTableWidgetItem* item = list_->currentItem())
      emit fixRequested(item->data(Qt::UserRole).toInt());
  });
  // Localize fills the list from the still empty result_, so the panel has its headings and title
  // before the first check.
  Localize();
  UpdateFixButton();
}

void ProblemsPanel::Localize() {
  SetUpFindingList(list_, ws_.lang);
  fix_->setText(Q(ws_.lang.GetLangText(9462)));
  FillFindingList(list_, result_.findings, ws_);
  UpdateTitle();
  UpdateFixButton();
}

void ProblemsPanel::ShowResult(CheckResult result) {
  // shownOnce_ makes the first result redraw even when it equals the empty default, so a first
  // check with no findings still hides the panel.
  if (shownOnce_ && result.findings == result_.findings) return;
  shownOnce_ = true;
  // Keep the place: the row of the same finding, or the same row number.
  const int row = list_->currentRow();
  const Finding* before = CurrentFinding();
  std::optional<Finding> current = before ? std::optional<Finding>(*before) : std::nullopt;
  result_ = std::move(result);
  FillFindingList(list_, result_.findings, ws_);
  int again = -1;
  for (size_t i = 0; current && i < result_.findings.size() && again < 0; ++i) {
    const Finding& f = result_.findings[i];
    // Matched on area, record and field only, so a finding whose message changed keeps the
    // selection.
    if (f.area == current->area && f.record == current->record && f.field == current->field)
      again = static_cast<int>(i);
  }
  // Otherwise the same row number, clamped to the new list: row 7 with five findings left becomes
  // row 4; an empty list gives -1 and nothing is selected.
  if (again < 0 && row >= 0) again = std::min(row, list_->rowCount() - 1);
  if (again >= 0) list_->setCurrentCell(again, 4);
  UpdateTitle();
  UpdateFixButton();
  // Errors and warnings bring the panel forward; hints alone wait until it is opened.
  if (result_.findings.empty())
    hide();
  else if (result_.errors + result_.warnings > 0)
    show();
}

// The row's stored index is checked against result_, so a row that does not match the current
// result gives null rather than a wrong finding.
const Finding* ProblemsPanel::CurrentFinding() const {
  const QTableWidgetItem* item = list_->currentItem();
  if (!item) return nullptr;
  const int index = item->data(Qt::UserRole).toInt();
  if (index < 0 || index >= static_cast<int>(result_.findings.size())) return nullptr;
  return &result_.findings[static_cast<size_t>(index)];
}

// Enabled only for a finding with a fix; the tool tip names that fix.
void ProblemsPanel::UpdateFixButton() {
  const Finding* f = CurrentFinding();
  const bool fixable = f && f->fix != FixKind::None;
  fix_->setEnabled(fixable);
  fix_->setToolTip(fixable ? Q(FixText(f->fix, ws_.lang)) : QString());
}

void ProblemsPanel::UpdateTitle() {
  const LanguageTable& L = ws_.lang;
  QString counts = Q(L.GetLangText(9485));
  // The template takes three placeholders, filled with the error, warning and hint counts in that
  // order.
  counts = counts.arg(result_.errors).arg(result_.warnings).arg(result_.hints);
  setWindowTitle(Q(L.GetLangText(9460)) + " – " + counts);
}

}  // namespace kvx
