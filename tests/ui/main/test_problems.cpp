// The data check in the main window, driven as a user: the Problems panel following every
// change and hiding when there is nothing, the marks of channel rows with errors, a double-click
// on a finding opening its row or window with the focus in the field (a tab page and a grid
// cell included), "Apply fix" as one undo step, and the check before a write against
// kvx50-radiosim (Cancel sends nothing, "Write anyway" writes, no way past values the radio's
// memory cannot hold).
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "support/DialogTestSteps.h"
#include "support/SimulatedRadio.h"
#include "support/UiWorld.h"
#include "ui/common/UiText.h"
#include "ui/link/DlgWriteCheck.h"
#include "ui/main/ChannelGridModel.h"
#include "ui/main/ProblemsPanel.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// The row of the panel's list with this area, record and field; -1 when there is none.
int RowOf(ProblemsPanel& panel, CheckArea area, std::optional<int> record, const char* field) {
  const auto& findings = panel.result().findings;
  QTableWidget* list = panel.list();
  for (int r = 0; r < list->rowCount(); ++r) {
    const int i = list->item(r, 0)->data(Qt::UserRole).toInt();
    const Finding& f = findings[static_cast<size_t>(i)];
    if (f.area == area && f.record == record && f.field == field) return r;
  }
  return -1;
}

// A double-click on a row of the panel, as the mouse gives it.
void DoubleClickRow(ProblemsPanel& panel, int row) {
  QTableWidget* list = panel.list();
  QTableWidgetItem* item = list->item(row, 4);
  list->scrollToItem(item);
  const QPoint at = list->visualItemRect(item).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

QString FocusName() {
  QWidget* w = QApplication::focusWidget();
  return w ? w->objectName() : QString("(none)");
}

void SpoilChannels(Workspace& ws) {
  ws.channels.AppendChannel(MakeChannel(5, "018000000"));  // above the band: an error
  ChannelRecord offGrid = MakeChannel(6, "014500700");     // off the grid: a warning
  offGrid.Name = "OFFGRID";
  ws.channels.AppendChannel(offGrid);
}

}  // namespace

class TestProblems : public QObject {
  Q_OBJECT
 private slots:
  void panelFollowsEveryChange();
  void doubleClickOpensTheFieldOfTheFinding();
  void applyFixIsOneUndoStep();
  void writeStopsAtErrors();
  void chineseTexts();
};

void TestProblems::panelFollowsEveryChange() {
  UiWorld w;
  frmMain& m = w.main();
  m.show();
  ProblemsPanel& panel = *m.problemsPanel();
  QVERIFY(panel.result().findings.empty());
  QVERIFY(panel.isHidden());

  // Data replaced as a file open replaces them: the panel comes with the findings.
  SpoilChannels(w.ws);
  m.ShowListByData();
  QVERIFY(panel.isVisible());
  QVERIFY(RowOf(panel, CheckArea::Channels, 5, "RxFreq") >= 0);
  QVERIFY(RowOf(panel, CheckArea::Channels, 6, "RxFreq") >= 0);
  QCOMPARE(panel.result().errors, 1);
  QVERIFY(panel.windowTitle().contains("1"));
  // Only the row with an error is marked, with its message as the label's tip.
  QVERIFY(m.gridModel()->RowMarked(5));
  QVERIFY(!m.gridModel()->RowMarked(6));
  QVERIFY(m.gridModel()->headerData(4, Qt::Vertical, Qt::ToolTipRole).toString().contains("180"));

  // A user's delete of both rows: the findings go, and so does the panel.
  m.SelectRows(5, 6);
  m.findChild<QAction*>("MnuCHDelete")->trigger();
  QVERIFY(!w.ws.channels.ChannelExists(5));
  QVERIFY(panel.result().findings.empty());
  QVERIFY(panel.isHidden());
  QVERIFY(!m.gridModel()->RowMarked(5));

  // Undo brings them back.
  m.findChild<QAction*>("mnuEditUndo")->trigger();
  QVERIFY(panel.isVisible());
  QVERIFY(m.gridModel()->RowMarked(5));
}

void TestProblems::doubleClickOpensTheFieldOfTheFinding() {
  WorldOptions options;
  options.features = {1, 1, 1, 0};
  UiWorld w(options);
  SpoilChannels(w.ws);
  w.ws.channels.Find(6)->Name = "A~B";         // a character the radio cannot show
  w.ws.settings.Dtmf.Codes[2].Length = 30;     // M3 longer than its slot
  w.ws.settings.TwoTone.Entries[3].Empty = 0;  // in use without a tone
  w.ws.settings.FiveTone.Codes[4].Empty = 0;   // in use without digits
  frmMain& m = w.main();
  m.show();
  ProblemsPanel& panel = *m.problemsPanel();
  QVERIFY(panel.isVisible());

  struct Jump {
    CheckArea area;
    std::optional<int> record;
    const char* field;
    const char* dialog;
    const char* focus;  // null: a cell of the grid "MSFlexGrid1" (its editor may take the focus)
  };
  const Jump jumps[] = {
      {CheckArea::Channels, 5, "RxFreq", "FrmCHEdit", "Text1_0"},
      {CheckArea::Channels, 6, "Name", "FrmCHEdit", "Text1_2"},
      {CheckArea::Dtmf, 3, "Codes.Length", "FrmDTMF", "TextCode_2"},
      {CheckArea::TwoTone, 3, "TwoToneEntry.RxTone1", "Frm2Tone", nullptr},
      {CheckArea::FiveTone, 4, "Codes.Length", "Frm5Tone", nullptr},
  };
  for (const Jump& j : jumps) {
    const int row = RowOf(panel, j.area, j.record, j.field);
    QVERIFY2(row >= 0, j.field);
    QString opened, focused;
    int gridRow = -1;
    w.OnDialog([&](QDialog& d) {
      opened = d.objectName();
      // As the window manager does with a new dialog (on xcb nothing else would).
      d.activateWindow();
      QApplication::setActiveWindow(&d);
      QVERIFY(QTest::qWaitForWindowActive(&d));
      if (j.focus) {
        QTRY_COMPARE(FocusName(), QString(j.focus));
      } else {
        auto* grid = d.findChild<QTableWidget*>("MSFlexGrid1");
        QVERIFY(grid);
        QTRY_COMPARE(grid->currentRow(), *j.record);
        gridRow = grid->currentRow();
        QVERIFY(grid->currentColumn() >= 1);
        QVERIFY(QApplication::focusWidget() && d.isAncestorOf(QApplication::focusWidget()));
        // The two-tone decode grid is on the second tab page: the jump brought it forward.
        if (auto* tabs = d.findChild<QTabWidget*>("SSTab1"))
          QCOMPARE(tabs->currentWidget()->objectName(), QString("TabDecode"));
      }
      focused = FocusName();
      d.reject();
    });
    DoubleClickRow(panel, row);
    QTRY_COMPARE(opened, QString(j.dialog));
    if (j.focus)
      QCOMPARE(focused, QString(j.focus));
    else
      QCOMPARE(gridRow, *j.record);
    if (j.area == CheckArea::Channels) QCOMPARE(m.grid()->currentIndex().row() + 1, *j.record);
  }
}

void TestProblems::applyFixIsOneUndoStep() {
  UiWorld w;
  SpoilChannels(w.ws);
  frmMain& m = w.main();
  m.show();
  ProblemsPanel& panel = *m.problemsPanel();
  const int row = RowOf(panel, CheckArea::Channels, 6, "RxFreq");
  QVERIFY(row >= 0);
  QTest::mouseClick(panel.list()->viewport(), Qt::LeftButton, {},
                    panel.list()->visualItemRect(panel.list()->item(row, 4)).center());
  QVERIFY(panel.fixButton()->isEnabled());
  QVERIFY(!panel.fixButton()->toolTip().isEmpty());
  QTest::mouseClick(panel.fixButton(), Qt::LeftButton);
  QCOMPARE(w.ws.channels.Find(6)->RxFreq.Clean(), std::string("014500500"));
  QCOMPARE(m.gridModel()->CellText(6, 1), QString("145.00500"));
  QCOMPARE(RowOf(panel, CheckArea::Channels, 6, "RxFreq"), -1);

  // One undo step takes the fix back, and the finding with it.
  m.findChild<QAction*>("mnuEditUndo")->trigger();
  QCOMPARE(w.ws.channels.Find(6)->RxFreq.Clean(), std::string("014500700"));
  QVERIFY(RowOf(panel, CheckArea::Channels, 6, "RxFreq") >= 0);
  // The undo before that is the data as they were loaded.
  QVERIFY(!m.undoHistory().CanUndo());

  // A fix of a setting: the priority channel that names nothing.
  w.ws.settings.Scan.PriorityChannel1 = 150;
  m.RecordUndoStep();
  const int scanRow = RowOf(panel, CheckArea::Scan, std::nullopt, "PriorityChannel1");
  QVERIFY(scanRow >= 0);
  panel.list()->setCurrentCell(scanRow, 4);
  QTest::mouseClick(panel.fixButton(), Qt::LeftButton);
  QCOMPARE(int(w.ws.settings.Scan.PriorityChannel1), 0);
}

void TestProblems::writeStopsAtErrors() {
  SimulatedRadio radio;
  QVERIFY(radio.Start());
  UiWorld w;
  w.ws.app.ComPort = radio.path();
  SpoilChannels(w.ws);
  frmMain& m = w.main();
  m.show();

  // Cancel: the dialog lists the error and the warning, Cancel is what Enter does.
  int dialogs = 0;
  w.OnDialog([&](QDialog& d) {
    ++dialogs;
    auto* check = qobject_cast<DlgWriteCheck*>(&d);
    QVERIFY(check);
    QVERIFY(check->writeAnyway());
    const CheckResult expected = CheckData(w.ws);
    QCOMPARE(check->list()->rowCount(), expected.errors + expected.warnings);
    QVERIFY(check->list()->item(0, 4)->text().contains("180.00000"));
    auto* cancel = d.findChild<QPushButton*>("CommandCancel");
    QVERIFY(cancel->isDefault());
    QTest::keyClick(&d, Qt::Key_Return);
  });
  m.findChild<QAction*>("MnuProWrite")->trigger();
  QTRY_COMPARE(dialogs, 1);
  QVERIFY(!w.prompts.Saw(w.ws.lang.BuiltIn().WriteConfirm));
  QVERIFY(radio.JournalLines().filter("frame=write").isEmpty());

  // Write anyway: the link runs and the radio gets the data.
  w.OnDialog([&](QDialog& d) {
    auto* check = qobject_cast<DlgWriteCheck*>(&d);
    QVERIFY(check);
    QTest::mouseClick(check->writeAnyway(), Qt::LeftButton);
  });
  m.findChild<QAction*>("MnuProWrite")->trigger();
  QVERIFY(w.prompts.Saw(w.ws.lang.BuiltIn().WriteConfirm));
  QVERIFY2(w.prompts.Saw(w.ws.lang.GetLangText(2005)), w.prompts.shown.back().text.c_str());
  QVERIFY(!radio.JournalLines().filter("frame=write").isEmpty());

  // A value the radio's memory cannot hold: only Cancel.
  w.ws.channels.Find(6)->Bandwidth = 100;
  m.RecordUndoStep();
  bool noWayPast = false;
  w.OnDialog([&](QDialog& d) {
    auto* check = qobject_cast<DlgWriteCheck*>(&d);
    QVERIFY(check);
    noWayPast = !check->writeAnyway() && !d.findChild<QPushButton*>("cmdWriteAnyway");
    d.reject();
  });
  w.prompts.shown.clear();
  m.findChild<QAction*>("MnuProWrite")->trigger();
  QVERIFY(noWayPast);
  QVERIFY(!w.prompts.Saw(w.ws.lang.BuiltIn().WriteConfirm));
}

void TestProblems::chineseTexts() {
  WorldOptions options;
  options.language = 2;
  UiWorld w(options);
  SpoilChannels(w.ws);
  frmMain& m = w.main();
  m.show();
  ProblemsPanel& panel = *m.problemsPanel();
  QVERIFY(panel.isVisible());
  QVERIFY(panel.windowTitle().startsWith(Q(w.ws.lang.GetLangText(9460))));
  QCOMPARE(panel.fixButton()->text(), Q(w.ws.lang.GetLangText(9462)));
  const int row = RowOf(panel, CheckArea::Channels, 5, "RxFreq");
  QVERIFY(row >= 0);
  QCOMPARE(panel.list()->item(row, 1)->text(), Q(w.ws.lang.GetLangText(9466)));
  QVERIFY(panel.list()->item(row, 4)->text().contains("180.00000"));
  QVERIFY(!panel.list()->item(row, 4)->text().contains("receive"));
}

QTEST_MAIN(TestProblems)
#include "test_problems.moc"
