// The channel edit dialog as a user drives it: typing frequencies, storing, deleting by
// clearing, walking with Previous and Next, the squelch offer and the scan and alert
// references. Opened from the main window's grid like the user opens it.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/DialogTestSteps.h"
#include "support/UiWorld.h"
#include "support/UserSteps.h"
#include "ui/channels/FrmCHEdit.h"
#include "ui/common/UiText.h"
#include "ui/main/ChannelGridModel.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// setCurrentIndex alone does not emit activated, which Qt sends only for a user's pick, so the
// signal is emitted by hand to run the dialog's handlers as a real choice would.
void Choose(QDialog& d, const char* combo, int index) {
  auto* c = Child<QComboBox>(d, combo);
  c->setCurrentIndex(index);
  emit c->activated(index);
}

// A real mouse click goes to the button, so disabled or hidden buttons do nothing, just as for the
// user.
void Click(QDialog& d, const char* button) {
  QTest::mouseClick(Child<QAbstractButton>(d, button), Qt::LeftButton);
  // The edit dialog stores on a zero-time timer once the click is through.
  if (auto* store = d.findChild<QTimer*>("Timerok")) QTRY_VERIFY(!store->isActive());
}

// Select all and Backspace empty the box. The text is then typed key by key, so the box's key
// rules and change handlers see ordinary typing. With an empty `text`, the box is simply left
// cleared.
void Retype(QDialog& d, const char* box, const QString& text) {
  auto* e = Child<QLineEdit>(d, box);
  e->setFocus();
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Backspace);
  QTest::keyClicks(e, text);
}

// A click on the box itself (a wide check box is not hit at its centre).
void Tick(QDialog& d, const char* name) {
  // The point is 8 pixels in from the left edge and half the box's height down.
  auto* c = Child<QCheckBox>(d, name);
  QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2));
}

// Reads each item's data rather than its text, in list order, so tests compare the mode numbers on
// offer, not their labels.
QList<int> SquelchModes(QDialog& d) {
  auto* c = Child<QComboBox>(d, "Combo1_9");
  QList<int> modes;
  for (int i = 0; i < c->count(); ++i) modes << c->itemData(i).toInt();
  return modes;
}

// Opens the dialog on `row` and runs `script` in it.
void Edit(UiWorld& w, int row, const std::function<void(QDialog&)>& script) {
  // The main window must be showing with the row selected (column 1, the receive frequency) before
  // the menu entry acts on that cell.
  frmMain& m = w.main();
  m.show();
  m.SetCurrentCell(row, 1);
  // The script is registered before the menu entry is chosen, so it is ready to run in the dialog
  // that the menu opens.
  w.OnDialog(script);
  QVERIFY(ChooseMenuEntry(m, "mnuEditCH"));
}

}  // namespace

// QTest runs each private slot as one test. A slot ending in _data supplies the rows for the slot
// of the same name.
class TestChannelEdit : public QObject {
  Q_OBJECT
 private slots:
  void emptyRowWaitsForReceiveFrequency();
  void typedTransmitFrequencyGivesShiftAndOffset_data();
  void typedTransmitFrequencyGivesShiftAndOffset();
  void emptyTransmitBoxIsSimplex();
  void clearingTheReceiveFrequencyDeletes();
  void callAndVfoCannotBeEmptied();
  void previousAndNextWalkAndStore();
  void squelchOffer();
  void fieldsRoundTrip();
  void referencesFollowDeletedChannels();
  void keyRules();
};

// Row 10 holds no channel. Its caption ends in CH--9, one below the row number. Every field but
// the receive box stays disabled until the first receive digit is typed. Cancel must leave no
// channel behind and show no prompt.
void TestChannelEdit::emptyRowWaitsForReceiveFrequency() {
  UiWorld w;
  Edit(w, 10, [](QDialog& d) {
    QVERIFY(d.windowTitle().endsWith(" CH--9"));
    QCOMPARE(Child<QLineEdit>(d, "Text1_0")->text(), QString());
    QVERIFY(Child<QLineEdit>(d, "Text1_0")->isEnabled());
    for (const char* name : {"Text1_10", "Text1_2", "Combo1_0", "Combo2", "Check1", "Text2"})
      QVERIFY2(!Child<QWidget>(d, name)->isEnabled(), name);
    QTest::keyClicks(Child<QLineEdit>(d, "Text1_0"), "1");
    for (const char* name : {"Text1_10", "Text1_2", "Combo1_0", "Combo2", "Check1", "Text2"})
      QVERIFY2(Child<QWidget>(d, name)->isEnabled(), name);
    Click(d, "CommandCancel");
  });
  QVERIFY(!w.ws.channels.ChannelExists(10));
  QVERIFY(w.prompts.shown.empty());
}

// Stored frequencies are nine-digit strings with five decimals, so 145 is "014500000" and 0.6 is
// "000060000". Example: receive 145 with transmit 144.4 is 0.6 below, which gives shift 1 (minus)
// and offset 000060000. A transmit of 145.6 gives shift 2 (plus). An equal transmit gives shift 0
// and a zero offset.
void TestChannelEdit::typedTransmitFrequencyGivesShiftAndOffset_data() {
  QTest::addColumn<QString>("tx");
  QTest::addColumn<int>("shift");
  QTest::addColumn<QString>("offset");
  QTest::addColumn<QString>("gridTx");
  QTest::newRow("minus") << "144.4" << 1 << "000060000"
                         << "144.40000";
  QTest::newRow("plus") << "145.6" << 2 << "000060000"
                        << "145.60000";
  QTest::newRow("equal") << "145.00000" << 0 << "000000000"
                         << "145.00000";
}

void TestChannelEdit::typedTransmitFrequencyGivesShiftAndOffset() {
  QFETCH(QString, tx);
  QFETCH(int, shift);
  QFETCH(QString, offset);
  QFETCH(QString, gridTx);
  UiWorld w;
  Edit(w, 10, [&](QDialog& d) {
    // The receive box is empty on this row, so the typed "145" is its whole text. Only then do the
    // other boxes accept input.
    QTest::keyClicks(Child<QLineEdit>(d, "Text1_0"), "145");
    Retype(d, "Text1_10", tx);
    Click(d, "CommandOK");
    QCOMPARE(d.result(), int(QDialog::Accepted));
  });
  const ChannelRecord* c = w.ws.channels.Find(10);
  QVERIFY(c);
  QCOMPARE(c->RxFreq.Clean(), std::string("014500000"));
  QCOMPARE(c->Shift, int16_t(shift));
  QCOMPARE(QString::fromStdString(c->Offset.Clean()), offset);
  QCOMPARE(c->InUse, int16_t(1));
  // A channel created by the dialog starts with an all-zero five-digit PTT-ID code.
  QCOMPARE(c->PttIdCode.Clean(), std::string("00000"));
  QCOMPARE(w.main().gridModel()->CellText(10, 1), QString("145.00000"));
  QCOMPARE(w.main().gridModel()->CellText(10, 2), gridTx);
  QVERIFY(w.prompts.shown.empty());
}

void TestChannelEdit::emptyTransmitBoxIsSimplex() {
  UiWorld w;
  // The third and fourth arguments give a plus shift of 0.6, so the transmit box opens at
  // 145.60000.
  w.ws.channels.AppendChannel(MakeChannel(20, "014500000", 2, "000060000"));
  Edit(w, 20, [&](QDialog& d) {
    // The transmit box follows the receive box with the shift kept. Example: 145.0125 + 0.6 =
    // 145.6125.
    Retype(d, "Text1_0", "145.0125");
    QCOMPARE(Child<QLineEdit>(d, "Text1_10")->text(), QString("145.61250"));  // followed
    // Emptying the transmit box sets the shift list to index 0. The channel is then stored
    // simplex, with a zero offset, and the grid's transmit cell shows the receive frequency.
    Retype(d, "Text1_10", "");
    QCOMPARE(Child<QComboBox>(d, "Combo2")->currentIndex(), 0);
    Click(d, "CommandOK");
  });
  QVERIFY(w.prompts.shown.empty());
  const ChannelRecord* c = w.ws.channels.Find(20);
  QVERIFY(c);
  QCOMPARE(c->RxFreq.Clean(), std::string("014501250"));
  QCOMPARE(c->Shift, int16_t(0));
  QCOMPARE(c->Offset.Clean(), std::string("000000000"));
  QCOMPARE(w.main().gridModel()->CellText(20, 2), QString("145.01250"));
}

void TestChannelEdit::clearingTheReceiveFrequencyDeletes() {
  UiWorld w;
  w.ws.channels.AppendChannel(MakeChannel(5, "014500000"));
  Edit(w, 5, [&](QDialog& d) {
    QCOMPARE(Child<QLineEdit>(d, "Text1_0")->text(), QString("145.00000"));
    Retype(d, "Text1_0", "");
    // Once the receive box is empty, the other fields are disabled again, as on an empty row.
    QVERIFY(!Child<QWidget>(d, "Combo1_0")->isEnabled());
    Click(d, "CommandOK");
    QCOMPARE(d.result(), int(QDialog::Accepted));
  });
  QVERIFY(!w.ws.channels.ChannelExists(5));
  QCOMPARE(w.main().gridModel()->CellText(5, 1), QString());
}

// Each pass builds a new world, so CALL and VFO exist and the record taken before the dialog is
// untouched by the other pass.
void TestChannelEdit::callAndVfoCannotBeEmptied() {
  for (int n : {kChannelVfo, kChannelCall}) {
    UiWorld w;
    const ChannelRecord before = *w.ws.channels.Find(n);
    Edit(w, n, [&](QDialog& d) {
      // The name of CALL and VFO is not edited; scan skip only on CALL.
      QVERIFY(!Child<QWidget>(d, "Text1_2")->isEnabled());
      QCOMPARE(Child<QWidget>(d, "Check6")->isEnabled(), n == kChannelCall);
      Retype(d, "Text1_0", "");
      Click(d, "CommandOK");
      // The empty receive frequency is refused. The dialog stays open and unaccepted on the same
      // channel after the prompt, and only Cancel closes it.
      QVERIFY(d.isVisible());
      QCOMPARE(d.result(), int(QDialog::Rejected));
      QCOMPARE(static_cast<FrmCHEdit&>(d).Channel(), n);
      Click(d, "CommandCancel");
    });
    QVERIFY(w.prompts.Saw(n == kChannelVfo ? "VFO can't be null!" : "CALL can't be null!"));
    QCOMPARE(*w.ws.channels.Find(n), before);
  }
}

void TestChannelEdit::previousAndNextWalkAndStore() {
  UiWorld w;
  w.ws.channels.AppendChannel(MakeChannel(1, "014500000"));
  Edit(w, 1, [&](QDialog& d) {
    // On row 1, Previous is disabled and Next is enabled.
    QVERIFY(!Child<QWidget>(d, "Command1")->isEnabled());
    QVERIFY(Child<QWidget>(d, "Command2")->isEnabled());
    Click(d, "CommandCancel");
  });
  Edit(w, kChannelCall, [&](QDialog& d) {
    // Next stores CALL before moving on. The two typed digits are kept as "12000", padded with
    // zeros on the right to five digits.
    Retype(d, "Text2", "12");
    Click(d, "Command2");
    auto& e = static_cast<FrmCHEdit&>(d);
    QCOMPARE(e.Channel(), int(kChannelVfo));
    QVERIFY(d.windowTitle().endsWith(" CH--203"));
    QVERIFY(!Child<QWidget>(d, "Command2")->isEnabled());
    // Previous stores VFO and goes back to CALL, which now shows what was stored.
    Click(d, "Command1");
    QCOMPARE(e.Channel(), int(kChannelCall));
    QCOMPARE(Child<QLineEdit>(d, "Text2")->text(), QString("12000"));
    // Cancel keeps what the walk stored.
    Click(d, "CommandCancel");
  });
  QCOMPARE(w.ws.channels.Find(kChannelCall)->PttIdCode.Clean(), std::string("12000"));
  // After the walk and Cancel, the application remembers CALL as the channel last edited.
  QCOMPARE(w.ws.app.CurrentEditChannel, int16_t(kChannelCall));
}

void TestChannelEdit::squelchOffer() {
  WorldOptions o;
  // Without the DTMF feature the signalling list would not offer DTMF, and modes 3 and 4 would
  // never appear.
  o.features.DtmfFeature = 1;
  UiWorld w(o);
  w.ws.channels.AppendChannel(MakeChannel(3, "014500000"));
  Edit(w, 3, [&](QDialog& d) {
    QCOMPARE(SquelchModes(d), QList<int>({0}));
    Tick(d, "Check4_0");  // reverse
    QVERIFY(Child<QCheckBox>(d, "Check4_0")->isChecked());
    Choose(d, "Combo1_10", 1);  // setting B: CTCSS
    QVERIFY(Child<QWidget>(d, "Combo3_1")->isVisible());
    QCOMPARE(SquelchModes(d), QList<int>({0, 1}));
    Choose(d, "Combo1_4", 1);  // DTMF
    QCOMPARE(Child<QComboBox>(d, "Combo1_4")->currentText(), QString("DTMF"));
    QVERIFY(Child<QWidget>(d, "Combo4_0")->isVisible());
    QCOMPARE(SquelchModes(d), QList<int>({0, 1, 2, 3, 4}));
    // Index 4 is mode 4 here, because the list then holds 0 to 4.
    Choose(d, "Combo1_9", 4);
    // Talkaround clears reverse; setting A is none: modes 0 and 2, mode 4 no longer offered.
    Tick(d, "Check4_1");
    QVERIFY(!Child<QCheckBox>(d, "Check4_0")->isChecked());
    QCOMPARE(SquelchModes(d), QList<int>({0, 2}));
    QCOMPARE(Child<QComboBox>(d, "Combo1_9")->currentData().toInt(), 0);
    // In the list {0, 2}, index 1 is mode 2. When the list grows back to {0, 1, 2, 3, 4}, the
    // choice is kept by its data, so mode 2 stays selected, now at index 2.
    Choose(d, "Combo1_9", 1);
    // DCS for setting A shows its list and a cleared inverted box.
    Choose(d, "Combo1_5", 2);
    QVERIFY(Child<QWidget>(d, "Combo3_2")->isVisible());
    QVERIFY(Child<QWidget>(d, "Check2_0")->isVisible());
    QCOMPARE(SquelchModes(d), QList<int>({0, 1, 2, 3, 4}));
    QCOMPARE(Child<QComboBox>(d, "Combo1_9")->currentData().toInt(), 2);  // kept
    Click(d, "CommandOK");
  });
  const ChannelRecord* c = w.ws.channels.Find(3);
  QCOMPARE(c->Signalling, int16_t(1));
  QCOMPARE(c->SquelchMode, int16_t(2));
  QCOMPARE(c->ToneAType, int16_t(2));
  QCOMPARE(c->ToneBType, int16_t(1));
  QCOMPARE(c->Talkaround, int16_t(1));
  QCOMPARE(c->Reverse, int16_t(0));
}

// Each field is shown and stored back. AdditionalDisplay 4 shows at index 3 and returns as 4. The
// two-letter name is split over one-character boxes. The DCS list shows a text different from the
// stored 300, yet 300 comes back. RawByte27 and ListFlag have no control and must survive
// untouched.
void TestChannelEdit::fieldsRoundTrip() {
  UiWorld w;
  ChannelRecord c = MakeChannel(7, "014500000", 2, "000060000");
  c.AdditionalDisplay = 4;
  c.Power = 3;
  c.Name = "AB";
  c.ToneBType = 2;
  c.ToneBDcs = 300;
  c.ToneBInverted = 1;
  c.ToneACtcss = 33;  // hidden list (type none): stored back unchanged
  c.Signalling = 2;   // two-tone not offered: shown as none
  c.RawByte27 = 99;
  c.ListFlag = 1;
  w.ws.channels.AppendChannel(c);
  Edit(w, 7, [&](QDialog& d) {
    QCOMPARE(Child<QComboBox>(d, "Combo1_12")->currentIndex(), 3);
    QCOMPARE(Child<QComboBox>(d, "Combo1_2")->currentIndex(), 2);
    QCOMPARE(Child<QLineEdit>(d, "Text1_10")->text(), QString("145.60000"));
    QCOMPARE(Child<QLineEdit>(d, "Text1_1")->text(), QString("0.60000"));
    QCOMPARE(Child<QLineEdit>(d, "Text1_2")->text(), QString("A"));
    QCOMPARE(Child<QLineEdit>(d, "Text1_3")->text(), QString("B"));
    QCOMPARE(Child<QLineEdit>(d, "Text1_4")->text(), QString());
    QVERIFY(Child<QWidget>(d, "Combo3_3")->isVisible());
    QCOMPARE(Child<QComboBox>(d, "Combo3_3")->currentText(), QString("454"));
    QVERIFY(Child<QCheckBox>(d, "Check2_1")->isChecked());
    QCOMPARE(Child<QComboBox>(d, "Combo1_4")->currentIndex(), 0);
    QVERIFY(!Child<QWidget>(d, "Check3")->isVisible());
    QVERIFY(!Child<QWidget>(d, "Combo1_7")->isVisible());  // no DTMF feature
    Click(d, "CommandOK");
  });
  const ChannelRecord* s = w.ws.channels.Find(7);
  QCOMPARE(s->AdditionalDisplay, int16_t(4));
  // Power 3 is shown at index 2 and stored back as 2.
  QCOMPARE(s->Power, int16_t(2));
  QCOMPARE(s->Name.Clean(), std::string("AB"));
  QCOMPARE(s->Shift, int16_t(2));
  QCOMPARE(s->Offset.Clean(), std::string("000060000"));
  QCOMPARE(s->ToneBDcs, int16_t(300));
  QCOMPARE(s->ToneBInverted, int16_t(1));
  QCOMPARE(s->ToneACtcss, int16_t(33));
  QCOMPARE(s->Signalling, int16_t(0));
  QCOMPARE(s->RawByte27, int16_t(99));
  QCOMPARE(s->ListFlag, int16_t(1));
}

void TestChannelEdit::referencesFollowDeletedChannels() {
  UiWorld w;
  // Append order is the list order: 2, 10, 30, 15.
  for (int n : {2, 10, 30, 15}) w.ws.channels.AppendChannel(MakeChannel(n, "014500000"));
  w.ws.settings.Scan.PriorityChannel1 = 10;
  w.ws.settings.Scan.PriorityChannel2 = 0;
  // The emergency channel is stored one below the channel number, so 9 means channel 10 and 14
  // means channel 15.
  w.ws.settings.Alert.EmergencyChannel = 9;  // channel 10
  Edit(w, 10, [&](QDialog& d) {
    Retype(d, "Text1_0", "");
    Click(d, "CommandOK");
  });
  QVERIFY(!w.ws.channels.ChannelExists(10));
  // The last ordinary channel in list order is 15.
  QCOMPARE(w.ws.settings.Scan.PriorityChannel1, uint8_t(15));
  // A zero priority channel does not refer to the deleted channel and stays zero.
  QCOMPARE(w.ws.settings.Scan.PriorityChannel2, uint8_t(0));
  QCOMPARE(w.ws.settings.Alert.EmergencyChannel, uint8_t(14));
}

void TestChannelEdit::keyRules() {
  UiWorld w;
  w.ws.channels.AppendChannel(MakeChannel(6, "014500000"));
  Edit(w, 6, [&](QDialog& d) {
    auto* rx = Child<QLineEdit>(d, "Text1_0");
    rx->setFocus();
    rx->selectAll();
    // Letters, the minus sign and other keys are dropped, so only digits and the point are kept:
    // "14a6-.5x" gives "146.5".
    QTest::keyClicks(rx, "14a6-.5x");
    QCOMPARE(rx->text(), QString("146.5"));
    // Paste is ignored.
    rx->selectAll();
    rx->copy();
    QTest::keyClick(rx, Qt::Key_End);
    QTest::keyClick(rx, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(rx->text(), QString("146.5"));
    // Name boxes: one character each, the focus moves on; "\" and "~" are refused.
    auto* first = Child<QLineEdit>(d, "Text1_2");
    first->setFocus();
    first->clear();
    QTest::keyClick(first, '~');
    QCOMPARE(first->text(), QString());
    QTest::keyClick(first, 'Q');
    QCOMPARE(first->text(), QString("Q"));
    QVERIFY(Child<QLineEdit>(d, "Text1_3")->hasFocus());
    // The PTT-ID code takes digits only; Enter moves on.
    auto* code = Child<QLineEdit>(d, "Text2");
    code->setFocus();
    code->clear();
    QTest::keyClicks(code, "1a2");
    QCOMPARE(code->text(), QString("12"));
    QTest::keyClick(code, Qt::Key_Return);
    // Return moves the focus on without accepting the dialog.
    QVERIFY(!code->hasFocus());
    QVERIFY(d.isVisible());
    QCOMPARE(rx->contextMenuPolicy(), Qt::NoContextMenu);
    Click(d, "CommandCancel");
  });
  // The keys typed above changed only the boxes. Cancel leaves the stored receive frequency as it
  // was.
  QCOMPARE(w.ws.channels.Find(6)->RxFreq.Clean(), std::string("014500000"));
}

// QTEST_MAIN creates the application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestChannelEdit)
#include "test_channel_edit.moc"
