// The text-box rules on a real X server, on every road text takes into a box: typed keys,
// keys with Alt, Delete, the middle button's paste of the X selection, drops, input-method
// commits, the paste keys and the context menu's paste. First on boxes of each kind, then on
// every filtered box of every window.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include "support/DialogTestSteps.h"
#include "support/EveryDialog.h"
#include "support/UiWorld.h"
#include "ui/common/FormHelpers.h"

using namespace kvx;
using namespace kvx::test;

namespace {

enum class Road { Typed, AltChord, MiddleButton, Drop, InputMethod, PasteKey, MenuPaste };

// Sends `text` into `box` by `road`; the box has the focus and its text is not selected.
void Send(QLineEdit* box, Road road, const QString& text) {
  switch (road) {
    case Road::Typed:
      for (QChar c : text) QTest::keyClick(box->window()->windowHandle(), c.toLatin1());
      break;
    case Road::AltChord:
      for (QChar c : text)
        QTest::keyClick(box->window()->windowHandle(), c.toLatin1(), Qt::AltModifier);
      break;
    case Road::MiddleButton: {
      QApplication::clipboard()->setText(text, QClipboard::Selection);
      const QPoint at = box->mapTo(box->window(), box->rect().center());
      QTest::mouseClick(box->window()->windowHandle(), Qt::MiddleButton, {}, at);
      break;
    }
    case Road::Drop: {
      QMimeData data;
      data.setText(text);
      const QPoint at = box->rect().center();
      QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
      QCoreApplication::sendEvent(box, &enter);
      QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
      QCoreApplication::sendEvent(box, &move);
      QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
      QCoreApplication::sendEvent(box, &drop);
      break;
    }
    case Road::InputMethod: {
      QInputMethodEvent e;
      e.setCommitString(text);
      QCoreApplication::sendEvent(box, &e);
      break;
    }
    case Road::PasteKey:
      QApplication::clipboard()->setText(text);
      QTest::keyClick(box->window()->windowHandle(), Qt::Key_V, Qt::ControlModifier);
      break;
    case Road::MenuPaste:  // what the context menu's Paste does
      QApplication::clipboard()->setText(text);
      box->paste();
      break;
  }
  QApplication::processEvents();
}

bool Filtered(const QLineEdit* box) {
  return box->findChild<QObject*>("TextBoxFilter", Qt::FindDirectChildrenOnly) != nullptr;
}

}  // namespace

class TestTextBoxRulesXcb : public QObject {
  Q_OBJECT
 private slots:
  void everyRoad_data();
  void everyRoad();
  void deleteDeletes();
  void everyFilteredBoxOfEveryWindow();
};

void TestTextBoxRulesXcb::everyRoad_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("road");
  QTest::addColumn<QString>("sent");
  QTest::addColumn<QString>("shown");
  const auto row = [](const char* kind, Road road, const char* name, const QString& sent,
                      const QString& shown) {
    QTest::newRow(qPrintable(QString("%1, %2").arg(kind, name)))
        << QString(kind) << int(road) << sent << shown;
  };
  const QString latin = QStringLiteral("1a.2é");
  // A frequency box: digits and the point.
  row("digits", Road::Typed, "typed", "1a.2", "1.2");
  row("digits", Road::AltChord, "Alt", "1a", "");
  row("digits", Road::MiddleButton, "middle button", latin, "");
  row("digits", Road::Drop, "drop", latin, "");
  row("digits", Road::InputMethod, "input method", latin, "1.2");
  row("digits", Road::PasteKey, "Ctrl+V", latin, "");
  row("digits", Road::MenuPaste, "menu paste", latin, "1.2");
  // A name box: no "\" or "~", one character, then the focus moves on.
  row("name", Road::Typed, "typed", "~b", "b");
  row("name", Road::AltChord, "Alt", "b", "");
  row("name", Road::MiddleButton, "middle button", "é", "");
  row("name", Road::InputMethod, "input method", "éb", "b");
  row("name", Road::MenuPaste, "menu paste", "éb", "");  // cut to one character: "é"
  // A plain box: pasting allowed, characters above 127 lost.
  row("plain", Road::MiddleButton, "middle button", latin, "1a.2");
  row("plain", Road::Drop, "drop", latin, "1a.2");
  row("plain", Road::PasteKey, "Ctrl+V", latin, "1a.2");
  row("plain", Road::InputMethod, "input method", latin, "1a.2");
}

void TestTextBoxRulesXcb::everyRoad() {
  QFETCH(QString, kind);
  QFETCH(int, road);
  QFETCH(QString, sent);
  QFETCH(QString, shown);
  QDialog d;
  auto* layout = new QVBoxLayout(&d);
  auto* box = new QLineEdit(&d);
  auto* next = new QLineEdit(&d);
  layout->addWidget(box);
  layout->addWidget(next);
  if (kind == "digits") {
    InstallTextBoxFilter(box, DigitsAndPoint());
  } else if (kind == "name") {
    box->setMaxLength(1);
    InstallTextBoxFilter(box,
                         {[](QChar c) { return c == u'~' || c == u'\\' ? QChar() : c; }, true});
  } else {
    TextBoxRules plain;
    plain.pasteAllowed = true;
    InstallTextBoxFilter(box, plain);
  }
  Open(d);
  box->setFocus();
  QTRY_VERIFY(box->hasFocus());
  Send(box, static_cast<Road>(road), sent);
  QCOMPARE(box->text(), shown);
  if (kind == "name" && !shown.isEmpty()) QVERIFY(next->hasFocus());
}

// Delete as the X keyboard mapping gives it (the DEL character as its text) deletes, as
// Backspace does.
void TestTextBoxRulesXcb::deleteDeletes() {
  QDialog d;
  auto* layout = new QVBoxLayout(&d);
  auto* box = new QLineEdit("145.5", &d);
  layout->addWidget(box);
  InstallTextBoxFilter(box, DigitsAndPoint());
  Open(d);
  box->setFocus();
  QTRY_VERIFY(box->hasFocus());
  box->setCursorPosition(0);
  QTest::sendKeyEvent(QTest::Click, d.windowHandle(), Qt::Key_Delete, QString(QChar(127)), {});
  QCOMPARE(box->text(), QString("45.5"));
}

// Nothing above 127 reaches any filtered box of any window, whichever road it takes; the only
// text boxes without the rules are those that search (go to a channel, find).
void TestTextBoxRulesXcb::everyFilteredBoxOfEveryWindow() {
  UiWorld w(EveryWindowOptions(kLanguageEnglish));
  int checked = 0;
  QStringList unfiltered;
  const QStringList visited = VisitEveryDialog(w, [&](QDialog& d) {
    Open(d);
    for (QLineEdit* box : d.findChildren<QLineEdit*>()) {
      if (box->isReadOnly() || !box->isEnabled()) continue;
      const QString where = d.objectName() + "/" + box->objectName();
      if (!Filtered(box)) {
        // A list's own edit box belongs to the list.
        if (!qobject_cast<QComboBox*>(box->parentWidget())) unfiltered << where;
        continue;
      }
      if (!box->isVisible()) continue;
      box->setFocus();
      box->setCursorPosition(box->text().size());
      const QString before = box->text();
      for (Road road : {Road::AltChord, Road::MiddleButton, Road::Drop, Road::InputMethod,
                        Road::PasteKey, Road::MenuPaste}) {
        if (!box->hasFocus()) box->setFocus();
        Send(box, road, road == Road::AltChord ? QStringLiteral("J") : QStringLiteral("é"));
        QVERIFY2(box->text() == before, qPrintable(where + ": " + box->text()));
      }
      ++checked;
    }
  });
  QVERIFY2(checked >= 40, qPrintable(QString::number(checked)));
  QCOMPARE(unfiltered, QStringList({"DlgGoTo/txtChannel"}));
  QVERIFY(visited.contains("FrmCHEdit"));
}

QTEST_MAIN(TestTextBoxRulesXcb)
#include "test_text_box_rules_xcb.moc"
