// Every mnemonic (the underlined letter of "&File") is unique where it acts: among the main
// window's menu titles, within each menu, and within each dialog, in both languages.
#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>

#include "support/EveryDialog.h"
#include "support/UiWorld.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// "texts with the same mnemonic" for each mnemonic used more than once among `texts`.
QStringList Clashes(const QString& where, const QStringList& texts) {
  QMap<QString, QStringList> byKey;
  for (const QString& t : texts) {
    const QKeySequence key = QKeySequence::mnemonic(t);
    if (!key.isEmpty()) byKey[key.toString()] << t;
  }
  QStringList clashes;
  for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
    if (it->size() > 1) clashes << where + ": " + it->join(" / ");
  return clashes;
}

// The texts of a dialog that carry a mnemonic: buttons, group boxes, tabs, and the labels
// that give their mnemonic to a buddy.
QStringList MnemonicTexts(QWidget& window) {
  QStringList texts;
  for (auto* b : window.findChildren<QAbstractButton*>()) texts << b->text();
  for (auto* g : window.findChildren<QGroupBox*>()) texts << g->title();
  for (auto* l : window.findChildren<QLabel*>())
    if (l->buddy()) texts << l->text();
  for (auto* tabs : window.findChildren<QTabBar*>())
    for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
  return texts;
}

}  // namespace

class TestMnemonics : public QObject {
  Q_OBJECT
 private slots:
  void uniqueInMenusAndDialogs_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("English") << int(kLanguageEnglish);
    QTest::newRow("Chinese") << int(kLanguageChinese);
  }

  void uniqueInMenusAndDialogs() {
    QFETCH(int, language);
    UiWorld w(EveryWindowOptions(static_cast<int16_t>(language)));
    frmMain& m = w.main();
    QStringList clashes;
    QStringList titles;
    for (QAction* a : m.menuBar()->actions()) titles << a->text();
    // The window's own controls answer Alt+letter beside the menu titles.
    clashes << Clashes("menu bar and main window", titles + MnemonicTexts(m));
    int menus = 0;
    // Submenus too: their entries answer Alt+letter as well.
    for (QMenu* menu : m.menuBar()->findChildren<QMenu*>()) {
      QStringList entries;
      for (QAction* a : menu->actions()) entries << a->text();
      clashes << Clashes("menu " + menu->title(), entries);
    }
    for (QAction* title : m.menuBar()->actions())
      if (title->menu() && title->isVisible()) ++menus;
    QCOMPARE(menus, 8);  // File, Model, Channel, Edit, Settings, Program, View, Help

    const QStringList visited = VisitEveryDialog(w, [&](QDialog& d) {
      clashes << Clashes(d.objectName() + " (" + d.windowTitle() + ")", MnemonicTexts(d));
    });
    // Every dialog was reached.
    for (const char* name : {"FrmCHEdit",    "FrmOption",         "FrmScan",        "FrmAlert",
                             "FrmCommuBook", "FrmDTMF",           "FrmDTMFSpecial", "Frm2Tone",
                             "Frm5Tone",     "FrmSpecial",        "FrmComSet",      "FrmLanguage",
                             "FrmModel",     "FrmTestData",       "Frm_AutoTest",   "FrmAbout",
                             "FrmEMG",       "FrmPrintList",      "DlgBulkEdit",    "DlgGoTo",
                             "FrmPassWord",  "Frm_File_Password", "FrmProgress"})
      QVERIFY2(visited.contains(name),
               qPrintable(QString(name) + " not reached: " + visited.join(", ")));
    QVERIFY2(clashes.isEmpty(), qPrintable("\n" + clashes.join("\n")));
  }
};

QTEST_MAIN(TestMnemonics)
#include "test_mnemonics.moc"
