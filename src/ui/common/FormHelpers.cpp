#include "ui/common/FormHelpers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <algorithm>

#include "core/lang/LanguageTable.h"
#include "core/util/Text.h"
#include "ui/common/AccessibleNames.h"
#include "ui/common/UiText.h"

namespace kvx {

namespace {

bool FamilyInstalled(const QString& family) {
  if (family.isEmpty()) return false;
  return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

QString CjkFamily() {
  static const char* const kCandidates[] = {"Noto Sans CJK SC", "Noto Sans SC", "Noto Serif CJK SC",
                                            "WenQuanYi Zen Hei", "AR PL UMing CN"};
  for (const char* c : kCandidates)
    if (FamilyInstalled(c)) return c;
  return {};
}

bool IsCopyCutPaste(QKeyEvent* e) {
  if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Cut) ||
      e->matches(QKeySequence::Paste))
    return true;
  if (e->modifiers() & Qt::ControlModifier) {
    const int k = e->key();
    return k == Qt::Key_C || k == Qt::Key_V || k == Qt::Key_X || k == Qt::Key_Insert;
  }
  return false;
}

bool IsEnter(const QKeyEvent* e) {
  return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// Keys that never type: Alt and Meta make commands (a mnemonic, or nothing), whatever text
// the keyboard attaches to them.
bool IsCommandChord(const QKeyEvent* e) {
  return (e->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) != 0;
}

// Ctrl and Ctrl+Shift chords are editing commands (select all, undo); the box never inserts
// their text, so they pass.
bool IsControlChord(const QKeyEvent* e) {
  const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
  return m == Qt::ControlModifier || m == (Qt::ControlModifier | Qt::ShiftModifier);
}

bool IsDeleteKey(const QKeyEvent* e) {
  return e->key() == Qt::Key_Delete || (e->text().size() == 1 && e->text().at(0).unicode() == 127);
}

// Every road by which text reaches a box goes through the same rules: keys (with or without
// modifiers), input-method commits, and, where pasting is allowed, the clipboard, the X
// selection and drops. Where it is not, those are refused whole. Whatever else changes the
// text as the user's edit (the context menu, undo) is checked after the fact: characters it
// brought in that the rules refuse are taken out again.
class TextBoxFilter : public QObject {
 public:
  TextBoxFilter(QLineEdit* box, TextBoxRules rules)
      : QObject(box), box_(box), rules_(std::move(rules)), shown_(box->text()) {
    setObjectName("TextBoxFilter");
    connect(box_, &QLineEdit::textEdited, this, &TextBoxFilter::CheckEdit);
    connect(box_, &QLineEdit::textChanged, this, [this] { shown_ = box_->text(); });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != box_ && watched != box_->parent()) return false;
    // An editable list hands its keys and input-method events to its edit box directly, past
    // the box's filters: they are taken where the list receives them. Enter stays the list's.
    if (watched != box_) {
      const QEvent::Type t = event->type();
      if (t != QEvent::KeyPress && t != QEvent::ShortcutOverride && t != QEvent::InputMethod)
        return false;
      if (t == QEvent::KeyPress && IsEnter(static_cast<QKeyEvent*>(event))) return false;
    }
    switch (event->type()) {
      case QEvent::ShortcutOverride: {
        // Keep the window's own shortcuts (the main window's Ctrl+C) from seeing these keys.
        auto* k = static_cast<QKeyEvent*>(event);
        if (!rules_.pasteAllowed && IsCopyCutPaste(k)) {
          k->accept();
          return true;
        }
        return false;
      }
      case QEvent::KeyPress:
        return OnKey(static_cast<QKeyEvent*>(event));
      case QEvent::InputMethod:
        return OnInputMethod(static_cast<QInputMethodEvent*>(event));
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        // The middle button pastes the X selection.
        return !rules_.pasteAllowed &&
               static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        if (rules_.pasteAllowed) return false;
        event->ignore();
        return true;
      case QEvent::FocusIn:
        QTimer::singleShot(0, box_, [b = box_] { b->selectAll(); });
        return false;
      default:
        return false;
    }
  }

 private:
  // The character to insert for `c`, or a null QChar when the rules refuse it.
  QChar Accepted(QChar c) const {
    if (c.unicode() < 32 || c.unicode() >= 127) return {};
    return rules_.accept ? rules_.accept(c) : c;
  }

  QString AcceptedText(const QString& text) const {
    QString out;
    for (QChar c : text)
      if (QChar put = Accepted(c); !put.isNull()) out += put;
    return out;
  }

  bool OnKey(QKeyEvent* e) {
    if (!rules_.pasteAllowed && IsCopyCutPaste(e)) return true;
    if (IsEnter(e)) {
      if (!rules_.enterMovesFocus) return false;
      FocusNextControl(box_);
      return true;
    }
    if (IsDeleteKey(e)) return false;  // deletes, as Backspace does
    const QString text = e->text();
    if (text.isEmpty() || text.at(0).unicode() < 32) return false;  // Backspace, Tab, Ctrl+A ...
    if (IsControlChord(e)) return false;
    if (IsCommandChord(e)) return true;
    Type(text);
    return true;
  }

  // Inserts what the rules accept of `text` as typed characters.
  void Type(const QString& text) {
    if (box_->isReadOnly()) return;
    const QString put = AcceptedText(text);
    if (put.isEmpty()) return;
    ownEdit_ = true;
    box_->insert(rules_.advanceAfterChar ? put.left(1) : put);
    ownEdit_ = false;
    if (rules_.advanceAfterChar) FocusNextControl(box_);
  }

  bool OnInputMethod(QInputMethodEvent* e) {
    const QString commit = e->commitString();
    if (commit.isEmpty() && e->replacementLength() == 0) return false;  // composing only
    const QString put = AcceptedText(commit);
    if (put == commit && !rules_.advanceAfterChar) return false;
    if (!rules_.advanceAfterChar) {
      // The same event with only the accepted characters committed (nothing replaced when
      // none is).
      QInputMethodEvent accepted(e->preeditString(), e->attributes());
      if (!put.isEmpty())
        accepted.setCommitString(put, e->replacementStart(), e->replacementLength());
      ownEdit_ = true;
      QCoreApplication::sendEvent(box_, &accepted);
      ownEdit_ = false;
      return true;
    }
    Type(put);
    return true;
  }

  void CheckEdit(const QString& now) {
    if (ownEdit_) return;  // already through the rules
    const QString before = shown_;
    qsizetype head = 0;
    while (head < before.size() && head < now.size() && before.at(head) == now.at(head)) ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < now.size() - head &&
           before.at(before.size() - 1 - tail) == now.at(now.size() - 1 - tail))
      ++tail;
    const QString added = now.mid(head, now.size() - head - tail);
    const QString put = AcceptedText(added);
    if (put == added) return;
    if (put.isEmpty()) {
      // Nothing of it is taken: the edit is refused whole, as a refused key leaves a
      // selection in place.
      box_->setText(before);
      box_->setCursorPosition(static_cast<int>(head));
      return;
    }
    box_->setText(now.left(head) + put + now.right(tail));
    box_->setCursorPosition(static_cast<int>(head + put.size()));
  }

  QLineEdit* box_;
  TextBoxRules rules_;
  QString shown_;  // the text before the edit being checked
  bool ownEdit_ = false;
};

class EnterFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if (!IsEnter(k)) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (auto* combo = qobject_cast<QComboBox*>(w);
        combo && combo->view() && combo->view()->isVisible())
      return false;  // Enter chooses in an open list
    FocusNextControl(w);
    return true;
  }
};

}  // namespace

void ApplyLanguageToForm(QWidget* form, const LanguageTable& lang) {
  if (!form) return;
  QFont font = form->font();
  const QString family = Q(lang.GetLangText(20));
  if (FamilyInstalled(family)) {
    font.setFamily(family);
  } else if (lang.LanguageIndex() == kLanguageChinese) {
    const QString cjk = CjkFamily();
    if (!cjk.isEmpty()) font.setFamilies({font.family(), cjk});
  }
  if (auto size = ParseInteger(lang.GetLangText(21)); size && *size > 0 && *size < 100)
    font.setPointSize(static_cast<int>(*size));
  form->setFont(font);
  // The window's texts are in place now: its controls take their names from their labels.
  NameControlsByTheirLabels(form);
}

void LocalizeOkCancel(QWidget* dialog, const LanguageTable& lang) {
  if (!dialog) return;
  if (auto* ok = dialog->findChild<QAbstractButton*>("CommandOK"))
    ok->setText(Q(lang.GetLangText(101)));
  if (auto* cancel = dialog->findChild<QAbstractButton*>("CommandCancel"))
    cancel->setText(Q(lang.GetLangText(102)));
}

void LocalizeCloseHelp(QWidget* dialog, const LanguageTable& lang) {
  if (!dialog) return;
  const BuiltInTexts& t = lang.BuiltIn();
  if (auto* close = dialog->findChild<QAbstractButton*>("CommandClose"))
    close->setText(Q(t.CloseCaption));
  if (auto* help = dialog->findChild<QAbstractButton*>("CommandHelp"))
    help->setText(Q(t.HelpCaption));
}

void SuppressTextMenu(QWidget* textBox) {
  if (textBox) textBox->setContextMenuPolicy(Qt::NoContextMenu);
}

void RestoreTextMenu(QWidget* textBox) {
  if (textBox) textBox->setContextMenuPolicy(Qt::DefaultContextMenu);
}

void InstallTextBoxFilter(QLineEdit* box, TextBoxRules rules) {
  if (!box) return;
  // Dropping text is pasting by another road.
  if (!rules.pasteAllowed) box->setAcceptDrops(false);
  box->setInputMethodHints(box->inputMethodHints() | Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
  auto* filter = new TextBoxFilter(box, std::move(rules));
  box->installEventFilter(filter);
  if (auto* list = qobject_cast<QComboBox*>(box->parentWidget()); list && list->lineEdit() == box)
    list->installEventFilter(filter);
}

TextBoxRules DigitsAndPoint() {
  return {[](QChar c) { return (c.isDigit() || c == u'.') ? c : QChar(); }};
}

TextBoxRules DigitsOnly() {
  return {[](QChar c) { return c.isDigit() ? c : QChar(); }};
}

void FitTextBoxTo(QLineEdit* box, int length, const QString& characters) {
  if (!box) return;
  const QFontMetrics metrics = box->fontMetrics();
  int widest = 0;
  for (QChar c : characters) widest = std::max(widest, metrics.horizontalAdvance(c));
  // As the box measures its own size hint: the text, its margins (2 pixels a side inside the
  // frame, and the cursor's width), then the frame as the style draws it.
  const QMargins margins = box->textMargins();
  const int text = widest * length + margins.left() + margins.right() + 2 * 2 + 2;
  QStyleOptionFrame option;
  option.initFrom(box);
  option.lineWidth =
      box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
  const QSize size = box->style()->sizeFromContents(QStyle::CT_LineEdit, &option,
                                                    QSize(text, metrics.height()), box);
  box->setMinimumWidth(size.width());
}

void InstallEnterMovesFocus(QWidget* dialog) {
  if (!dialog) return;
  auto* filter = new EnterFilter(dialog);
  for (auto* combo : dialog->findChildren<QComboBox*>()) combo->installEventFilter(filter);
  for (auto* check : dialog->findChildren<QCheckBox*>()) check->installEventFilter(filter);
}

void FocusNextControl(QWidget* from) {
  if (!from) return;
  QWidget* w = from->nextInFocusChain();
  while (w && w != from) {
    if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
        w->window() == from->window()) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
    w = w->nextInFocusChain();
  }
}

QString PlainMenuText(QString t) {
  static const QRegularExpression accel(QStringLiteral("\\(&[^)]\\)"));
  t.remove(accel);
  t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  t.remove(QLatin1Char('&'));
  t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  if (t.endsWith(QStringLiteral("..."))) t.chop(3);
  if (t.endsWith(QChar(0x2026))) t.chop(1);
  return t.trimmed();
}

QLabel* RightLabel(const char* objectName, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(objectName);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

QHBoxLayout* OkCancelRow(QWidget* parent, QPushButton** ok, QPushButton** cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* okButton = new QPushButton(parent);
  okButton->setObjectName("CommandOK");
  okButton->setDefault(true);
  okButton->setAutoDefault(true);
  auto* cancelButton = new QPushButton(parent);
  cancelButton->setObjectName("CommandCancel");
  cancelButton->setAutoDefault(false);
  row->addWidget(okButton);
  row->addWidget(cancelButton);
  if (ok) *ok = okButton;
  if (cancel) *cancel = cancelButton;
  return row;
}

void SetIndexOrFirst(QComboBox* box, int index) {
  if (!box) return;
  if (box->count() == 0) {
    box->setCurrentIndex(-1);
    return;
  }
  box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0);
}

int RunModal(const DialogRunner& runner, QDialog& dialog) {
  if (runner) return runner(dialog);
  return dialog.exec();
}

}  // namespace kvx
