// The fleet window driven as a user drives it: opened from the Program menu, the units table
// loaded and edited in place, two simulated radios typed as ports, Start, a row per port ending
// ok with its serial and unit, the log written, the main window's data untouched; a refused
// table stopping before any port is opened; pictures in both languages.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "support/FileBytes.h"
#include "core/files/ChannelCsv.h"
#include "core/files/DataFile.h"
#include "support/SimulatedRadio.h"
#include "support/UiWorld.h"
#include "ui/common/UiText.h"
#include "ui/fleet/FrmFleet.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// Three minutes: the upper bound for each wait on a fleet run and each polled check of its status.
constexpr int kFleetTimeoutMs = 180000;

// Fails, naming the button, when it is missing or disabled, so a click is never silently lost.
void Click(QWidget* window, const char* name) {
  auto* button = window->findChild<QPushButton*>(name);
  QVERIFY2(button, name);
  QVERIFY2(button->isEnabled(), name);
  QTest::mouseClick(button, Qt::LeftButton);
}

// Selecting all first makes the typed keys replace the box's text instead of adding to it.
void TypeInto(QLineEdit* box, const QString& keys) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, keys);
}

// Triggers the Program menu action and finds the window among the main window's children by object
// name; gives null when none is there.
FrmFleet* OpenFleet(frmMain& m) {
  m.findChild<QAction*>("MnuProFleet")->trigger();
  return m.findChild<FrmFleet*>("FrmFleet");
}

// The result of WriteBytes is not checked; the path is returned either way.
std::string WriteText(const QTemporaryDir& dir, const char* name, const std::string& text) {
  const std::string path = dir.filePath(name).toStdString();
  test::WriteBytes(path, text);
  return path;
}

// Looks a column up by header text; columns without a header item are skipped, and -1 means no
// match.
int Column(QTableWidget* grid, const QString& name) {
  for (int c = 0; c < grid->columnCount(); ++c)
    if (grid->horizontalHeaderItem(c) && grid->horizontalHeaderItem(c)->text() == name) return c;
  return -1;
}

// Saves a picture only when KVX50_SCREENSHOTS names a folder; the 50 ms wait processes pending
// events so the grab shows the window as drawn.
void Shoot(QWidget* window, const QString& name) {
  const QString folder = qEnvironmentVariable("KVX50_SCREENSHOTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  QTest::qWait(50);
  QVERIFY(window->grab().save(folder + "/" + name + ".png"));
}

}  // namespace

class TestFrmFleet : public QObject {
  Q_OBJECT
 private slots:
  void fleetOfTwoFromTheWindow();
  void stopWhileWaitingForTheNextRadio();
  void refusedTableOpensNoPort();
  void chineseWindow();
};

void TestFrmFleet::fleetOfTwoFromTheWindow() {
  SimulatedRadio r1, r2;
  // Serials GUI-1 and GUI-2: unit First names GUI-2, so unit Second, which names none, is left for
  // GUI-1.
  QVERIFY(r1.Start({"--info", "serial=GUI-1"}));
  QVERIFY(r2.Start({"--info", "serial=GUI-2"}));
  UiWorld w;
  ChannelRecord five = MakeChannel(5, "014550000");
  five.Name = "PLAN5";
  w.ws.channels.AppendChannel(five);
  CopyWorkingToSaved(w.ws);
  frmMain& m = w.main();
  m.show();
  // Snapshots taken before the window opens, compared once the run is over.
  const auto settingsBefore = std::make_unique<SettingsRecord>(w.ws.settings);
  const auto channelsBefore = std::make_unique<ChannelList>(w.ws.channels);

  FrmFleet* f = OpenFleet(m);
  QVERIFY(f);
  QVERIFY(f->isVisible());
  QVERIFY(!f->isModal());
  QCOMPARE(f->windowTitle(), Q(w.ws.lang.GetLangText(9801)));
  // A second Program > Fleet Programming raises the same window.
  QCOMPARE(OpenFleet(m), f);

  // The units table: loaded from a file, then one name changed in place.
  w.prompts.openNames.push_back(WriteText(w.dir, "units.csv",
                                          "Unit,Serial,DtmfSettings.OwnId,ChannelList[#5].Name\n"
                                          "First,GUI-2,201,ONE\n"
                                          "Second,,202,TWO\n"));
  Click(f, "CommandUnitsLoad");
  auto* units = f->findChild<QTableWidget*>("GridUnits");
  QCOMPARE(units->rowCount(), 2);
  const int nameColumn = Column(units, "ChannelList[#5].Name");
  QVERIFY(nameColumn >= 0);
  // The window must be active for F2 to reach the table and open the cell editor, a QLineEdit
  // inside the viewport.
  f->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(f));
  units->setFocus();
  units->setCurrentCell(1, nameColumn);
  QTest::keyClick(units, Qt::Key_F2);
  auto* editor = units->viewport()->findChild<QLineEdit*>();
  QVERIFY(editor);
  editor->selectAll();
  QTest::keyClicks(editor, "TWOB");
  QTest::keyClick(editor, Qt::Key_Return);
  // The delegate commits the edit once the key event is over.
  QTRY_COMPARE(units->item(1, nameColumn)->text(), QString("TWOB"));

  TypeInto(f->findChild<QLineEdit*>("TextPorts"), Q(r1.path() + " " + r2.path()));
  const QString log = w.dir.filePath("fleet.csv");
  TypeInto(f->findChild<QLineEdit*>("TextLog"), log);

  // The spy is made before Start, so a finished signal cannot be missed.
  QSignalSpy finished(f, &FrmFleet::finished);
  Click(f, "CommandStart");
  QVERIFY(f->Running());
  QVERIFY(!f->findChild<QPushButton*>("CommandStart")->isEnabled());
  QVERIFY(f->findChild<QPushButton*>("CommandStop")->isEnabled());
  QVERIFY(finished.wait(kFleetTimeoutMs));
  QVERIFY(!f->Running());
  QVERIFY(w.prompts.shown.empty());

  auto* status = f->findChild<QTableWidget*>("GridStatus");
  QCOMPARE(status->rowCount(), 2);
  const QString ok = Q(w.ws.lang.GetLangText(9835));
  QMap<QString, QString> unitOfSerial;
  // Status columns: 1 port state, 2 progress bar, 3 serial, 4 unit, 5 result; every row must end
  // with the ok text and a full bar.
  for (int row = 0; row < 2; ++row) {
    QCOMPARE(status->item(row, 5)->text(), ok);
    QCOMPARE(status->item(row, 1)->text(), Q(w.ws.lang.GetLangText(9834)));
    unitOfSerial[status->item(row, 3)->text()] = status->item(row, 4)->text();
    auto* bar = qobject_cast<QProgressBar*>(status->cellWidget(row, 2));
    QVERIFY(bar);
    QCOMPARE(bar->value(), 100);
  }
  QCOMPARE(unitOfSerial.value("GUI-2"), QString("First"));
  QCOMPARE(unitOfSerial.value("GUI-1"), QString("Second"));
  QCOMPARE(f->findChild<QLabel*>("LabelSummary")->text(),
           Q(w.ws.lang.GetLangText(9837)).arg(2).arg(2).arg(0));

  // A missing log parses as no rows and fails the count; three rows are the header plus one per
  // radio.
  const auto rows = ParseCsv(test::ReadBytes(log.toStdString()).value_or(""));
  QCOMPARE(rows.size(), size_t(3));
  for (size_t i = 1; i < rows.size(); ++i) {
    QCOMPARE(rows[i].fields[9], std::string("ok"));
    if (rows[i].fields[3] == "GUI-1")
      QCOMPARE(rows[i].fields[8], std::string("DtmfSettings.OwnId=202; ChannelList[#5].Name=TWOB"));
  }
  // The window worked on a copy: the main window's data are as they were.
  QVERIFY(w.ws.settings == *settingsBefore);
  QVERIFY(w.ws.channels == *channelsBefore);
  QVERIFY(!IsModified(w.ws));

  // The log file opens from the window.
  QString opened;
  // The log opener is replaced by a recorder, so no external program starts.
  FrmFleet::LogOpener() = [&](const QString& path) {
    opened = path;
    return true;
  };
  Click(f, "CommandLogOpen");
  QCOMPARE(opened, log);
  Shoot(f, "FrmFleet_en");
  f->close();
  // Polls until the main window no longer holds a FrmFleet after the close.
  QTRY_VERIFY(!m.findChild<FrmFleet*>("FrmFleet"));
}

void TestFrmFleet::stopWhileWaitingForTheNextRadio() {
  SimulatedRadio radio;
  QVERIFY(radio.Start({"--info", "serial=WAIT-1"}));
  UiWorld w;
  frmMain& m = w.main();
  FrmFleet* f = OpenFleet(m);
  QVERIFY(f);
  // Waiting keeps the port open for the next radio after each write; with no verification the run
  // reaches ok sooner.
  f->findChild<QCheckBox*>("CheckWait")->setChecked(true);
  f->findChild<QCheckBox*>("CheckVerify")->setChecked(false);
  TypeInto(f->findChild<QLineEdit*>("TextPorts"), Q(radio.path()));
  TypeInto(f->findChild<QLineEdit*>("TextLog"), w.dir.filePath("wait.csv"));
  QSignalSpy finished(f, &FrmFleet::finished);
  Click(f, "CommandStart");
  auto* status = f->findChild<QTableWidget*>("GridStatus");
  // The radio is written; the port then waits for the next one until Stop.
  QTRY_COMPARE_WITH_TIMEOUT(status->item(0, 5)->text(), Q(w.ws.lang.GetLangText(9835)),
                            kFleetTimeoutMs);
  // After the ok result the port's state column turns to waiting, and the run is still going.
  QTRY_COMPARE(status->item(0, 1)->text(), Q(w.ws.lang.GetLangText(9833)));
  QVERIFY(f->Running());
  // Closing the window is refused while the fleet is at work.
  f->close();
  QVERIFY(f->isVisible());
  QVERIFY(w.prompts.Saw(w.ws.lang.GetLangText(9843)));
  Click(f, "CommandStop");
  QVERIFY(finished.wait(kFleetTimeoutMs));
  QCOMPARE(f->findChild<QLabel*>("LabelSummary")->text(),
           Q(w.ws.lang.GetLangText(9837)).arg(1).arg(1).arg(0));
  QVERIFY(f->findChild<QPushButton*>("CommandStart")->isEnabled());
}

// Two rows share FiveToneSettings.OwnId 10001; the message points at the second, which is row 3
// when the header is row 1.
void TestFrmFleet::refusedTableOpensNoPort() {
  UiWorld w;
  frmMain& m = w.main();
  FrmFleet* f = OpenFleet(m);
  QVERIFY(f);
  UnitsTable table;
  table.columns = {"Unit", "FiveToneSettings.OwnId"};
  table.rows = {{"A", "10001"}, {"B", "10001"}};
  f->SetTable(table);
  const QString log = w.dir.filePath("never.csv");
  TypeInto(f->findChild<QLineEdit*>("TextLog"), log);
  TypeInto(f->findChild<QLineEdit*>("TextPorts"), "/nonexistent/tty0");
  Click(f, "CommandStart");
  QVERIFY(!f->Running());
  QCOMPARE(w.prompts.shown.size(), size_t(1));
  QVERIFY(w.prompts.shown[0].text.find("row 3, column FiveToneSettings.OwnId") !=
          std::string::npos);
  // No status row and no log file show that the check ran before any port was opened.
  QCOMPARE(f->findChild<QTableWidget*>("GridStatus")->rowCount(), 0);
  QVERIFY(!QFileInfo::exists(log));

  // No port ticked or typed: nothing starts either.
  w.prompts.shown.clear();
  // A table with only a Unit column and no rows, and no port typed, so Start has nothing to
  // program.
  f->SetTable(UnitsTable{{"Unit"}, {}, {}});
  f->findChild<QLineEdit*>("TextPorts")->clear();
  Click(f, "CommandStart");
  QVERIFY(w.prompts.Saw(w.ws.lang.GetLangText(9838)));
}

void TestFrmFleet::chineseWindow() {
  WorldOptions options;
  options.language = 2;
  UiWorld w(options);
  // Two ports are offered to the window, so its port list shows two entries.
  w.ports.ports = {{"ttyUSB0", "USB serial"}, {"ttyUSB1", "USB serial"}};
  frmMain& m = w.main();
  QCOMPARE(m.findChild<QAction*>("MnuProFleet")->text(), Q(w.ws.lang.GetLangText(9800)));
  FrmFleet* f = OpenFleet(m);
  QVERIFY(f);
  QCOMPARE(f->windowTitle(), Q(w.ws.lang.GetLangText(9801)));
  QCOMPARE(f->findChild<QPushButton*>("CommandStart")->text(), Q(w.ws.lang.GetLangText(9820)));
  UnitsTable table;
  table.columns = {"Unit", "Serial", "Port", "Password", "FiveToneSettings.OwnId"};
  table.rows = {{"A-01", "", "", "", "10001"}, {"A-02", "", "", "", "10002"}};
  f->SetTable(table);
  auto* ports = f->findChild<QListWidget*>("ListPorts");
  QCOMPARE(ports->count(), 2);
  Shoot(f, "FrmFleet_zh");
}

QTEST_MAIN(TestFrmFleet)
#include "test_frm_fleet.moc"
