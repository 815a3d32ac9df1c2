/*
 * Asks for a channel by the label the channel list shows. On OK the grid model looks the label up:
 * a match records the row and accepts, and a miss warns and keeps the dialog open for another try.
 */
#include "ui/channels/DlgGoTo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lang/LanguageTable.h"
#include "core/util/Prompts.h"
#include "ui/common/FormHelpers.h"
#include "ui/common/UiText.h"
#include "ui/main/ChannelGridModel.h"

namespace kvx {

DlgGoTo::DlgGoTo(const LanguageTable& lang, const ChannelGridModel& model, Prompts& prompts,
                 QWidget* parent)
    : QDialog(parent), lang_(lang), model_(model), prompts_(prompts) {
  setObjectName("DlgGoTo");
  setWindowTitle(Q(lang.GetLangText(1088)));
  auto* label = new QLabel(Q(lang.GetLangText(1089)), this);
  label->setObjectName("lblChannel");
  txtChannel_ = new QLineEdit(this);
  txtChannel_->setObjectName("txtChannel");
  txtChannel_->setMaxLength(8);
  label->setBuddy(txtChannel_);
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(txtChannel_, 1);

  QPushButton *ok, *cancel;
  QHBoxLayout* buttons = OkCancelRow(this, &ok, &cancel);
  connect(ok, &QPushButton::clicked, this, &DlgGoTo::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(row);
  outer->addLayout(buttons);
  LocalizeOkCancel(this, lang);
  ApplyLanguageToForm(this, lang);
  txtChannel_->setFocus();
}

void DlgGoTo::OnOk() {
  // The model maps the typed label to a row number, and 0 means no shown row has that label. That
  // is also the value Row() reports before OK.
  const int row = model_.RowOfLabel(txtChannel_->text());
  if (row == 0) {
    // The warning quotes the trimmed text, so stray spaces do not show in it. Selecting the text
    // lets the next typing replace it.
    prompts_.Message(U8(Q(lang_.GetLangText(1090)).arg(txtChannel_->text().trimmed())),
                     Icon::Warning, Buttons::Ok);
    txtChannel_->setFocus();
    txtChannel_->selectAll();
    return;
  }
  row_ = row;
  accept();
}

}  // namespace kvx
