/*
 * The progress dialog of a transfer: a label pair with the percentage, a 0-100 bar without its own
 * text, and a Cancel button. SetProgressValue moves the bar and the text together. reject is
 * overridden so that Cancel, Escape and the title bar emit cancelRequested instead of closing.
 * Only CloseByLink, which sets closingByLink_ first, actually ends the dialog.
 */
#include "ui/link/FrmProgress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lang/LanguageTable.h"
#include "ui/common/FormHelpers.h"
#include "ui/common/UiText.h"

namespace kvx {

FrmProgress::FrmProgress(const LanguageTable& lang, std::string_view title, QWidget* parent)
    : QDialog(parent) {
  setObjectName("FrmProgress");
  setWindowTitle(Q(title));
  setWindowModality(Qt::ApplicationModal);
  Label1_ = RightLabel("Label1", this);
  Label1_->setText(Q(lang.BuiltIn().ProgressLabel));
  Label2_ = new QLabel("0%", this);
  Label2_->setObjectName("Label2");
  // Label2 is widened to fit "100%" plus a margin, so the row does not shift as the number grows.
  Label2_->setMinimumWidth(Label2_->fontMetrics().horizontalAdvance("100%") + 4);
  ProgressBar1_ = new QProgressBar(this);
  ProgressBar1_->setObjectName("ProgressBar1");
  ProgressBar1_->setRange(0, 100);
  ProgressBar1_->setValue(0);
  ProgressBar1_->setTextVisible(false);

  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(Label1_);
  row->addSpacing(6);
  row->addWidget(Label2_);
  row->addStretch(1);
  CommandCancel_ = new QPushButton(this);
  CommandCancel_->setObjectName("CommandCancel");
  CommandCancel_->setAutoDefault(false);
  // Cancel goes to the overridden reject, so it takes the same path as Escape.
  connect(CommandCancel_, &QPushButton::clicked, this, &FrmProgress::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(CommandCancel_);
  buttons->addStretch(1);

  auto* outer = new QVBoxLayout(this);
  outer->addLayout(row);
  outer->addWidget(ProgressBar1_);
  outer->addLayout(buttons);
  LocalizeOkCancel(this, lang);
  ApplyLanguageToForm(this, lang);
  setMinimumWidth(380);
}

bool FrmProgress::SetProgressValue(int percent) {
  // Out-of-range values leave the bar and text as they were; for example 101 returns false and the
  // bar keeps its last value.
  if (percent < 0 || percent > 100) return false;
  ProgressBar1_->setValue(percent);
  Label2_->setText(QString::number(percent) + "%");
  return true;
}

int FrmProgress::Value() const {
  return ProgressBar1_->value();
}

QString FrmProgress::PercentText() const {
  return Label2_->text();
}

void FrmProgress::CloseByLink() {
  closingByLink_ = true;
  // closingByLink_ is set before done, so any reject arriving afterwards falls through to
  // QDialog::reject instead of asking the link again.
  done(QDialog::Accepted);
}

void FrmProgress::reject() {
  // Cancel and Escape ask the link to stop; the link closes the window when it has ended (the
  // closing frame to the radio first). A second request ends it at once.
  if (!closingByLink_) {
    // The dialog stays open. cancelRequested is emitted on every attempt until CloseByLink has
    // run; disabling the button only stops further clicks on it.
    CommandCancel_->setEnabled(false);
    emit cancelRequested();
    return;
  }
  QDialog::reject();
}

}  // namespace kvx
