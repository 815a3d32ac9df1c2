// The File menu's channel CSV, plan, compare and backups entries and "Verify radio…" driven from
// the main window: Cancel changes nothing, OK takes the import, Export as Text writes the plan
// and Open takes it back, the comparison lists the fields, and the verification against the
// simulated radio reports exactly what differs.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "support/FileBytes.h"
#include "core/files/Backups.h"
#include "core/files/DataFile.h"
#include "plan/PlanJson.h"
#include "support/SimulatedRadio.h"
#include "core/util/SafeFile.h"
#include "support/UiWorld.h"
#include "support/UserSteps.h"
#include "ui/common/UiText.h"
#include "ui/files/BackupCommands.h"
#include "ui/main/ChannelGridModel.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// Chooses the command from its menu, as a user does.
void Run(frmMain& m, const char* action) {
  // QVERIFY returns only from this helper, so a failed menu choice is recorded while the calling
  // test goes on to its own checks.
  QVERIFY(ChooseMenuEntry(m, action));
}

// Flattens each top-level item into its cells joined by '|', one string per row, so a whole list
// compares at once, e.g. "Channel|12|Power|2|0"; child items are not read.
QStringList Rows(QTreeWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QStringList cells;
    for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(i)->text(c);
    rows << cells.join('|');
  }
  return rows;
}

}  // namespace

// Each slot builds its own UiWorld, so no slot depends on data left by another.
class TestFileCommands : public QObject {
  Q_OBJECT
 private slots:
  void entriesFollowTheLanguage();
  void importShowsTheNotesAndCancelChangesNothing();
  void exportWritesEveryChannel();
  void exportAsTextAndOpenThePlan();
  void openRefusesABadPlanAndKeepsTheData();
  void compareListsTheFieldsThatDiffer();
  void backupsFolderIsMadeAndShown();
  void verifyAgainstTheSimulatedRadio();
};

void TestFileCommands::entriesFollowTheLanguage() {
  UiWorld w;
  frmMain& m = w.main();
  auto* file = m.findChild<QMenu*>("mnuFile");
  QVERIFY(file);
  // Emitting aboutToShow runs what the menu does just before it opens, so the texts are checked as
  // a user would see them.
  emit file->aboutToShow();
  QCOMPARE(m.findChild<QAction*>("mnuFileExportCsv")->text(), QString("Export channels…"));
  QCOMPARE(m.findChild<QAction*>("mnuFileBackups")->text(), QString("Open backups folder"));
  QCOMPARE(m.findChild<QAction*>("mnuFileExportText")->text(), QString("Export as Text…"));
  // As the language dialog does.
  w.ws.lang.SetLanguageIndex(kLanguageChinese);
  m.Form_ReLoad();
  QCOMPARE(m.findChild<QAction*>("mnuFileImportCsv")->text(), QString("导入信道…"));
  QCOMPARE(m.findChild<QAction*>("MnuProVerify")->text(), QString("校验对讲机…"));
  QCOMPARE(m.findChild<QAction*>("mnuFileExportText")->text(), QString("导出为文本…"));
}

// The CSV has one row to correct (145.0070 is snapped to 145.00500) and one to refuse (446.0 is
// outside 136-174 MHz), so the preview summary reads 1 imported, 1 corrected, 1 refused.
void TestFileCommands::importShowsTheNotesAndCancelChangesNothing() {
  UiWorld w;
  frmMain& m = w.main();
  const std::string csv = w.folder() + "/in.csv";
  QVERIFY(WriteFileSafely(csv,
                          "Location,Name,Frequency,Duplex,Offset\n"
                          "5,Five,145.0070,-,0.6\n"
                          "6,Far,446.0,,0\n"));
  const ChannelList before = w.ws.channels;

  QString summary;
  QStringList notes;
  // The handler runs when the import dialog opens inside Run, so summary and notes are read before
  // Cancel is pressed.
  w.OnDialog([&](QDialog& d) {
    summary = d.findChild<QLabel*>("LabelSummary")->text();
    auto* list = d.findChild<QListWidget*>("ListNotes");
    for (int i = 0; i < list->count(); ++i) notes << list->item(i)->text();
    QTest::mouseClick(d.findChild<QPushButton*>("CommandCancel"), Qt::LeftButton);
  });
  // Supplies the name the scripted file dialog returns; it is set again before each run.
  w.prompts.openNames = {csv};
  Run(m, "mnuFileImportCsv");
  QVERIFY2(summary.startsWith("1 rows will be imported (1 corrected), 1 refused"),
           qPrintable(summary));
  QCOMPARE(notes,
           QStringList({"line 2: corrected: receive frequency 145.00700 snapped to 145.00500",
                        "line 3: refused: Frequency \"446.0\" is outside the band "
                        "(136.00000 - 174.00000 MHz)"}));
  QVERIFY(w.ws.channels == before);
  QVERIFY(!IsModified(w.ws));

  // OK takes it; the grid shows it at once.
  w.OnDialog([&](QDialog& d) {
    QTest::mouseClick(d.findChild<QPushButton*>("CommandOK"), Qt::LeftButton);
  });
  w.prompts.openNames = {csv};
  Run(m, "mnuFileImportCsv");
  QVERIFY(w.ws.channels.ChannelExists(5));
  // Channel 6 was refused in the preview, so only channel 5 arrives.
  QVERIFY(!w.ws.channels.ChannelExists(6));
  QCOMPARE(m.gridModel()->CellText(5, 3), QString("Five"));
  // Column 2 holds the transmit frequency: duplex "-" with offset 0.6 gives 145.00500 - 0.6 =
  // 144.40500.
  QCOMPARE(m.gridModel()->CellText(5, 2), QString("144.40500"));
  QVERIFY(IsModified(w.ws));

  // Cancel in the file dialog: nothing at all.
  const ChannelList after = w.ws.channels;
  // An empty optional answers the file dialog as cancelled, so no preview opens and the channels
  // stay as they were after OK.
  w.prompts.openNames = {std::nullopt};
  Run(m, "mnuFileImportCsv");
  QVERIFY(w.ws.channels == after);
}

void TestFileCommands::exportWritesEveryChannel() {
  UiWorld w;
  // Only channel 12 is appended; finding rows 203 and 204 as well shows the export also writes
  // channels a new world already holds.
  w.ws.channels.AppendChannel(MakeChannel(12, "014612500"));
  frmMain& m = w.main();
  const std::string csv = w.folder() + "/out.csv";
  w.prompts.saveNames = {csv};
  Run(m, "mnuFileExportCsv");
  const FileRead read = ReadRegularFile(csv, kTextFileLimit);
  // The read must succeed before its bytes are used.
  QVERIFY(read.ok());
  const std::string* text = &read.bytes;
  QVERIFY(text->starts_with("Location,Name,Frequency,Duplex,Offset,Tone,"));
  QVERIFY(text->find("\n12,") != std::string::npos);
  QVERIFY(text->find("\n203,") != std::string::npos);
  QVERIFY(text->find("\n204,") != std::string::npos);
}

void TestFileCommands::exportAsTextAndOpenThePlan() {
  UiWorld w;
  w.ws.channels.AppendChannel(MakeChannel(150, "014612500"));
  w.ws.channels.Find(150)->Name = "FIFTY";
  w.ws.settings.Fm.entries[2].Frequency = 98.3;
  frmMain& m = w.main();
  const std::string plan = w.folder() + "/plan.json";
  w.prompts.saveNames = {plan};
  Run(m, "mnuFileExportText");
  const auto text = test::ReadBytes(plan);
  QVERIFY(text);
  QCOMPARE(*text, WritePlan(PlanOf(w.ws)));

  // New, then Open the plan: the same data, not modified, still to be saved as a data file.
  w.prompts.answers = {Answer::Ok};
  Run(m, "mnuFileNew");
  QVERIFY(!w.ws.channels.ChannelExists(150));
  w.prompts.openNames = {plan};
  Run(m, "mnuFileOpen");
  QVERIFY(w.ws.channels.ChannelExists(150));
  QCOMPARE(m.gridModel()->CellText(150, 3), QString("FIFTY"));
  QCOMPARE(w.ws.settings.Fm.entries[2].Frequency, 98.3);
  // Writing the plan again gives the same text as the file, so Open took back every field that
  // Export wrote.
  QCOMPARE(WritePlan(PlanOf(w.ws)), *text);
  QVERIFY(!IsModified(w.ws));
  QVERIFY(w.ws.Untitled);
  // The file name keeps the plan's base name with a .dat extension, while Untitled stays true, so
  // the next save still asks for a name.
  QCOMPARE(w.ws.CurrentFileName, w.folder() + "/plan.dat");
}

void TestFileCommands::openRefusesABadPlanAndKeepsTheData() {
  UiWorld w;
  frmMain& m = w.main();
  const std::string plan = w.folder() + "/bad.json";
  QVERIFY(test::WriteBytes(
      plan, R"({"format": "kvx50-data", "version": 1, "ChannelList": [{"Number": 300}]})"));
  // The plan text of the working data serves as the snapshot: equal text afterwards means the
  // refused file changed nothing.
  const std::string before = WritePlan(PlanOf(w.ws));
  w.prompts.openNames = {plan};
  Run(m, "mnuFileOpen");
  QVERIFY(
      w.prompts.Saw("bad.json cannot be opened: .ChannelList[0].Number: 300 is no channel "
                    "number: they run from 1 to 204"));
  QCOMPARE(WritePlan(PlanOf(w.ws)), before);
}

void TestFileCommands::compareListsTheFieldsThatDiffer() {
  UiWorld w;
  w.ws.channels.AppendChannel(MakeChannel(12, "014612500"));
  frmMain& m = w.main();
  const std::string file = w.folder() + "/same.dat";
  w.prompts.saveNames = {file};
  // SaveAs takes the scripted save name, so same.dat holds exactly the working data and becomes
  // the current file.
  QVERIFY(SaveAs(w.ws, w.prompts));

  // Clearing the recorded prompts leaves Saw to match only the comparison's message.
  w.prompts.shown.clear();
  w.prompts.openNames = {file};
  Run(m, "mnuFileCompare");
  QVERIFY(w.prompts.Saw("The working data hold the same as same.dat."));

  w.ws.channels.Find(12)->Power = 2;
  w.ws.channels.DeleteChannel(203);  // never deleted: stays
  QStringList rows, headings;
  w.OnDialog([&](QDialog& d) {
    auto* list = d.findChild<QTreeWidget*>("ListDifferences");
    rows = Rows(list);
    for (int c = 0; c < list->columnCount(); ++c) headings << list->headerItem()->text(c);
    // Accepting closes the comparison dialog so Run can return.
    d.accept();
  });
  w.prompts.openNames = {file};
  Run(m, "mnuFileCompare");
  QCOMPARE(headings, QStringList({"Area", "No.", "Field", "Working data", "same.dat"}));
  QCOMPARE(rows, QStringList({"Channel|12|Power|2|0"}));
  // The working data and the file state are those of before.
  QCOMPARE(w.ws.channels.Find(12)->Power, int16_t(2));
  QCOMPARE(w.ws.CurrentFileName, file);
}

void TestFileCommands::backupsFolderIsMadeAndShown() {
  UiWorld w;
  frmMain& m = w.main();
  QString shown;
  // The folder opener is replaced by a recorder returning true, so no real file browser starts and
  // the command sees success.
  BackupsFolderOpener() = [&](const QString& folder) {
    shown = folder;
    return true;
  };
  Run(m, "mnuFileBackups");
  QCOMPARE(shown, Q(BackupFolderPath(w.ws.app.ProgramFolder)));
  // The folder exists afterwards, so the command makes it when it is missing.
  QVERIFY(QFileInfo(shown).isDir());
}

void TestFileCommands::verifyAgainstTheSimulatedRadio() {
  SimulatedRadio radio;
  QVERIFY(radio.Start());
  UiWorld w;
  // The port name is the simulated radio's path, so reads and writes go to that process.
  w.ws.app.ComPort = radio.path();
  w.ws.channels.AppendChannel(MakeChannel(12, "014612500"));
  frmMain& m = w.main();

  Run(m, "MnuProWrite");
  QVERIFY(w.prompts.Saw(w.ws.lang.GetLangText(2005)));
  const std::string backups = BackupFolderPath(w.ws.app.ProgramFolder);
  // A write keeps one backup, whose name ends in "_write".
  auto kept = ListBackups(backups);
  QCOMPARE(kept.size(), size_t(1));
  QVERIFY(kept[0].ends_with("_write"));

  w.prompts.shown.clear();
  // The verification reads the radio and compares its contents with the working data; here nothing
  // differs, so only the summary message appears.
  Run(m, "MnuProVerify");
  QVERIFY(w.prompts.Saw("The radio holds the working data."));
  QVERIFY(!w.prompts.Saw(w.ws.lang.GetLangText(2004)));  // the read's own message is left out
  QCOMPARE(ListBackups(backups).size(), size_t(2));      // the verification's read is kept too

  // Changed here only: the radio still holds the old values.
  w.ws.channels.Find(12)->Power = 2;
  w.ws.channels.Find(12)->ListFlag = 1;  // not held by the radio: not reported
  QStringList rows;
  w.OnDialog([&](QDialog& d) {
    rows = Rows(d.findChild<QTreeWidget*>("ListDifferences"));
    d.accept();
  });
  const std::string fileName = w.ws.CurrentFileName;
  Run(m, "MnuProVerify");
  // Only Power is listed, although ListFlag changed too, because the comparison covers only what
  // the radio holds.
  QCOMPARE(rows, QStringList({"Channel|12|Power|2|0"}));
  QCOMPARE(w.ws.channels.Find(12)->Power, int16_t(2));  // the working data are not replaced
  QCOMPARE(w.ws.CurrentFileName, fileName);
}

QTEST_MAIN(TestFileCommands)
#include "test_file_commands.moc"
