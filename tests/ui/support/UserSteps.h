#pragma once
// Commands of the main window reached as a user reaches them: the menu opened with a click on
// its title and the entry clicked, the shortcut pressed on the active window, the tool bar
// button or the tree node clicked. Each returns false (with a warning saying why) when the
// command cannot be reached that way, for QVERIFY.
#include <QKeySequence>
#include <QMainWindow>
#include <QString>

class QTreeWidget;

namespace kvx::test {

// Shows the window (when it is hidden) and makes it the active window.
bool Activate(QWidget& window);
// Opens the menu bar's menu that holds the entry `action` and clicks the entry.
bool ChooseMenuEntry(QMainWindow& window, const char* action);
// Presses the first shortcut of the entry `action` on the active window; false when it has none.
bool PressShortcut(QMainWindow& window, const char* action);
// Clicks the tool bar button of `action`.
bool ClickToolButton(QMainWindow& window, const char* action);
// The menu entry `action`, or its tool bar button when it is in no menu.
bool UseCommand(QMainWindow& window, const char* action);
// Clicks the node whose key (Qt::UserRole) is `key` in `tree`.
bool ClickTreeNode(QTreeWidget* tree, const QString& key);

}  // namespace kvx::test
