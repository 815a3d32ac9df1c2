/*
 * The file password dialog has one line edit of at most ten characters, filtered through
 * PasswordCharacter, plus OK and Cancel. cancelled_ starts true and only the OK handler clears it,
 * so Cancel, Escape or the close box all leave it true. Password reads the box back through L1 and
 * CleanText.
 */
#include "ui/files/Frm_File_Password.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lang/LanguageTable.h"
#include "core/util/Text.h"
#include "ui/common/FormHelpers.h"
#include "ui/common/UiText.h"

namespace kvx {

namespace {
// The filter's character map: a to z become capitals, capitals and digits pass unchanged, and
// anything else gives a null QChar. For example 'b' gives 'B', '7' gives '7', and '-' gives the
// null QChar.
QChar PasswordCharacter(QChar c) {
  if (c >= u'a' && c <= u'z') return c.toUpper();
  if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return c;
  return {};
}
}  // namespace

Frm_File_Password::Frm_File_Password(const LanguageTable& lang, const std::string& caption,
                                     const std::string& current, QWidget* parent)
    : QDialog(parent) {
  setObjectName("Frm_File_Password");
  const BuiltInTexts& t = lang.BuiltIn();
  // An empty caption falls back to the built-in title for setting a password.
  setWindowTitle(caption.empty() ? Q(t.FilePasswordSetTitle) : Q(caption));
  auto* label = RightLabel("Label1", this);
  label->setText(Q(t.FilePasswordTitle));
  Text1_ = new QLineEdit(this);
  Text1_->setObjectName("Text1");
  Text1_->setMaxLength(10);
  // The current password goes in as Latin-1, the same encoding Password() reads back with L1.
  Text1_->setText(QL1(current));
  InstallTextBoxFilter(Text1_, {PasswordCharacter, false});

  auto* grid = new QGridLayout;
  grid->addWidget(label, 0, 0);
  grid->addWidget(Text1_, 0, 1);
  grid->setColumnStretch(1, 1);
  QPushButton *ok, *cancel;
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addLayout(OkCancelRow(this, &ok, &cancel));
  // The flag is cleared before accept(), so it is already false when the caller's exec returns.
  connect(ok, &QPushButton::clicked, this, [this] {
    cancelled_ = false;
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  LocalizeOkCancel(this, lang);
  ApplyLanguageToForm(this, lang);
  setMinimumWidth(300);
}

std::string Frm_File_Password::Password() const {
  return CleanText(L1(Text1_->text()));
}

}  // namespace kvx
