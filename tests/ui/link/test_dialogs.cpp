// The small windows: file and programming passwords, the serial port dialog, the radio
// information window, the progress window; and the file commands and the initialisation
// command of the main window.
#include <grp.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/app/BandTable.h"
#include "core/app/SetupFile.h"
#include "core/image/RadioInfo.h"
#include "platform/SerialLink.h"
#include "support/UiWorld.h"
#include "support/UserSteps.h"
#include "ui/common/QtPrompts.h"
#include "ui/common/UiText.h"
#include "ui/files/Frm_File_Password.h"
#include "ui/link/FrmComSet.h"
#include "ui/link/FrmEMG.h"
#include "ui/link/FrmPassWord.h"
#include "ui/link/FrmProgress.h"
#include "ui/main/ChannelGridModel.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// Looks up a child control by object name and stops the whole test run with qFatal when it is
// missing, so callers never get a null pointer back and a renamed control ends every later test
// too.
template <class T>
T* Get(QWidget& d, const char* name) {
  T* w = d.findChild<T*>(name);
  if (!w) qFatal("no control %s", name);
  return w;
}

// Returns the item texts in list order; the port tests compare this with the order of the ports
// UiWorld offers.
QStringList Entries(QComboBox* c) {
  QStringList l;
  for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
  return l;
}

}  // namespace

// Each slot builds its own UiWorld, so settings, ports and prompts set in one test do not carry
// into the next.
class TestDialogs : public QObject {
  Q_OBJECT
 private slots:
  void filePasswordKeyFilter();
  void filePasswordThroughQtPrompts();
  void programPasswordCommand();
  void portDialog();
  void portDialogEmptyList();
  void portDialogEnterAndLongPaths();
  void radioInformationWindow();
  void progressWindow();
  void newAndInitialisation();
  void permissionHintNamesOnlyASerialGroup();
};

// The file password box upper-cases letters, drops characters that are not letters or digits, and
// holds at most ten characters.
void TestDialogs::filePasswordKeyFilter() {
  UiWorld w;
  Frm_File_Password d(w.ws.lang, std::string(w.ws.lang.BuiltIn().FilePasswordSetTitle), "OLD");
  d.show();
  QCOMPARE(d.windowTitle(), Q(w.ws.lang.BuiltIn().FilePasswordSetTitle));
  QCOMPARE(Get<QLabel>(d, "Label1")->text(), Q(w.ws.lang.BuiltIn().FilePasswordTitle));
  QCOMPARE(Get<QLabel>(d, "Label1")->alignment() & Qt::AlignRight, Qt::AlignRight);
  auto* box = Get<QLineEdit>(d, "Text1");
  QCOMPARE(box->text(), QString("OLD"));
  QCOMPARE(box->echoMode(), QLineEdit::Normal);
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, "ab-1 z9");
  // "ab-1 z9" loses the hyphen and the space: seven keys leave five characters.
  QCOMPARE(box->text(), QString("AB1Z9"));
  QTest::keyClicks(box, "ABCDEFGHIJ");
  // After the five characters, only the first five of the ten letters fit, so the text stops at
  // ten.
  QCOMPARE(box->text().size(), 10);
  // Until OK is pressed, the dialog counts as cancelled.
  QVERIFY(d.DialogCancelled());
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::mouseClick(Get<QPushButton>(d, "CommandOK"), Qt::LeftButton);
  QVERIFY(!d.DialogCancelled());
  // An empty box is still accepted and gives an empty password.
  QCOMPARE(d.Password(), std::string());
}

void TestDialogs::filePasswordThroughQtPrompts() {
  UiWorld w;
  QtPrompts prompts(w.ws.lang, nullptr);
  // The runner replaces the modal run: it drives the dialog itself and returns its result, so
  // FilePassword comes back without a user.
  prompts.runner = [](QDialog& d) {
    d.show();
    QTest::keyClicks(Get<QLineEdit>(d, "Text1"), "x7");
    QTest::mouseClick(Get<QPushButton>(d, "CommandOK"), Qt::LeftButton);
    return d.result();
  };
  // "x7" goes in after the starting "A" and is upper-cased, giving "AX7".
  QCOMPARE(prompts.FilePassword("File Password Set", "A"), std::optional<std::string>("AX7"));
  prompts.runner = [](QDialog& d) {
    d.show();
    QTest::mouseClick(Get<QPushButton>(d, "CommandCancel"), Qt::LeftButton);
    return d.result();
  };
  // Cancel gives no value at all, not an empty string.
  QCOMPARE(prompts.FilePassword("File Password Set", "A"), std::nullopt);
  // Only the part before '|' is kept as the Qt filter text.
  QCOMPARE(QtFileFilter("Data File (*.dat)|*.dat"), QString("Data File (*.dat)"));
}

void TestDialogs::programPasswordCommand() {
  UiWorld w;
  w.ws.app.ProgramPassWord = "12";
  frmMain& m = w.main();
  // Set before the menu command, so the handler drives the dialog that the command opens.
  w.OnDialog([&](QDialog& d) {
    QCOMPARE(d.windowTitle(), Q(w.ws.lang.GetLangText(3100)));
    auto* box = Get<QLineEdit>(d, "Text1");
    QCOMPARE(box->echoMode(), QLineEdit::Password);
    QCOMPARE(box->text(), QString("12"));
    box->setFocus();
    box->selectAll();
    // Unlike the file password, the text keeps its case: of "ab345" only "ab34" fits.
    QTest::keyClicks(box, "ab345");  // at most four characters
    QTest::mouseClick(Get<QPushButton>(d, "CommandOK"), Qt::LeftButton);
  });
  QVERIFY(ChooseMenuEntry(m, "MnuProPassWord"));
  // OK stores the password both in memory and in the setup file.
  QCOMPARE(w.ws.app.ProgramPassWord, std::string("ab34"));
  QCOMPARE(ReadSetupValue(w.ws.app, "ProgramPassWord"), std::string("ab34"));
  // Cancel changes nothing.
  w.OnDialog([&](QDialog& d) {
    QTest::keyClicks(Get<QLineEdit>(d, "Text1"), "9");
    QTest::mouseClick(Get<QPushButton>(d, "CommandCancel"), Qt::LeftButton);
  });
  QVERIFY(ChooseMenuEntry(m, "MnuProPassWord"));
  QCOMPARE(w.ws.app.ProgramPassWord, std::string("ab34"));
}

void TestDialogs::portDialog() {
  UiWorld w;
  // Two ports listed, the stored one second: the dialog opens on it, not on the first.
  w.ports.ports = {{"ttyS2", "serial"}, {"ttyUSB0", "adapter"}};
  w.ws.app.ComPort = "ttyUSB0";
  {
    FrmComSet d(w.ws, w.ports);
    auto* list = Get<QComboBox>(d, "Combo1");
    QCOMPARE(Entries(list), QStringList({"ttyS2", "ttyUSB0"}));
    QCOMPARE(list->currentText(), QString("ttyUSB0"));
    // The chosen port stays chosen over refreshes; when it goes, the first is chosen.
    list->setCurrentIndex(0);
    // Refreshing with a port added keeps the user's choice at index 0.
    w.ports.ports.push_back({"ttyUSB1", ""});
    d.RefreshPorts();
    QCOMPARE(Entries(list), QStringList({"ttyS2", "ttyUSB0", "ttyUSB1"}));
    QCOMPARE(list->currentText(), QString("ttyS2"));
    list->setCurrentIndex(2);
    // The chosen ttyUSB1 disappears, so the refresh falls back to the first entry, ttyS2.
    w.ports.ports.pop_back();
    d.RefreshPorts();
    QCOMPARE(list->currentText(), QString("ttyS2"));
    list->setCurrentIndex(1);
    QTest::mouseClick(Get<QPushButton>(d, "CommandOK"), Qt::LeftButton);
    // OK stores the chosen port in memory and under "comPort" in the setup file.
    QCOMPARE(w.ws.app.ComPort, std::string("ttyUSB0"));
    QCOMPARE(ReadSetupValue(w.ws.app, "comPort"), std::string("ttyUSB0"));
  }
  {
    // A stored port the system does not list opens on the first entry; a typed device path is
    // taken as it stands.
    w.ws.app.ComPort = "ttyACM9";
    FrmComSet d(w.ws, w.ports);
    auto* list = Get<QComboBox>(d, "Combo1");
    QCOMPARE(list->currentText(), QString("ttyS2"));
    // The box is editable; the typed text is what OK takes.
    list->setEditText("/dev/pts/7");
    QTest::mouseClick(Get<QPushButton>(d, "CommandOK"), Qt::LeftButton);
    QCOMPARE(w.ws.app.ComPort, std::string("/dev/pts/7"));
  }
  {
    // That path stays offered the next time although the system does not list it.
    FrmComSet d(w.ws, w.ports);
    // The remembered path is shown although the system port list lacks it; Cancel then leaves it
    // stored.
    QCOMPARE(Get<QComboBox>(d, "Combo1")->currentText(), QString("/dev/pts/7"));
    QTest::mouseClick(Get<QPushButton>(d, "CommandCancel"), Qt::LeftButton);
    QCOMPARE(w.ws.app.ComPort, std::string("/dev/pts/7"));
  }
}

void TestDialogs::portDialogEmptyList() {
  UiWorld w;
  w.ws.app.ComPort = "ttyS0";
  WriteSetupValue(w.ws.app, "comPort", "ttyS0");
  FrmComSet d(w.ws, w.ports);
  // With no ports listed, nothing is chosen.
  QCOMPARE(Get<QComboBox>(d, "Combo1")->currentIndex(), -1);
  QTest::mouseClick(Get<QPushButton>(d, "CommandOK"), Qt::LeftButton);
  // OK with nothing chosen clears the port in memory.
  QCOMPARE(w.ws.app.ComPort, std::string());
  QCOMPARE(ReadSetupValue(w.ws.app, "comPort"), std::string("ttyS0"));  // nothing stored
}

// Typing a device path and Enter: the focus goes to OK, Enter there accepts. The box shows a
// long /dev/serial/by-id/... path whole, and what was typed stays offered over refreshes.
void TestDialogs::portDialogEnterAndLongPaths() {
  UiWorld w;
  w.ports.ports = {{"ttyS0", ""}};
  w.ws.app.ComPort = "ttyS0";
  const QString path = "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00";
  FrmComSet d(w.ws, w.ports);
  d.show();
  d.activateWindow();
  // The focus checks below only hold once the window is really active.
  QVERIFY(QTest::qWaitForWindowActive(&d));
  auto* list = Get<QComboBox>(d, "Combo1");
  QLineEdit* edit = list->lineEdit();
  QVERIFY(edit);
  // A click in the box's line edit gives it the focus, as a user's click does.
  QTest::mouseClick(edit, Qt::LeftButton);
  QVERIFY(edit->hasFocus());
  edit->selectAll();
  QTest::keyClicks(edit, path);
  QCOMPARE(edit->text(), path);
  // The edit must be at least as wide as the typed path's drawn length; on failure the message
  // gives the width it had.
  QVERIFY2(edit->width() >= edit->fontMetrics().horizontalAdvance(path),
           qPrintable(QString::number(edit->width())));
  // A refresh while it is typed keeps it; so does one after the focus has left.
  d.RefreshPorts();
  QCOMPARE(list->currentText(), path);
  // The first Return moves the focus to OK instead of accepting, so the dialog stays open.
  QTest::keyClick(edit, Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), Get<QPushButton>(d, "CommandOK"));
  QVERIFY(d.isVisible());
  d.RefreshPorts();
  QCOMPARE(list->currentText(), path);
  // The second Return lands on the focused OK and accepts.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QVERIFY(!d.isVisible());
  QCOMPARE(d.result(), int(QDialog::Accepted));
  QCOMPARE(w.ws.app.ComPort, path.toStdString());
  QCOMPARE(ReadSetupValue(w.ws.app, "comPort"), path.toStdString());
}

void TestDialogs::radioInformationWindow() {
  // The same window is checked in language 1 and language 2, the expected texts being English and
  // Chinese.
  for (int language : {1, 2}) {
    WorldOptions o;
    o.language = static_cast<int16_t>(language);
    UiWorld w(o);
    RadioInfo info;
    ResetRadioInfo(info);
    info.AreaCode = "12";
    info.SerialNumber = "ABCDEFGHIJKLMNOP";
    info.MaintenanceDescription = "fixed the knob";
    // 0x30 is 48, the code whose band text the band box must show.
    FrmEMG d(w.ws.lang, info, 0x30);
    QCOMPARE(d.windowTitle(), language == 1 ? QString("Embedded Message") : QString("嵌入信息"));
    QCOMPARE(Get<QLabel>(d, "LabelSerial")->text(),
             language == 1 ? QString("Serial Number") : QString("序列号"));
    QCOMPARE(Get<QGroupBox>(d, "FrameDealer")->title(),
             language == 1 ? QString("Dealer Information") : QString("经销商信息"));
    QCOMPARE(Get<QPushButton>(d, "CommandClose")->text(), Q(w.ws.lang.BuiltIn().CloseCaption));
    QCOMPARE(Get<QLineEdit>(d, "TextArea")->text(), QString("12"));
    QCOMPARE(Get<QLineEdit>(d, "TextSerial")->text(), QString("ABCDEFGHIJKLMNOP"));
    QCOMPARE(Get<QLineEdit>(d, "TextVersion")->text(), QString("V1.00"));
    QCOMPARE(Get<QComboBox>(d, "ComboBand")->currentText(), Q(BandTextOfCode(48)));
    QCOMPARE(Get<QComboBox>(d, "ComboModel")->currentText(), QString("KV-540"));
    QVERIFY(Get<QLineEdit>(d, "TextSerial")->isReadOnly());
  }
  UiWorld w;
  RadioInfo info;
  // A RadioInfo never reset still shows the band passed in: 0x11 is 17.
  FrmEMG d(w.ws.lang, info, 0x11);
  QCOMPARE(Get<QComboBox>(d, "ComboBand")->currentText(), Q(BandTextOfCode(17)));
}

void TestDialogs::progressWindow() {
  UiWorld w;
  FrmProgress p(w.ws.lang, w.ws.lang.BuiltIn().ReadTitle);
  QCOMPARE(p.windowTitle(), QString("Read data from radio"));
  QCOMPARE(p.PercentText(), QString("0%"));
  // A value in range is taken and the percent text follows it.
  QVERIFY(p.SetProgressValue(37));
  QCOMPARE(p.PercentText(), QString("37%"));
  QCOMPARE(p.Value(), 37);
  // 101 is refused: the call returns false and the value stays 37.
  QVERIFY(!p.SetProgressValue(101));
  QCOMPARE(p.Value(), 37);
  QVERIFY(p.isModal());
  // Cancel and Escape ask the link to stop; only the link closes the window.
  p.show();
  int asked = 0;
  connect(&p, &FrmProgress::cancelRequested, [&] { ++asked; });
  auto* cancel = Get<QPushButton>(p, "CommandCancel");
  QCOMPARE(cancel->text(), Q(w.ws.lang.GetLangText(102)));
  // Cancel only asks the link to stop: one request, the window stays open, and the button is
  // disabled against a second click.
  QTest::mouseClick(cancel, Qt::LeftButton);
  QCOMPARE(asked, 1);
  QVERIFY(p.isVisible());
  QVERIFY(!cancel->isEnabled());  // asked once; Escape still ends it at once
  QTest::keyClick(&p, Qt::Key_Escape);
  QCOMPARE(asked, 2);
  QVERIFY(p.isVisible());
  // Only CloseByLink hides the window.
  p.CloseByLink();
  QVERIFY(!p.isVisible());
  // A second window sharing the counter: Escape alone raises it to 3.
  FrmProgress escape(w.ws.lang, w.ws.lang.BuiltIn().WriteTitle);
  escape.show();
  connect(&escape, &FrmProgress::cancelRequested, [&] { ++asked; });
  QTest::keyClick(&escape, Qt::Key_Escape);
  QCOMPARE(asked, 3);
}

void TestDialogs::newAndInitialisation() {
  UiWorld w;
  frmMain& m = w.main();
  const BuiltInTexts& t = w.ws.lang.BuiltIn();
  // New asks AllDataCleared; Cancel there keeps the data.
  w.ws.channels.AppendChannel(MakeChannel(8, "014500000"));
  // Answers are taken in order: No for the first question, Cancel for the second, AllDataCleared,
  // so New stops and channel 8 stays.
  w.prompts.answers = {Answer::No, Answer::Cancel};
  QVERIFY(PressShortcut(m, "mnuFileNew"));
  QVERIFY(w.ws.channels.ChannelExists(8));
  QCOMPARE(w.prompts.shown.size(), size_t(2));
  QCOMPARE(w.prompts.shown[1].text, std::string(t.AllDataCleared));
  // The initialisation command asks only about the modified data.
  w.prompts.shown.clear();
  // Only one answer is queued, as the command asks only one question.
  w.prompts.answers = {Answer::No};
  QVERIFY(ChooseMenuEntry(m, "MnuSetInit"));
  QCOMPARE(w.prompts.shown.size(), size_t(1));
  QCOMPARE(w.prompts.shown[0].text, w.ws.lang.GetLangKeyText("MSG", "9001"));
  QVERIFY(!w.prompts.Saw(t.AllDataCleared));
  // The shipped default data of band 3 hold channel 8 on 153.725 MHz.
  QVERIFY(w.ws.channels.ChannelExists(8));
  // The stored digits "015372500" read as 15372500 / 100000 = 153.725, which the grid shows with
  // five decimals.
  QCOMPARE(w.ws.channels.Find(8)->RxFreq.Clean(), std::string("015372500"));
  QVERIFY(!w.ws.app.InitInProgress);
  QCOMPARE(m.gridModel()->CellText(8, 1), QString("153.72500"));
  // After initialisation the data count as unmodified.
  QVERIFY(!IsModified(w.ws));
}

// A port the user may not open: the hint names the group that owns the device only when users
// join that group for serial ports; a device owned by "root" (or any other group) is never a
// group to join.
void TestDialogs::permissionHintNamesOnlyASerialGroup() {
  // A plain file in a temporary folder stands as the device; only its group owner changes from
  // case to case.
  QTemporaryDir dir;
  const std::string device = U8(dir.path()) + "/ttyUSB9";
  QFile(Q(device)).open(QIODevice::WriteOnly);
  const struct {
    const char* group;
    bool named;
  } cases[] = {{"root", false},   {"dialout", true}, {"tty", true},
               {"plugdev", true}, {"uucp", true},    {"adm", false}};
  for (const auto& c : cases) {
    const group* g = ::getgrnam(c.group);
    // Groups the system lacks are skipped.
    if (!g) continue;  // not on this system
    QCOMPARE(::chown(device.c_str(), ::geteuid(), g->gr_gid), 0);
    const std::string text = PortOpenFailureText(device, QSerialPort::PermissionError,
                                                 QStringLiteral("Permission denied"));
    const std::string owned = std::string("the group \"") + c.group + "\" that owns the device";
    QVERIFY2((text.find(owned) != std::string::npos) == c.named, text.c_str());
    // The usermod line names the owning group when it is a serial group, and dialout otherwise.
    QVERIFY2(
        text.find("usermod -aG " + std::string(c.named ? c.group : "dialout")) != std::string::npos,
        text.c_str());
    // Everything from the first line break on must not mention an unnamed group such as root or
    // adm.
    const std::string hint = text.substr(text.find('\n'));
    if (!c.named) QVERIFY2(hint.find(c.group) == std::string::npos, text.c_str());
  }
}

// The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
