/*
 * Drives the main window the way a user would. Each step finds the QAction by object name, makes
 * the window shown and active, then sends real mouse clicks or key presses through QTest. Every
 * failure goes through Fail, which warns and returns false, so a test can wrap a step in QVERIFY
 * and still read why it failed.
 */
#include "support/UserSteps.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace kvx::test {

namespace {

bool Fail(const QString& why) {
  qWarning("%s", qPrintable(why));
  return false;
}

QAction* Find(QMainWindow& window, const char* action) {
  return window.findChild<QAction*>(action);
}

// Only the menus directly on the menu bar are searched; an entry inside a submenu counts as in no
// menu.
QMenu* MenuOf(QMainWindow& window, QAction* entry) {
  for (QAction* title : window.menuBar()->actions())
    if (title->menu() && title->menu()->actions().contains(entry)) return title->menu();
  return nullptr;
}

}  // namespace

bool Activate(QWidget& window) {
  if (!window.isVisible()) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 30000)) return Fail("the window is not shown");
  }
  if (QApplication::activeWindow() != &window) {
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window, 30000)) return Fail("the window is not active");
  }
  return true;
}

bool ChooseMenuEntry(QMainWindow& window, const char* action) {
  QAction* entry = Find(window, action);
  if (!entry) return Fail(QString("no entry %1").arg(action));
  QMenuBar* bar = window.menuBar();
  QMenu* menu = MenuOf(window, entry);
  if (!menu) return Fail(QString("%1 is in no menu of the menu bar").arg(action));
  if (!Activate(window)) return false;
  // The pointer comes to the title first, as a user's does (on X11 a click without it can be
  // taken for the one that closed the menu before).
  const QPoint title = bar->actionGeometry(menu->menuAction()).center();
  QTest::mouseMove(bar, title);
  QTest::mouseClick(bar, Qt::LeftButton, {}, title);
  // The click may only queue the menu's opening, so this waits until the menu is visible, for at
  // most 30 s.
  if (!QTest::qWaitFor([&] { return menu->isVisible(); }, 30000))
    return Fail(QString("the menu %1 did not open").arg(menu->objectName()));
  // An entry hidden in its menu has no place to click, so the menu is closed again before failing.
  if (!entry->isVisible()) {
    menu->hide();
    return Fail(QString("%1 is not shown in its menu").arg(action));
  }
  const QPoint at = menu->actionGeometry(entry).center();
  QTest::mouseMove(menu, at);
  QTest::mouseClick(menu, Qt::LeftButton, {}, at);
  // A disabled entry leaves the menu open, as it does for a user.
  if (menu->isVisible()) menu->hide();
  return true;
}

bool PressShortcut(QMainWindow& window, const char* action) {
  QAction* entry = Find(window, action);
  if (!entry) return Fail(QString("no entry %1").arg(action));
  if (entry->shortcut().isEmpty()) return Fail(QString("%1 has no shortcut").arg(action));
  if (!Activate(window)) return false;
  // Only the first key combination of the shortcut is pressed; for example, Ctrl+S is sent as key
  // S with the Control modifier.
  const QKeyCombination key = entry->shortcut()[0];
  // Keys go where a user's would: to the focused widget, or to the window when nothing has focus.
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
  QTest::keyClick(target, key.key(), key.keyboardModifiers());
  return true;
}

bool ClickToolButton(QMainWindow& window, const char* action) {
  QAction* a = Find(window, action);
  if (!a) return Fail(QString("no action %1").arg(action));
  for (QToolBar* bar : window.findChildren<QToolBar*>()) {
    // The first tool bar that holds a button for the action is used.
    if (QWidget* button = bar->widgetForAction(a)) {
      if (!Activate(window)) return false;
      QTest::mouseClick(button, Qt::LeftButton);
      return true;
    }
  }
  return Fail(QString("%1 is on no tool bar").arg(action));
}

bool UseCommand(QMainWindow& window, const char* action) {
  QAction* a = Find(window, action);
  // An action that is not found goes on to ChooseMenuEntry, which reports it as missing.
  if (a && !MenuOf(window, a)) return ClickToolButton(window, action);
  return ChooseMenuEntry(window, action);
}

bool ClickTreeNode(QTreeWidget* tree, const QString& key) {
  if (!tree) return Fail("no tree");
  QTreeWidgetItem* found = nullptr;
  // Items are visited in tree order, so with duplicate keys the first one wins.
  for (QTreeWidgetItemIterator it(tree); *it && !found; ++it)
    if ((*it)->data(0, Qt::UserRole).toString() == key) found = *it;
  if (!found) return Fail(QString("no node %1").arg(key));
  if (!Activate(*tree->window())) return false;
  // Scrolling first makes visualItemRect give a point inside the viewport.
  tree->scrollToItem(found);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found).center());
  return true;
}

}  // namespace kvx::test
