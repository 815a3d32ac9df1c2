// The channel edit dialog on a real X server: keys go to the window, which hands them to the
// control with the focus; the mouse, the X selection, drops and input methods reach the boxes
// as they do on a desktop.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QWindow>

#include "core/app/BandTable.h"
#include "support/DialogTestSteps.h"
#include "support/UiWorld.h"
#include "support/UserSteps.h"
#include "ui/channels/FrmCHEdit.h"
#include "ui/main/ChannelGridModel.h"

using namespace kvx;
using namespace kvx::test;

namespace {

QString Text(QDialog& d, const char* box) {
  return Child<QLineEdit>(d, box)->text();
}

QString FocusName() {
  QWidget* w = QApplication::focusWidget();
  return w ? w->objectName() : QString();
}

// Keys as the keyboard sends them: to the window, which gives them to its focus.
void Key(QDialog& d, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  QTest::keyClick(d.windowHandle(), key, modifiers);
  QApplication::processEvents();
}

// Delete as the X server's keyboard mapping gives it: with the DEL character as its text.
void DeleteKey(QDialog& d) {
  QTest::sendKeyEvent(QTest::Click, d.windowHandle(), Qt::Key_Delete, QString(QChar(127)), {});
  QApplication::processEvents();
}

void Keys(QDialog& d, const QString& keys) {
  for (QChar c : keys) {
    QTest::keyClick(d.windowHandle(), c.toLatin1());
    QApplication::processEvents();
  }
}

// A mouse click on a control, through the window.
void ClickOn(QDialog& d, QWidget* w, Qt::MouseButton button = Qt::LeftButton) {
  const QPoint at = w->mapTo(&d, w->rect().center());
  QTest::mouseClick(d.windowHandle(), button, {}, at);
  QApplication::processEvents();
}

void Dropped(QWidget* box, const QString& text) {
  QMimeData data;
  data.setText(text);
  const QPointF at = box->rect().center();
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(box, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(box, &drop);
}

void Committed(QWidget* box, const QString& text) {
  QInputMethodEvent e;
  e.setCommitString(text);
  QCoreApplication::sendEvent(box, &e);
}

// Opens the dialog on `row` from the grid and runs `script` in it, the dialog the active window.
void Edit(UiWorld& w, int row, const std::function<void(QDialog&)>& script) {
  frmMain& m = w.main();
  m.show();
  m.SetCurrentCell(row, 1);
  w.OnDialog([&](QDialog& d) {
    Open(d);
    QTRY_COMPARE(FocusName(), QString("Text1_0"));
    script(d);
  });
  m.mnuEditCH_Click();
}

}  // namespace

class TestChannelEditXcb : public QObject {
  Q_OBJECT
 private slots:
  void enterWalksReceiveTransmitShiftOffset();
  void transmitFollowsReceiveShiftAndOffset();
  void typedTransmitGivesShiftAndOffset();
  void snappedReceiveKeepsTheChannelSimplex();
  void routesOtherThanTypingMeetTheRules();
  void captionNumbersAsTheGrid();
};

// A new channel: receive, Enter, transmit, Enter, shift, Enter, offset; an untouched transmit
// box follows the receive box, so the channel is simplex and no band message is shown.
void TestChannelEditXcb::enterWalksReceiveTransmitShiftOffset() {
  UiWorld w;
  Edit(w, 20, [](QDialog& d) {
    Keys(d, "145.0125");
    QCOMPARE(Text(d, "Text1_10"), QString("145.01250"));
    Key(d, Qt::Key_Return);
    QCOMPARE(FocusName(), QString("Text1_10"));
    Key(d, Qt::Key_Return);
    QCOMPARE(FocusName(), QString("Combo2"));
    Key(d, Qt::Key_Return);
    QCOMPARE(FocusName(), QString("Text1_1"));
    Key(d, Qt::Key_Return);
    QCOMPARE(FocusName(), QString("Text1_2"));
    ClickOn(d, Child<QWidget>(d, "CommandOK"));
  });
  const ChannelRecord* c = w.ws.channels.Find(20);
  QVERIFY(c);
  QCOMPARE(c->RxFreq.Clean(), std::string("014501250"));
  QCOMPARE(c->Shift, int16_t(0));
  QCOMPARE(c->Offset.Clean(), std::string("000000000"));
  QCOMPARE(w.main().gridModel()->CellText(20, 2), QString("145.01250"));
  QVERIFY(w.prompts.shown.empty());

  // Emptied by the user, the transmit box still means simplex.
  Edit(w, 21, [](QDialog& d) {
    Keys(d, "146.5");
    Key(d, Qt::Key_Return);
    Key(d, Qt::Key_Backspace);
    QCOMPARE(Text(d, "Text1_10"), QString());
    ClickOn(d, Child<QWidget>(d, "CommandOK"));
  });
  QCOMPARE(w.ws.channels.Find(21)->Shift, int16_t(0));
  QCOMPARE(w.main().gridModel()->CellText(21, 2), QString("146.50000"));
  QVERIFY(w.prompts.shown.empty());
}

// The shift list and the offset box recompute the transmit box; a new receive frequency
// carries the shift and offset along (a +0.6 repeater stays one).
void TestChannelEditXcb::transmitFollowsReceiveShiftAndOffset() {
  UiWorld w;
  w.ws.channels.AppendChannel(MakeChannel(4, "015680000"));
  w.ws.channels.AppendChannel(MakeChannel(5, "014500000", 2, "000060000"));
  Edit(w, 4, [](QDialog& d) {
    QCOMPARE(Text(d, "Text1_10"), QString("156.80000"));
    Key(d, Qt::Key_Return);
    Key(d, Qt::Key_Return);  // the shift list
    Key(d, Qt::Key_Down);    // "-"
    Key(d, Qt::Key_Down);    // "+"
    QCOMPARE(Child<QComboBox>(d, "Combo2")->currentIndex(), 2);
    Key(d, Qt::Key_Return);  // the offset, its text selected
    Keys(d, "0.6");
    QCOMPARE(Text(d, "Text1_10"), QString("157.40000"));
    ClickOn(d, Child<QWidget>(d, "CommandOK"));
  });
  const ChannelRecord* c = w.ws.channels.Find(4);
  QCOMPARE(c->Shift, int16_t(2));
  QCOMPARE(c->Offset.Clean(), std::string("000060000"));
  QCOMPARE(w.main().gridModel()->CellText(4, 2), QString("157.40000"));

  Edit(w, 5, [](QDialog& d) {
    QCOMPARE(Text(d, "Text1_10"), QString("145.60000"));
    Keys(d, "146");
    QCOMPARE(Text(d, "Text1_10"), QString("146.60000"));
    ClickOn(d, Child<QWidget>(d, "CommandOK"));
  });
  c = w.ws.channels.Find(5);
  QCOMPARE(c->RxFreq.Clean(), std::string("014600000"));
  QCOMPARE(c->Shift, int16_t(2));
  QCOMPARE(c->Offset.Clean(), std::string("000060000"));
  QVERIFY(w.prompts.shown.empty());
}

// A typed transmit frequency gives the shift and offset at once, as the store will.
void TestChannelEditXcb::typedTransmitGivesShiftAndOffset() {
  UiWorld w;
  w.ws.channels.AppendChannel(MakeChannel(6, "014500000"));
  Edit(w, 6, [](QDialog& d) {
    Key(d, Qt::Key_Return);
    Keys(d, "144.4");
    QCOMPARE(Child<QComboBox>(d, "Combo2")->currentIndex(), 1);
    QCOMPARE(Text(d, "Text1_1"), QString("0.60000"));
    ClickOn(d, Child<QWidget>(d, "CommandOK"));
  });
  const ChannelRecord* c = w.ws.channels.Find(6);
  QCOMPARE(c->Shift, int16_t(1));
  QCOMPARE(c->Offset.Clean(), std::string("000060000"));
}

// 156.80375 is snapped to 156.80250: the transmit frequency that followed it is the same.
void TestChannelEditXcb::snappedReceiveKeepsTheChannelSimplex() {
  UiWorld w;
  w.ws.channels.AppendChannel(MakeChannel(7, "015680000"));
  Edit(w, 7, [](QDialog& d) {
    Keys(d, "156.80375");
    ClickOn(d, Child<QWidget>(d, "CommandOK"));
  });
  const ChannelRecord* c = w.ws.channels.Find(7);
  QCOMPARE(c->RxFreq.Clean(), std::string("015680250"));
  QCOMPARE(c->Shift, int16_t(0));
  QCOMPARE(c->Offset.Clean(), std::string("000000000"));
}

// Only what the key rules allow reaches a box: keys with Alt, the middle button's paste of
// the X selection, drops and input-method commits included; Delete deletes.
void TestChannelEditXcb::routesOtherThanTypingMeetTheRules() {
  UiWorld w;
  ChannelRecord named = MakeChannel(8, "014500000");
  named.Name = "AB";
  w.ws.channels.AppendChannel(named);
  Edit(w, 8, [](QDialog& d) {
    auto* rx = Child<QLineEdit>(d, "Text1_0");
    Key(d, Qt::Key_End);
    Key(d, Qt::Key_Q, Qt::AltModifier);
    Key(d, Qt::Key_Z, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(rx->text(), QString("145.00000"));
    Key(d, Qt::Key_Home);
    DeleteKey(d);
    QCOMPARE(rx->text(), QString("45.00000"));
    Keys(d, "1");

    QApplication::clipboard()->setText("9x~é", QClipboard::Selection);
    ClickOn(d, rx, Qt::MiddleButton);
    Dropped(rx, "9x");
    Committed(rx, "é9");
    QCOMPARE(rx->text(), QString("1945.00000"));  // the commit's digit only, at the cursor
    Key(d, Qt::Key_Backspace);
    QCOMPARE(rx->text(), QString("145.00000"));

    // A name box: characters above 127 never arrive as "?", whatever the road.
    auto* name = Child<QLineEdit>(d, "Text1_2");
    ClickOn(d, name);
    QTRY_COMPARE(FocusName(), QString("Text1_2"));
    DeleteKey(d);
    QCOMPARE(name->text(), QString());
    QApplication::clipboard()->setText("éA", QClipboard::Selection);
    ClickOn(d, name, Qt::MiddleButton);
    Dropped(name, "é");
    Committed(name, "é");
    QCOMPARE(name->text(), QString());
    Committed(name, "éK");
    QCOMPARE(name->text(), QString("K"));
    QCOMPARE(FocusName(), QString("Text1_3"));  // as a typed character moves on
    ClickOn(d, Child<QWidget>(d, "CommandOK"));
  });
  const ChannelRecord* c = w.ws.channels.Find(8);
  QCOMPARE(c->RxFreq.Clean(), std::string("014500000"));
  QCOMPARE(c->Name.Clean(), std::string("KB"));
}

// The caption shows the channel as the grid numbers it: from 0, on the KV-520 from 1.
void TestChannelEditXcb::captionNumbersAsTheGrid() {
  for (int band : {3, 16}) {
    for (int16_t language : {kLanguageEnglish, kLanguageChinese}) {
      WorldOptions o;
      o.language = language;
      UiWorld w(o);
      SetBandText(w.ws.app, BandTextOfCode(band));
      w.ws.channels.AppendChannel(MakeChannel(198, "014500000", 2, "000060000"));
      const QString label =
          w.main().gridModel()->headerData(197, Qt::Vertical, Qt::DisplayRole).toString();
      QCOMPARE(label, QString(band == 16 ? "198" : "197"));
      Edit(w, 198, [&](QDialog& d) {
        QVERIFY2(d.windowTitle().endsWith(" CH--" + label), qPrintable(d.windowTitle()));
        Key(d, Qt::Key_Escape);
      });
    }
  }
}

QTEST_MAIN(TestChannelEditXcb)
#include "test_channel_edit_xcb.moc"
