// The communication book on a real X server: clicks and keys go through the window system to
// whatever has the focus, as they do for a user.
#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

#include "core/image/Book.h"
#include "frm_settings_helpers.h"
#include "support/DialogTestSteps.h"
#include "support/ScriptedPrompts.h"
#include "ui/settings/FrmCommuBook.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// A click as the mouse makes it: to the window, which gives it to whatever lies under the
// pointer (the cell, or the editing box when it stands there).
void ClickCell(FrmCommuBook& dialog, int entry, int column) {
  QTableWidget* grid = dialog.Grid();
  grid->scrollToItem(grid->item(entry, column));
  const QPoint cell = grid->visualRect(grid->model()->index(entry, column)).center();
  const QPoint at = grid->viewport()->mapTo(&dialog, cell);
  QWindow* window = dialog.windowHandle();
  QTest::mouseMove(window, at);
  QTest::mousePress(window, Qt::LeftButton, {}, at);
  QApplication::processEvents();
  QTest::mouseRelease(window, Qt::LeftButton, {}, at);
  QApplication::processEvents();
}

// Keys as the keyboard sends them: to the window, which gives them to its focus.
void Type(QWidget& window, const QString& keys) {
  for (QChar c : keys) {
    QTest::keyClick(window.windowHandle(), c.toLatin1());
    QApplication::processEvents();
  }
}

void Enter(QWidget& window) {
  QTest::keyClick(window.windowHandle(), Qt::Key_Return);
  QApplication::processEvents();
}

}  // namespace

class TestFrmCommuBookXcb : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { lang_ = BuildLanguage(kLanguageEnglish); }

  // Typing in the Chinese window's grid: the name is taken in capitals.
  void typingInTheChineseWindow() {
    BookEntries book;
    std::string fileName = "new.cb";
    ScriptedPrompts prompts;
    const LanguageTable chinese = BuildLanguage(kLanguageChinese);
    FrmCommuBook dialog(book, fileName, prompts, chinese);
    Open(dialog);
    ClickCell(dialog, 0, 1);
    Type(dialog, "12345");
    Enter(dialog);
    Type(dialog, "base");
    QCOMPARE(dialog.EditBox()->text(), QString("BASE"));
  }

  // After Enter in a cell, a click on any other cell takes typing at once; Enter commits and
  // opens the next cell (call ID, then the name of the same entry, then the next entry).
  void clickAfterEnterTakesTyping() {
    BookEntries book;
    std::string fileName = "new.cb";
    ScriptedPrompts prompts;
    FrmCommuBook dialog(book, fileName, prompts, lang_);
    Open(dialog);

    ClickCell(dialog, 0, 1);
    Type(dialog, "123");
    Enter(dialog);
    QCOMPARE(dialog.Grid()->item(0, 1)->text(), QString("123"));
    // Enter opened the name of the same entry.
    QCOMPARE(dialog.CurBookEditRow(), 1);
    QCOMPARE(dialog.CurBookEditCol(), 2);
    QTRY_VERIFY(dialog.EditBox()->hasFocus());

    struct Step {
      int entry, column;
      const char* keys;
      const char* shown;
    };
    const Step steps[] = {
        {0, 2, "ab", "AB"}, {0, 1, "77", "77"}, {5, 2, "cd", "CD"},
        {3, 2, "xy", "XY"}, {3, 1, "9", "9"},   {1, 1, "4", "4"},
    };
    for (const Step& s : steps) {
      ClickCell(dialog, s.entry, s.column);
      QTRY_VERIFY2(dialog.EditBox()->hasFocus(), s.keys);
      Type(dialog, s.keys);
      Enter(dialog);
      QCOMPARE(dialog.Grid()->item(s.entry, s.column)->text(), QString(s.shown));
    }
    // Enter on a name opens the call ID of the next entry.
    QCOMPARE(dialog.CurBookEditRow(), 2);
    QCOMPARE(dialog.CurBookEditCol(), 2);
    Type(dialog, "zz");
    Enter(dialog);
    QCOMPARE(dialog.CurBookEditRow(), 3);
    QCOMPARE(dialog.CurBookEditCol(), 1);
    QCOMPARE(dialog.Grid()->item(1, 2)->text(), QString("ZZ"));
  }

 private:
  LanguageTable lang_;
};

QTEST_MAIN(TestFrmCommuBookXcb)
#include "test_frm_commubook_xcb.moc"
