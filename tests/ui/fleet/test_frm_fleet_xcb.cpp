// The fleet window's units table and ports on a real X server: keys go through the window
// system to whatever has the focus, as they do for a user editing the table in place.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

#include "support/UiWorld.h"
#include "ui/fleet/FrmFleet.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// Keys as the keyboard sends them: to the window, which gives them to its focus.
void Type(QWidget& window, const QString& keys) {
  for (QChar c : keys) {
    QTest::keyClick(window.windowHandle(), c.toLatin1());
    QApplication::processEvents();
  }
}

void Key(QWidget& window, Qt::Key key) {
  QTest::keyClick(window.windowHandle(), key);
  QApplication::processEvents();
}

}  // namespace

class TestFrmFleetXcb : public QObject {
  Q_OBJECT
 private slots:
  void unitsTypedIntoTheGrid();
};

void TestFrmFleetXcb::unitsTypedIntoTheGrid() {
  UiWorld w;
  frmMain& m = w.main();
  m.show();
  m.findChild<QAction*>("MnuProFleet")->trigger();
  auto* f = m.findChild<FrmFleet*>("FrmFleet");
  QVERIFY(f);
  QVERIFY(QTest::qWaitForWindowExposed(f));
  f->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(f));

  // A row added with the button, then typed cell by cell: typing starts the edit, Tab goes on.
  QTest::mouseClick(f->findChild<QPushButton*>("CommandAddRow"), Qt::LeftButton);
  auto* grid = f->findChild<QTableWidget*>("GridUnits");
  QCOMPARE(grid->rowCount(), 1);
  QCOMPARE(grid->verticalHeaderItem(0)->text(), QString("2"));  // as the file's row
  grid->setFocus();
  grid->setCurrentCell(0, 0);
  Type(*f, "car1");
  Key(*f, Qt::Key_Tab);
  Type(*f, "SN-9");
  Key(*f, Qt::Key_Return);
  QTRY_COMPARE(grid->item(0, 1) ? grid->item(0, 1)->text() : QString(), QString("SN-9"));
  QCOMPARE(grid->item(0, 0)->text(), QString("car1"));
  // A column for a field, filled by keys too.
  auto* path = f->findChild<QComboBox*>("ComboColumn");
  path->setCurrentText("DtmfSettings.OwnId");
  QTest::mouseClick(f->findChild<QPushButton*>("CommandAddColumn"), Qt::LeftButton);
  const int idColumn = grid->columnCount() - 1;
  grid->setFocus();
  grid->setCurrentCell(0, idColumn);
  Type(*f, "42");
  Key(*f, Qt::Key_Return);
  QTRY_VERIFY(grid->item(0, idColumn) && grid->item(0, idColumn)->text() == "42");

  const UnitsTable table = f->Table();
  QCOMPARE(table.rows.size(), size_t(1));
  QCOMPARE(table.rowNumbers, std::vector<int>{2});
  const UnitsCheck check = CheckUnitsTable(table, w.ws.settings, w.ws.channels);
  QVERIFY2(check.Ok(), check.problems.empty() ? "" : check.problems[0].c_str());
  QCOMPARE(check.units[0].serial, std::string("SN-9"));
  QCOMPARE(check.units[0].settings[0].value, std::string("420"));

  // Paths can be pasted into the ports box (it keeps the usual editing keys).
  auto* ports = f->findChild<QLineEdit*>("TextPorts");
  ports->setFocus();
  QApplication::clipboard()->setText("/dev/ttyUSB7 /dev/ttyUSB8");
  QTest::keyClick(f->windowHandle(), Qt::Key_V, Qt::ControlModifier);
  QApplication::processEvents();
  QCOMPARE(ports->text(), QString("/dev/ttyUSB7 /dev/ttyUSB8"));
  f->close();
}

QTEST_MAIN(TestFrmFleetXcb)
#include "test_frm_fleet_xcb.moc"
