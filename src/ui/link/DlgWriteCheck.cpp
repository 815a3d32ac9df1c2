/*
 * Builds the confirmation shown before a write whose data check found errors. The constructor
 * keeps every finding except hints, counts those whose values fail to encode, and fills the shared
 * finding list with them. It adds "Write anyway" only when that count is zero. Cancel is the
 * default button and takes the focus once the dialog is shown.
 */
#include "ui/link/DlgWriteCheck.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/files/Workspace.h"
#include "ui/common/FindingRows.h"
#include "ui/common/UiText.h"

namespace kvx {

DlgWriteCheck::DlgWriteCheck(const Workspace& ws, const CheckResult& result, QWidget* parent)
    : QDialog(parent) {
  setObjectName("DlgWriteCheck");
  const LanguageTable& L = ws.lang;
  setWindowTitle(Q(L.GetLangText(9480)));

  // Counts the shown findings that fail to encode; a single one is enough to leave out "Write
  // anyway".
  int refused = 0;
  for (const Finding& f : result.findings) {
    if (f.severity == Severity::Hint) continue;
    shown_.push_back(f);
    if (f.encodeFails) ++refused;
  }
  QString summary = Q(L.GetLangText(9481)).arg(result.errors);
  if (refused > 0) summary += "\n" + Q(L.GetLangText(9482)).arg(refused);
  if (result.warnings > 0) summary += "\n" + Q(L.GetLangText(9483)).arg(result.warnings);
  auto* label = new QLabel(summary, this);
  label->setObjectName("lblSummary");
  label->setWordWrap(true);

  list_ = new QTableWidget(this);
  list_->setObjectName("lstFindings");
  SetUpFindingList(list_, L);
  FillFindingList(list_, shown_, ws);
  list_->setMinimumSize(640, 220);

  auto* cancel = cancel_ = new QPushButton(Q(L.GetLangText(102)), this);
  cancel->setObjectName("CommandCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  // With refused above zero the button is never created, so writeAnyway() stays null and only
  // Cancel remains.
  if (refused == 0) {
    writeAnyway_ = new QPushButton(Q(L.GetLangText(9484)), this);
    writeAnyway_->setObjectName("cmdWriteAnyway");
    // Keeps focus on this button from making it the one Enter presses.
    writeAnyway_->setAutoDefault(false);
    buttons->addWidget(writeAnyway_);
    connect(writeAnyway_, &QPushButton::clicked, this, &QDialog::accept);
  }
  buttons->addWidget(cancel);
  // Enter cancels: writing data the check objects to takes a deliberate click.
  cancel->setDefault(true);
  cancel->setAutoDefault(true);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
}

void DlgWriteCheck::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Set after the base class has shown the dialog, so the first key press goes to Cancel.
  cancel_->setFocus();
}

}  // namespace kvx
