/*
 * Answers the core's Prompts with Qt widgets. Message builds a QMessageBox whose captions come
 * from the language file when present and from built-in English or Chinese otherwise. The file
 * methods wrap QFileDialog with the filter cut to Qt's form. The password methods run the
 * program's own dialogs through RunModal, so a test's runner can drive them. Each dialog is modal
 * on parent_.
 */
#include "ui/common/QtPrompts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "core/lang/LanguageTable.h"
#include "ui/common/UiText.h"
#include "ui/files/Frm_File_Password.h"
#include "ui/link/FrmPassWord.h"

namespace kvx {

namespace {

// Icon::None, and any value the switch does not name, gives a box without an icon.
QMessageBox::Icon ToQt(Icon icon) {
  switch (icon) {
    case Icon::Information:
      return QMessageBox::Information;
    case Icon::Warning:
      return QMessageBox::Warning;
    case Icon::Question:
      return QMessageBox::Question;
    case Icon::Critical:
      return QMessageBox::Critical;
    case Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

// Keeps the text before the first bar, so "Test Data File (*.ted)|*.ted" becomes "Test Data File
// (*.ted)"; a filter with no bar is used whole.
QString QtFileFilter(std::string_view filter) {
  const QString f = Q(filter);
  const qsizetype bar = f.indexOf('|');
  return bar < 0 ? f : f.left(bar);
}

Answer QtPrompts::Message(std::string_view text, Icon icon, Buttons buttons,
                          std::string_view title) {
  QMessageBox box(ToQt(icon), title.empty() ? Q(kProductName) : Q(title), Q(text),
                  QMessageBox::NoButton, parent_);
  box.setObjectName("MessageBox");
  // Plain text, so a message containing angle brackets is shown literally rather than as rich
  // text.
  box.setTextFormat(Qt::PlainText);
  const bool chinese = lang_.LanguageIndex() == kLanguageChinese;
  const QString okText = Q(lang_.GetLangText(101));
  const QString cancelText = Q(lang_.GetLangText(102));
  // A caption from the language file wins. An empty one falls back to the built-in English or
  // Chinese word, so OK still reads as Chinese when text 101 is missing.
  auto add = [&](QMessageBox::StandardButton b, const QString& english, const QString& chineseText,
                 const QString& fromFile = {}) {
    QPushButton* button = box.addButton(b);
    if (!fromFile.isEmpty())
      button->setText(fromFile);
    else
      button->setText(chinese ? chineseText : english);
    return button;
  };
  switch (buttons) {
    case Buttons::Ok:
      box.setDefaultButton(add(QMessageBox::Ok, "OK", "确定", okText));
      break;
    case Buttons::OkCancel:
      box.setDefaultButton(add(QMessageBox::Ok, "OK", "确定", okText));
      add(QMessageBox::Cancel, "Cancel", "取消", cancelText);
      break;
    case Buttons::YesNo:
      box.setDefaultButton(add(QMessageBox::Yes, "&Yes", "是(&Y)", Q(lang_.GetLangText(9130))));
      add(QMessageBox::No, "&No", "否(&N)", Q(lang_.GetLangText(9131)));
      break;
    case Buttons::YesNoCancel:
      box.setDefaultButton(add(QMessageBox::Yes, "&Yes", "是(&Y)", Q(lang_.GetLangText(9130))));
      add(QMessageBox::No, "&No", "否(&N)", Q(lang_.GetLangText(9131)));
      add(QMessageBox::Cancel, "Cancel", "取消", cancelText);
      break;
    case Buttons::RetryCancel:
      box.setDefaultButton(
          add(QMessageBox::Retry, "&Retry", "重试(&R)", Q(lang_.GetLangText(9132))));
      add(QMessageBox::Cancel, "Cancel", "取消", cancelText);
      break;
  }
  // exec returns the standard button that was pressed, which the switch below maps to the core's
  // Answer.
  const int r = box.exec();
  switch (r) {
    case QMessageBox::Ok:
      return Answer::Ok;
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    case QMessageBox::Retry:
      return Answer::Retry;
    default:
      // Escape or the title bar: the safe answer (a box with one OK button has nothing else).
      return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
  }
}

std::optional<std::string> QtPrompts::OpenFileName(std::string_view title, std::string_view filter,
                                                   std::string_view initial) {
  const QString name =
      QFileDialog::getOpenFileName(parent_, Q(title), Q(initial), QtFileFilter(filter));
  // QFileDialog returns an empty name when the user cancels, so that becomes no answer.
  if (name.isEmpty()) return std::nullopt;
  return U8(name);
}

std::optional<std::string> QtPrompts::SaveFileName(std::string_view title, std::string_view filter,
                                                   std::string_view initial) {
  const QString name =
      QFileDialog::getSaveFileName(parent_, Q(title), Q(initial), QtFileFilter(filter));
  if (name.isEmpty()) return std::nullopt;
  return U8(name);
}

std::optional<std::string> QtPrompts::FilePassword(std::string_view caption,
                                                   std::string_view current) {
  Frm_File_Password dialog(lang_, std::string(caption), std::string(current), parent_);
  RunModal(runner, dialog);
  // This dialog reports cancelling through DialogCancelled rather than through the exec result, so
  // the return value of RunModal is not used here.
  if (dialog.DialogCancelled()) return std::nullopt;
  return dialog.Password();
}

std::optional<std::string> QtPrompts::ProgramPassword(std::string_view current) {
  FrmPassWord dialog(lang_, std::string(current), parent_);
  // Any result but Accepted counts as cancelled, including another result that a test runner
  // returns.
  if (RunModal(runner, dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.Password();
}

}  // namespace kvx
