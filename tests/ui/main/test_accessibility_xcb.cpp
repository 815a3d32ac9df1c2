// Everyone can use the windows. In every window, in both languages: each control the keyboard
// can reach has an accessible name, and Tab, pressed from the first control, goes round every
// enabled control once (the order of the window's layout) and comes back. The channel grid
// reports its cells and heads to assistive technology. On a real X server, where focus moves
// as on a desktop.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <algorithm>

#include "support/EveryDialog.h"
#include "support/UiWorld.h"
#include "ui/common/UiText.h"
#include "ui/main/ChannelGridModel.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// What a screen reader says a control is: the label it is labelled by, else its own name. A
// list's "name" on Linux is the entry shown, which says nothing of what the list is for: a list
// needs its label.
QString NameOf(QWidget* w) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  if (!a) return {};
  if (qobject_cast<QAbstractButton*>(w)) return a->text(QAccessible::Name).trimmed();
  for (const auto& [label, relation] : a->relations(QAccessible::Label)) {
    const QString text = label->text(QAccessible::Name).trimmed();
    if (!text.isEmpty()) return text;
  }
  if (!w->accessibleName().trimmed().isEmpty()) return w->accessibleName().trimmed();
  if (qobject_cast<QComboBox*>(w)) return {};
  return a->text(QAccessible::Name).trimmed();
}

QString Describe(QWidget* w) {
  return QStringLiteral("%1 %2 \"%3\"")
      .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), NameOf(w));
}

// The controls of `window` the keyboard should reach: shown, enabled, taking focus by Tab,
// not a part of another control, not in another window.
QList<QWidget*> Controls(QWidget* window) {
  QList<QWidget*> out;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabled()) continue;
    if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
    bool part = false;
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
      if (p->focusProxy() == w || qobject_cast<QAbstractItemView*>(p)) part = true;
    if (!part) out << w;
  }
  return out;
}

// Where `w` stands in its window.
QRect InWindow(QWidget* w) {
  return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// The controls Tab visits, in order, from the control that has the focus when the window opens
// until it comes back there.
QList<QWidget*> TabRound(QWidget* window, const QList<QWidget*>& controls) {
  QList<QWidget*> visited;
  if (controls.isEmpty()) return visited;
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window)) return visited;
  QWidget* first = QApplication::focusWidget();
  if (!first || !controls.contains(first)) first = controls.first();
  first->setFocus(Qt::TabFocusReason);
  if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == first; }, 2000)) return visited;
  for (int i = 0; i < controls.size() * 3 + 4; ++i) {
    QWidget* now = QApplication::focusWidget();
    if (!now || (i > 0 && now == first)) break;
    visited << now;
    QTest::keyClick(now, Qt::Key_Tab);
    QApplication::processEvents();
  }
  return visited;
}

// Whether going from `a` to `b` follows the reading order of a window laid out in rows and
// columns: on in the same row, down to a later row, or up into a column further right (the
// next column of a form in columns). Going back left in a row, or up and left, does not.
bool ReadingOrder(QWidget* a, QWidget* b) {
  const QRect ra = InWindow(a), rb = InWindow(b);
  constexpr int slack = 4;
  const bool sameRow = rb.top() < ra.bottom() - slack && rb.bottom() > ra.top() + slack;
  if (sameRow) return rb.left() >= ra.left() - slack;
  if (rb.top() >= ra.top()) return true;   // a later row
  return rb.left() >= ra.right() - slack;  // the top of the next column
}

// The faults of one window: controls without a name, controls Tab does not reach.
QStringList WindowFaults(QWidget* window) {
  QStringList faults;
  const QString where = window->objectName() + " (" + window->windowTitle() + "): ";
  const QList<QWidget*> controls = Controls(window);
  for (QWidget* w : controls)
    if (NameOf(w).isEmpty()) faults << where + "no accessible name: " + Describe(w);
  const QList<QWidget*> visited = TabRound(window, controls);
  if (qEnvironmentVariableIsSet("KVX50_TAB_ORDER")) {
    QStringList order;
    for (QWidget* w : visited) order << Describe(w);
    qInfo().noquote() << where << order.join(" > ");
  }
  for (QWidget* w : controls)
    if (!visited.contains(w)) faults << where + "Tab does not reach " + Describe(w);
  // The order among the window's controls (a grid's own editors go with the grid).
  QList<QWidget*> stops;
  for (QWidget* v : visited)
    if (controls.contains(v) && !stops.contains(v)) stops << v;
  // Tab goes round: one step of the round goes back to the start of the window; any other
  // step against the reading order is a fault.
  QStringList against;
  for (int i = 0; i < stops.size() && stops.size() > 1; ++i) {
    QWidget* a = stops[i];
    QWidget* b = stops[(i + 1) % stops.size()];
    if (!ReadingOrder(a, b)) against << Describe(a) + " to " + Describe(b);
  }
  if (against.size() > 1) faults << where + "Tab goes against the layout: " + against.join("; ");
  return faults;
}

}  // namespace

class TestAccessibility : public QObject {
  Q_OBJECT
 private slots:
  void everyWindowNamedAndReachable_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("English") << int(kLanguageEnglish);
    QTest::newRow("Chinese") << int(kLanguageChinese);
  }

  void everyWindowNamedAndReachable() {
    QFETCH(int, language);
    UiWorld w(EveryWindowOptions(static_cast<int16_t>(language)));
    frmMain& m = w.main();
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    QStringList faults = WindowFaults(&m);
    const QStringList visited = VisitEveryDialog(w, [&](QDialog& d) {
      QVERIFY(QTest::qWaitForWindowExposed(&d));
      // The five-tone ID box keeps the focus until it holds a whole ID (the system's rule; Esc
      // still leaves): a whole one lets Tab go round.
      if (auto* ownId = d.findChild<QLineEdit*>("TextOwnId"); ownId && d.objectName() == "Frm5Tone")
        ownId->setText("12345");
      // Every page of a window with pages.
      const auto tabs = d.findChildren<QTabWidget*>();
      if (tabs.isEmpty()) faults << WindowFaults(&d);
      for (QTabWidget* t : tabs)
        for (int i = 0; i < t->count(); ++i) {
          t->setCurrentIndex(i);
          faults << WindowFaults(&d);
        }
    });
    QVERIFY(visited.size() >= 23);
    QVERIFY2(visited.contains("FrmConnectionCheck"), qPrintable(visited.join(", ")));
    for (const QString& f : faults) qWarning().noquote() << f;
    QVERIFY2(faults.isEmpty(), qPrintable(QString("%1 faults, listed above").arg(faults.size())));
  }

  // The grid is a table to assistive technology: its cells, row labels and column heads are
  // what the grid shows.
  void channelGridReportsItsCells() {
    UiWorld w;
    w.ws.channels.AppendChannel(MakeChannel(1, "014500000"));
    frmMain& m = w.main();
    m.show();
    auto* grid = m.findChild<QTableView*>("MSFlexGrid1");
    QVERIFY(grid);
    QCOMPARE(NameOf(grid), Q(w.ws.lang.GetLangText(9604)));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(grid);
    QVERIFY(a && a->tableInterface());
    QAccessibleTableInterface* table = a->tableInterface();
    const auto* model = grid->model();
    QCOMPARE(table->rowCount(), model->rowCount());
    QCOMPARE(table->columnCount(), model->columnCount());
    const QString shown = model->index(0, 1).data().toString();
    QVERIFY(!shown.isEmpty());
    QAccessibleInterface* cell = table->cellAt(0, 1);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), shown);
    auto* cellTable = cell->tableCellInterface();
    QVERIFY(cellTable);
    QCOMPARE(cellTable->columnHeaderCells().value(0)->text(QAccessible::Name),
             model->headerData(1, Qt::Horizontal).toString());
    QCOMPARE(cellTable->rowHeaderCells().value(0)->text(QAccessible::Name),
             model->headerData(0, Qt::Vertical).toString());
  }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility_xcb.moc"
