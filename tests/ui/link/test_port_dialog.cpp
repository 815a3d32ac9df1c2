// The serial port dialog as a user finds the radio with it: "Find radio" against simulated
// radios and a silent one (it asks, and nothing of the radio's memory is read or written), what
// the list says of a USB adapter, and a port chosen by its stable name kept as such.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/app/BandTable.h"
#include "core/app/SetupFile.h"
#include "frm_settings_helpers.h"
#include "support/DialogTestSteps.h"
#include "support/SimulatedRadio.h"
#include "support/UiWorld.h"
#include "ui/common/UiText.h"
#include "ui/link/FrmComSet.h"

using namespace kvx;
using namespace kvx::test;

namespace {

constexpr int kProbeWaitMs = 60000;  // only keeps a broken probe from hanging the test

// The frames a simulated radio saw that touch its memory.
QStringList MemoryFrames(const SimulatedRadio& radio) {
  QStringList out;
  for (const QString& line : radio.JournalLines())
    if (line.contains("frame=read") || line.contains("frame=write")) out << line;
  return out;
}

// Clicks "Find radio" on a list with ports and waits for the end; the dialog must come back at
// once and say it is busy meanwhile.
bool FindRadio(FrmComSet& d, const LanguageTable& lang) {
  QSignalSpy done(&d, &FrmComSet::probeFinished);
  auto* find = Child<QPushButton>(d, "CommandFind");
  QTest::mouseClick(find, Qt::LeftButton);
  // The click came back while the ports are asked: the window goes on answering.
  if (!d.Probing() || done.count() != 0 || find->isEnabled()) return false;
  if (Child<QLabel>(d, "LabelFound")->text() != Q(lang.GetLangText(9701))) return false;
  return done.wait(kProbeWaitMs) && find->isEnabled();
}

}  // namespace

class TestPortDialog : public QObject {
  Q_OBJECT
 private slots:
  void findRadioAmongSimulatedRadios();
  void findRadioWhenNoneAnswers();
  void usbPortDetails();
  void stablePathChosenAndKept();
};

// Two radios and a silent one: both radios are named, the silent port is not, the first radio's
// port is chosen (by its stable name: the simulator's link stands for one), and the radios saw
// no read or write frame.
void TestPortDialog::findRadioAmongSimulatedRadios() {
  QTemporaryDir links;
  const QString stable = links.filePath("usb-radio-a-if00");
  SimulatedRadio a, b, silent;
  QVERIFY(silent.Start({"--silent"}));
  QVERIFY(a.Start({"--band", "0x03", "--link", stable}));
  QVERIFY(b.Start({"--band", "0x11"}));
  UiWorld w;
  PortInfo first(a.path(), "radio a");
  first.stablePath = stable.toStdString();
  w.ports.ports = {{silent.path(), "silent"}, first, {b.path(), "radio b"}};
  w.ws.app.ComPort = silent.path();
  FrmComSet d(w.ws, w.ports);
  d.show();
  auto* list = Child<QComboBox>(d, "Combo1");
  QCOMPARE(list->currentText(), Q(silent.path()));
  QVERIFY(FindRadio(d, w.ws.lang));

  const QString expected =
      Q(w.ws.lang.GetLangText(9703)).arg(2) + "\n" +
      Q(w.ws.lang.GetLangText(9704))
          .arg(Q(a.path()), Q(DisplayModelName("KP-510", 0x03)), Q(BandTextOfCode(0x03)), "V100") +
      "\n" +
      Q(w.ws.lang.GetLangText(9704))
          .arg(Q(b.path()), Q(DisplayModelName("KP-510", 0x11)), Q(BandTextOfCode(0x11)), "V100");
  QCOMPARE(Child<QLabel>(d, "LabelFound")->text(), expected);
  QCOMPARE(list->currentText(), stable);
  for (const SimulatedRadio* radio : {&a, &b, &silent})
    QVERIFY2(MemoryFrames(*radio).isEmpty(), qPrintable(radio->JournalLines().join('\n')));
  // Each radio was asked once, the one behind the stable name too.
  QCOMPARE(a.JournalLines().filter("frame=ident").size(), 1);

  // With only one radio in the list, the line says that one; OK stores the port found.
  w.ports.ports = {{silent.path(), "silent"}, {b.path(), "radio b"}};
  FrmComSet one(w.ws, w.ports);
  QVERIFY(FindRadio(one, w.ws.lang));
  QCOMPARE(
      Child<QLabel>(one, "LabelFound")->text(),
      Q(w.ws.lang.GetLangText(9702))
          .arg(Q(b.path()), Q(DisplayModelName("KP-510", 0x11)), Q(BandTextOfCode(0x11)), "V100"));
  QTest::mouseClick(Child<QPushButton>(one, "CommandOK"), Qt::LeftButton);
  QCOMPARE(w.ws.app.ComPort, b.path());
  QCOMPARE(ReadSetupValue(w.ws.app, "comPort"), b.path());
}

// Nobody answers: a line says so (the port by name when there is one, else how many), with the
// ports that could not be opened; an empty list says there is nothing to ask. Cancel during a
// probe ends it and changes nothing.
void TestPortDialog::findRadioWhenNoneAnswers() {
  SimulatedRadio silent;
  QVERIFY(silent.Start({"--silent"}));
  UiWorld w;
  const std::string missing = w.folder() + "/no-such-port";
  w.ports.ports = {{silent.path(), ""}};
  w.ws.app.ComPort = silent.path();
  {
    FrmComSet d(w.ws, w.ports);
    QVERIFY(FindRadio(d, w.ws.lang));
    QCOMPARE(Child<QLabel>(d, "LabelFound")->text(),
             Q(w.ws.lang.GetLangText(9705)).arg(Q(silent.path())));
    QCOMPARE(Child<QComboBox>(d, "Combo1")->currentText(), Q(silent.path()));
  }
  w.ports.ports.push_back({missing, ""});
  {
    FrmComSet d(w.ws, w.ports);
    QVERIFY(FindRadio(d, w.ws.lang));
    QCOMPARE(Child<QLabel>(d, "LabelFound")->text(),
             Q(w.ws.lang.GetLangText(9706)).arg(2) + "\n" +
                 Q(w.ws.lang.GetLangText(9710)).arg(Q(missing), "Help \u203A Connection Check"));
  }
  {
    FrmComSet d(w.ws, w.ports);
    d.show();
    QTest::mouseClick(Child<QPushButton>(d, "CommandFind"), Qt::LeftButton);
    QVERIFY(d.Probing());
    QTest::mouseClick(Child<QPushButton>(d, "CommandCancel"), Qt::LeftButton);
    QVERIFY(!d.Probing());
    QVERIFY(!d.isVisible());
    QCOMPARE(w.ws.app.ComPort, silent.path());
  }
  w.ports.ports.clear();
  w.ws.app.ComPort.clear();
  FrmComSet d(w.ws, w.ports);
  QTest::mouseClick(Child<QPushButton>(d, "CommandFind"), Qt::LeftButton);
  QVERIFY(!d.Probing());
  QCOMPARE(Child<QLabel>(d, "LabelFound")->text(), Q(w.ws.lang.GetLangText(9707)));
}

// A USB adapter: the entry's text is its name as stored, and the dialog says what it is, its
// USB ids and its stable path; the stable path is an entry of its own right under it.
void TestPortDialog::usbPortDetails() {
  const std::string byId = "/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0";
  for (int16_t language : {int16_t(1), int16_t(2)}) {
    WorldOptions o;
    o.language = language;
    UiWorld w(o);
    PortInfo usb("ttyUSB0", "USB-Serial Controller");
    usb.usbVendor = 0x1a86;
    usb.usbProduct = 0x7523;
    usb.stablePath = byId;
    w.ports.ports = {{"ttyS0", "16550A"}, usb, {"ttyACM0", ""}};
    w.ws.app.ComPort = "ttyUSB0";
    FrmComSet d(w.ws, w.ports);
    auto* list = Child<QComboBox>(d, "Combo1");
    QCOMPARE(Entries(list), QStringList({"ttyS0", "ttyUSB0", Q(byId), "ttyACM0"}));
    QCOMPARE(list->currentText(), QString("ttyUSB0"));
    const QString details = Child<QLabel>(d, "LabelDetails")->text();
    for (const QString& part : {QString("USB-Serial Controller"), QString("USB 1a86:7523"),
                                Q(w.ws.lang.GetLangText(9711)).arg(Q(byId))})
      QVERIFY2(details.contains(part), qPrintable(details));
    QCOMPARE(list->itemData(1, Qt::ToolTipRole).toString(), details);
    // The stable entry names its device; a port that says nothing shows nothing.
    list->setCurrentIndex(2);
    QVERIFY(Child<QLabel>(d, "LabelDetails")
                ->text()
                .endsWith(Q(w.ws.lang.GetLangText(9709)).arg("ttyUSB0")));
    list->setCurrentIndex(3);
    QCOMPARE(Child<QLabel>(d, "LabelDetails")->text(), QString());
    list->setCurrentIndex(0);
    QCOMPARE(Child<QLabel>(d, "LabelDetails")->text(), QString("16550A"));
  }
}

// The stable path chosen is stored as such; it stays chosen when the adapter comes back under
// another device name, and stays offered while it is out.
void TestPortDialog::stablePathChosenAndKept() {
  const std::string byId = "/dev/serial/by-id/usb-Prolific_USB-Serial_Controller-if00-port0";
  UiWorld w;
  PortInfo usb("ttyUSB0", "USB-Serial Controller");
  usb.usbVendor = 0x067b;
  usb.usbProduct = 0x2303;
  usb.stablePath = byId;
  w.ports.ports = {usb};
  w.ws.app.ComPort = "ttyUSB0";
  {
    FrmComSet d(w.ws, w.ports);
    auto* list = Child<QComboBox>(d, "Combo1");
    list->setCurrentIndex(list->findText(Q(byId)));
    d.RefreshPorts();
    QCOMPARE(list->currentText(), Q(byId));
    QTest::mouseClick(Child<QPushButton>(d, "CommandOK"), Qt::LeftButton);
  }
  QCOMPARE(w.ws.app.ComPort, byId);
  QCOMPARE(ReadSetupValue(w.ws.app, "comPort"), byId);
  // Plugged in again after another adapter: now ttyUSB1.
  usb.name = "ttyUSB1";
  w.ports.ports = {{"ttyUSB0", "other adapter"}, usb};
  {
    FrmComSet d(w.ws, w.ports);
    auto* list = Child<QComboBox>(d, "Combo1");
    QCOMPARE(Entries(list), QStringList({"ttyUSB0", "ttyUSB1", Q(byId)}));
    QCOMPARE(list->currentText(), Q(byId));
    QVERIFY(Child<QLabel>(d, "LabelDetails")
                ->text()
                .endsWith(Q(w.ws.lang.GetLangText(9709)).arg("ttyUSB1")));
  }
  // Pulled out: still offered and chosen.
  w.ports.ports = {{"ttyS0", ""}};
  FrmComSet d(w.ws, w.ports);
  auto* list = Child<QComboBox>(d, "Combo1");
  QCOMPARE(Entries(list), QStringList({"ttyS0", Q(byId)}));
  QCOMPARE(list->currentText(), Q(byId));
  QTest::mouseClick(Child<QPushButton>(d, "CommandOK"), Qt::LeftButton);
  QCOMPARE(ReadSetupValue(w.ws.app, "comPort"), byId);
}

QTEST_MAIN(TestPortDialog)
#include "test_port_dialog.moc"
