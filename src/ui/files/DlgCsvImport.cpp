/*
 * Previews an import of channels from CSV text and applies it on OK. The constructor keeps the
 * text and calls Recompute, which runs ImportChannelCsv against the current channel list and fills
 * the counts and notes. Toggling the replace box runs it again. So result_ always holds the import
 * for the box's current state, and accept copies its channels into the list only if it succeeded.
 */
#include "ui/files/DlgCsvImport.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lang/LanguageTable.h"
#include "ui/common/FormHelpers.h"
#include "ui/common/PaletteColours.h"
#include "ui/common/UiText.h"

namespace kvx {

DlgCsvImport::DlgCsvImport(const LanguageTable& lang, ChannelList& channels, const AppState& app,
                           std::string csv, QWidget* parent)
    : QDialog(parent), lang_(lang), channels_(channels), app_(app), csv_(std::move(csv)) {
  setObjectName("DlgCsvImport");
  setWindowTitle(Q(lang.GetLangText(9106)));

  LabelSummary_ = new QLabel(this);
  LabelSummary_->setObjectName("LabelSummary");
  LabelSummary_->setWordWrap(true);
  ListNotes_ = new QListWidget(this);
  ListNotes_->setObjectName("ListNotes");
  CheckReplace_ = new QCheckBox(Q(lang.GetLangText(9108)), this);
  CheckReplace_->setObjectName("CheckReplace");
  // Each toggle recomputes from the stored text, so the preview always matches what OK would
  // apply.
  connect(CheckReplace_, &QCheckBox::toggled, this, [this] { Recompute(); });

  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  QHBoxLayout* buttons = OkCancelRow(this, &ok, &cancel);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelSummary_);
  layout->addWidget(ListNotes_, 1);
  layout->addWidget(CheckReplace_);
  layout->addLayout(buttons);
  ApplyLanguageToForm(this, lang);
  LocalizeOkCancel(this, lang);
  resize(640, 380);
  // This must come after the widgets exist, because Recompute writes into them. It also makes
  // result_ non-null before Result() or accept() can be reached.
  Recompute();
}

void DlgCsvImport::accept() {
  // A failed import leaves the channel list untouched, even though the dialog still closes as
  // accepted.
  if (result_->ok) channels_ = result_->channels;
  QDialog::accept();
}

void DlgCsvImport::Recompute() {
  CsvImportOptions options;
  options.replace = CheckReplace_->isChecked();
  // Each run replaces the previous result. channels_ is not changed here, so repeated toggles all
  // start from the same list.
  result_ = std::make_unique<CsvImportResult>(ImportChannelCsv(csv_, channels_, app_, options));
  LabelSummary_->setText(Q(lang_.GetLangText(9107))
                             .arg(result_->imported)
                             .arg(result_->corrected)
                             .arg(result_->refused));
  ListNotes_->clear();
  for (const CsvRowNote& note : result_->notes) {
    auto* item = new QListWidgetItem(Q(FormatCsvNote(note)), ListNotes_);
    // Refused rows are coloured with a dark red passed through TextColourOn together with the
    // list's background colour.
    if (note.refused)
      item->setForeground(
          TextColourOn(QColor(155, 0, 0), ListNotes_->palette().color(QPalette::Base)));
  }
}

}  // namespace kvx
