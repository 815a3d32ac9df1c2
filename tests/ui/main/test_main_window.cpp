// The main window: tree and menus by feature flags and factory mode, the language switch, the
// caption, the model-and-band dialog, the windows its tree and menus open, and closing with
// modified data. Commands are chosen from the menus or by their shortcuts, as a user does.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRawFont>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "core/app/BandTable.h"
#include "core/app/SetupFile.h"
#include "support/UiWorld.h"
#include "support/UserSteps.h"
#include "ui/common/UiText.h"
#include "ui/main/ChannelGridModel.h"
#include "ui/main/FrmLanguage.h"
#include "ui/main/FrmModel.h"
#include "ui/settings/BroadcastGrid.h"
#include "ui/settings/FrmOption.h"
#include "ui/signalling/FrmDTMF.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// Collects the Qt::UserRole keys of the tree's first top-level node and of its direct children, in
// display order. Grandchildren are not visited. With no top-level node the list is empty, so a
// comparison against an expected list fails instead of crashing.
QStringList TreeKeys(frmMain& m) {
  QStringList keys;
  QTreeWidgetItem* root = m.tree()->topLevelItem(0);
  if (!root) return keys;
  keys << root->data(0, Qt::UserRole).toString();
  for (int i = 0; i < root->childCount(); ++i)
    keys << root->child(i)->data(0, Qt::UserRole).toString();
  return keys;
}

// Gives false both when no action has that object name and when the action exists but is hidden,
// so a missing action and a hidden one look the same to the checks.
bool Visible(frmMain& m, const char* action) {
  auto* a = m.findChild<QAction*>(action);
  return a && a->isVisible();
}

// Tool tips name the command without the menu's mnemonic marks.
void CheckToolTipsPlain(frmMain& m) {
  // Counts only named, non-separator actions, across every tool bar of the window. The fixed total
  // at the end means an added or dropped tool button fails here as well.
  int seen = 0;
  for (auto* bar : m.findChildren<QToolBar*>())
    for (QAction* a : bar->actions()) {
      if (a->isSeparator() || a->objectName().isEmpty()) continue;
      ++seen;
      QVERIFY2(!a->toolTip().isEmpty(), qPrintable(a->objectName()));
      QVERIFY2(!a->toolTip().contains(QLatin1Char('&')), qPrintable(a->toolTip()));
      QVERIFY2(!a->toolTip().endsWith(QLatin1String("...")), qPrintable(a->toolTip()));
    }
  QCOMPARE(seen, 13);  // the keys of the tool bar
}

// Gives an empty string for an unknown menu name; the language test checks for that before it
// compares titles.
QString MenuTitle(frmMain& m, const char* menu) {
  auto* x = m.findChild<QMenu*>(menu);
  return x ? x->title() : QString();
}

}  // namespace

class TestMainWindow : public QObject {
  Q_OBJECT
 private slots:
  // QtTest runs the private slots in declaration order. Each slot ending in _data supplies the
  // rows for the slot of the same name without that suffix.
  void treeAndMenusFollowFeatureFlags_data();
  void treeAndMenusFollowFeatureFlags();
  void factoryEntriesOnlyInFactoryMode();
  void featuresReportedLaterShowAtOnce();
  void languageSwitchRelocalisesTwice();
  void captionNamesModelBandAndFile();
  void modelDialogChangesBandAndResetsData();
  void modelDialogSameBandOrCancelKeepsData();
  void closingModifiedAsksSaveFirst();
  void positionIsStoredAndRestored();
  void chineseCaptionsHaveTheirGlyphs();
  void treeAndMenusOpenEachWindow_data();
  void treeAndMenusOpenEachWindow();
  void windowsWorkOnTheWorkingData();
};

void TestMainWindow::treeAndMenusFollowFeatureFlags_data() {
  QTest::addColumn<int>("five");
  QTest::addColumn<int>("two");
  QTest::addColumn<int>("dtmf");
  QTest::addColumn<QStringList>("keys");
  // The keys follow the tree's display order, not their numbers: N10 and N11 come before N8 and
  // N9. The flagged nodes go in after N4: N5 with DTMF, and N6 and N7 with two-tone and five-tone.
  const QStringList base = {"N0", "N1", "N4", "N10", "N11", "N8", "N9", "N15", "N16"};
  QTest::newRow("none") << 0 << 0 << 0 << base;
  QTest::newRow("dtmf only") << 0 << 0 << 1 << QStringList{"N0",  "N1", "N4", "N5",  "N10",
                                                           "N11", "N8", "N9", "N15", "N16"};
  QTest::newRow("all three") << 1 << 1 << 1 << QStringList{"N0",  "N1",  "N4", "N5", "N6",  "N7",
                                                           "N10", "N11", "N8", "N9", "N15", "N16"};
}

void TestMainWindow::treeAndMenusFollowFeatureFlags() {
  QFETCH(int, five);
  QFETCH(int, two);
  QFETCH(int, dtmf);
  QFETCH(QStringList, keys);
  WorldOptions o;
  // The brace list fills the flags by position. The visibility checks below pair the first flag
  // with the five-tone entry, the second with two-tone and the third with DTMF, so if the struct's
  // field order changes, these checks fail.
  o.features = {static_cast<int16_t>(five), static_cast<int16_t>(two), static_cast<int16_t>(dtmf),
                0};
  UiWorld w(o);
  frmMain& m = w.main();
  QCOMPARE(TreeKeys(m), keys);
  QCOMPARE(Visible(m, "MnuView5Tone"), five != 0);
  QCOMPARE(Visible(m, "MnuView2Tone"), two != 0);
  QCOMPARE(Visible(m, "MnuViewDTMF"), dtmf != 0);
  // Help contents stays hidden in every row, whatever the flags are.
  QVERIFY(!Visible(m, "MnuHelpContent"));
  QVERIFY(m.tree()->topLevelItem(0)->isExpanded());
  QCOMPARE(m.tree()->topLevelItem(0)->text(0), QString("KV-510_WQN7"));
  // FileFilter gives a std::string in "description|pattern" form, so it is converted before the
  // comparison.
  QCOMPARE(QString::fromStdString(m.FileFilter()), QString("Data File (*.dat)|*.dat"));
}

void TestMainWindow::factoryEntriesOnlyInFactoryMode() {
  // Each pass builds a fresh UiWorld, so the factory pass does not inherit the window or settings
  // of the normal pass.
  for (bool factory : {false, true}) {
    WorldOptions o;
    o.factoryMode = factory;
    UiWorld w(o);
    QCOMPARE(w.ws.app.FactoryMode, factory);
    QCOMPARE(Visible(w.main(), "mnuTestData"), factory);
    QCOMPARE(Visible(w.main(), "MnuHelpAutoTest"), factory);
  }
}

void TestMainWindow::featuresReportedLaterShowAtOnce() {
  UiWorld w;
  frmMain& m = w.main();
  // 9 is the size of the "none" row's key list: with no flags, N5 to N7 are absent.
  QCOMPARE(TreeKeys(m).size(), 9);
  // What the link does when an identification switches the flags on.
  w.ws.app.Features = {1, 1, 1, 0};
  // The tree and the menus are checked only after both calls. 12 keys is the size of the "all
  // three" row.
  m.UpdateFeatureMenus();
  m.LoadShowTree();
  QCOMPARE(TreeKeys(m).size(), 12);
  QVERIFY(Visible(m, "MnuView5Tone") && Visible(m, "MnuView2Tone") && Visible(m, "MnuViewDTMF"));
}

void TestMainWindow::languageSwitchRelocalisesTwice() {
  UiWorld w;
  frmMain& m = w.main();
  const QString english = MenuTitle(m, "mnuFile");
  const QString englishNew = m.findChild<QAction*>("mnuFileNew")->text();
  const QString englishN4 = m.tree()->topLevelItem(0)->child(1)->text(0);
  // child(1) is the second child, N4, because N1 comes first. Row 0 of the grid model holds the
  // headings, so these four strings cover a menu title, an action, a tree node and a grid heading.
  const QString englishHead = m.gridModel()->CellText(0, 1);
  QVERIFY(!english.isEmpty());
  CheckToolTipsPlain(m);

  // The handler is registered before the menu entry is chosen, because the language dialog appears
  // while ChooseMenuEntry runs. The handler picks the combo entry and presses OK.
  auto choose = [&](int entry) {
    w.OnDialog([entry](QDialog& d) {
      auto* list = d.findChild<QComboBox*>("Combo1");
      list->setCurrentIndex(entry);
      QTest::mouseClick(d.findChild<QPushButton*>("CommandOK"), Qt::LeftButton);
    });
    QVERIFY(ChooseMenuEntry(m, "MnuSetLanguage"));
  };
  choose(1);
  // The stored index is one more than the combo entry: entry 1 stores 2 here, and entry 0 stores 1
  // below.
  QCOMPARE(w.ws.app.LanguageIndex, int16_t(2));
  const QString chinese = MenuTitle(m, "mnuFile");
  QVERIFY(chinese != english);
  // Language text 1000 is the same key the Chinese-glyph test compares with the File menu title.
  QCOMPARE(chinese, Q(w.ws.lang.GetLangText(1000)));
  QVERIFY(m.findChild<QAction*>("mnuFileNew")->text() != englishNew);
  QVERIFY(m.tree()->topLevelItem(0)->child(1)->text(0) != englishN4);
  QVERIFY(m.gridModel()->CellText(0, 1) != englishHead);
  CheckToolTipsPlain(m);
  // The shortcut survives the new caption.
  QCOMPARE(m.findChild<QAction*>("mnuFileNew")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));

  // Switching back and then to Chinese once more shows that relocalising can be repeated and
  // returns exactly the earlier captions.
  choose(0);
  QCOMPARE(w.ws.app.LanguageIndex, int16_t(1));
  QCOMPARE(MenuTitle(m, "mnuFile"), english);
  QCOMPARE(m.findChild<QAction*>("mnuFileNew")->text(), englishNew);
  choose(1);
  QCOMPARE(MenuTitle(m, "mnuFile"), chinese);
}

void TestMainWindow::captionNamesModelBandAndFile() {
  UiWorld w;
  frmMain& m = w.main();
  // The caption is the program name, then [model:band text], then [the language text 2012:file
  // name]; an untitled workspace shows new.dat.
  const QString expected = "KV_X50_WQN7[KV-510_WQN7:" + Q(w.ws.app.BandText) + "][" +
                           Q(w.ws.lang.GetLangText(2012)) + ":new.dat]";
  QCOMPARE(m.windowTitle(), expected);
  // Open shows the chosen file's path.
  const std::string path = w.folder() + "/mine.dat";
  // prompts.saveNames and prompts.openNames are queues of names the file dialogs give back, taken
  // in order.
  w.prompts.saveNames.push_back(path);
  QVERIFY(ChooseMenuEntry(m, "mnuFileSaveAs"));
  QVERIFY(QFile::exists(QString::fromStdString(path)));
  w.prompts.openNames.push_back(path);
  QVERIFY(PressShortcut(m, "mnuFileOpen"));  // Ctrl+O
  // The queue is empty after Ctrl+O, which shows the open dialog took the queued path exactly
  // once.
  QVERIFY(w.prompts.openNames.empty());
  QVERIFY2(m.windowTitle().endsWith(":" + QString::fromStdString(path) + "]"),
           qPrintable(m.windowTitle()));
  // New goes back to new.dat.
  QVERIFY(PressShortcut(m, "mnuFileNew"));  // Ctrl+N
  QVERIFY2(m.windowTitle().endsWith(":new.dat]"), qPrintable(m.windowTitle()));
  // The same from the menu.
  w.prompts.openNames.push_back(path);
  QVERIFY(ChooseMenuEntry(m, "mnuFileOpen"));
  QVERIFY(m.windowTitle().endsWith(":" + QString::fromStdString(path) + "]"));
  QVERIFY(ChooseMenuEntry(m, "mnuFileNew"));
  QVERIFY(m.windowTitle().endsWith(":new.dat]"));
}

void TestMainWindow::modelDialogChangesBandAndResetsData() {
  UiWorld w;
  frmMain& m = w.main();
  ChannelRecord mine = MakeChannel(5, "014500000");
  mine.Name = "MINE";
  w.ws.channels.AppendChannel(mine);
  m.ShowListByData();
  QCOMPARE(m.gridModel()->CellText(5, 3), QString("MINE"));

  const std::string band48 = BandTextOfCode(48);
  w.OnDialog([&](QDialog& d) {
    auto* model = d.findChild<QComboBox*>("ComboModel");
    auto* band = d.findChild<QComboBox*>("ComboBand");
    QCOMPARE(model->currentText(), QString("KV-510_WQN7"));
    // The default model lists five bands, with codes 2 to 6.
    QCOMPARE(band->count(), 5);  // codes 2 to 6
    model->setCurrentIndex(model->findText("KV-540"));
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice. The signal
    // is emitted by hand so the dialog refills the band list as it would after a click.
    emit model->activated(model->currentIndex());
    QCOMPARE(band->count(), 8);  // codes 48 to 55
    QCOMPARE(band->currentText(), Q(band48));
    QTest::mouseClick(d.findChild<QPushButton*>("CommandOK"), Qt::LeftButton);
  });
  QVERIFY(ChooseMenuEntry(m, "MnuModelInfo"));
  // The change of band shows the data-cleared warning under the warning title.
  QVERIFY(w.prompts.Saw(w.ws.lang.BuiltIn().FrequencyDataCleared));
  QCOMPARE(w.prompts.shown.back().title, std::string(w.ws.lang.BuiltIn().WarningTitle));
  QCOMPARE(w.ws.app.BandCode, int16_t(48));
  QCOMPARE(w.ws.app.RxLow, 400.0);
  QCOMPARE(w.ws.app.RadioType, std::string("KP-510"));
  // The data are those of New for the new band: the shipped default data of band 48 hold
  // channel 5 on 418.65 MHz without a name.
  QVERIFY(w.ws.channels.ChannelExists(5));
  QCOMPARE(w.ws.channels.Find(5)->RxFreq.Clean(), std::string("041865000"));
  QCOMPARE(w.ws.channels.Find(5)->Name.Clean(), std::string());
  QCOMPARE(m.gridModel()->CellText(5, 1), QString("418.65000"));
  QCOMPARE(m.gridModel()->CellText(5, 3), QString());
  QCOMPARE(m.tree()->topLevelItem(0)->text(0), QString("KV-540"));
  QVERIFY(m.windowTitle().contains("KV-540:" + Q(band48)));
  // After a band change the data are a fresh default set, so they do not count as modified.
  QVERIFY(!IsModified(w.ws));
}

void TestMainWindow::modelDialogSameBandOrCancelKeepsData() {
  UiWorld w;
  frmMain& m = w.main();
  w.ws.channels.AppendChannel(MakeChannel(5, "014500000"));
  // The current band: closes without the warning.
  w.OnDialog([](QDialog& d) {
    QTest::mouseClick(d.findChild<QPushButton*>("CommandOK"), Qt::LeftButton);
  });
  QVERIFY(ChooseMenuEntry(m, "MnuModelInfo"));
  // With the band left unchanged, no prompt is shown at all.
  QVERIFY(w.prompts.shown.empty());
  // Another band, but Cancel in the warning.
  w.prompts.answers.push_back(Answer::Cancel);
  w.OnDialog([](QDialog& d) {
    auto* band = d.findChild<QComboBox*>("ComboBand");
    // The last entry of the band list is another band than the current one.
    band->setCurrentIndex(band->count() - 1);
    QTest::mouseClick(d.findChild<QPushButton*>("CommandOK"), Qt::LeftButton);
  });
  QVERIFY(ChooseMenuEntry(m, "MnuModelInfo"));
  QCOMPARE(w.prompts.shown.size(), size_t(1));
  QCOMPARE(w.ws.app.BandCode, int16_t(3));
  QVERIFY(w.ws.channels.ChannelExists(5));
}

void TestMainWindow::closingModifiedAsksSaveFirst() {
  // Cancel keeps the window open and the data.
  {
    UiWorld w;
    frmMain& m = w.main();
    m.show();
    w.ws.channels.AppendChannel(MakeChannel(7, "014500000"));
    QVERIFY(IsModified(w.ws));
    w.prompts.answers.push_back(Answer::Cancel);
    // QWidget::close returns false when the close is refused; the window stays shown.
    QVERIFY(!m.close());
    QVERIFY(m.isVisible());
    QCOMPARE(w.prompts.shown.size(), size_t(1));
    QCOMPARE(w.prompts.shown[0].text, std::string(w.ws.lang.BuiltIn().SaveModifiedConfirm));
    // The prompt offers Yes, No and Cancel, so No can close without saving.
    QCOMPARE(w.prompts.shown[0].buttons, Buttons::YesNoCancel);
    // No closes without saving.
    w.prompts.answers.push_back(Answer::No);
    QVERIFY(m.close());
  }
  // Yes saves first (Untitled: the save dialog names the file).
  {
    UiWorld w;
    frmMain& m = w.main();
    m.show();
    w.ws.channels.AppendChannel(MakeChannel(7, "014500000"));
    const std::string path = w.folder() + "/closing.dat";
    // Two queues are used in order: Yes answers the save question, and the queued path names the
    // untitled file in the save dialog.
    w.prompts.answers.push_back(Answer::Yes);
    w.prompts.saveNames.push_back(path);
    QVERIFY(m.close());
    QVERIFY(QFile::exists(QString::fromStdString(path)));
    QVERIFY(!IsModified(w.ws));
  }
  // Yes, but the save dialog is cancelled: the window stays open.
  {
    UiWorld w;
    frmMain& m = w.main();
    m.show();
    w.ws.channels.AppendChannel(MakeChannel(7, "014500000"));
    w.prompts.answers.push_back(Answer::Yes);
    // std::nullopt as the save name makes the save dialog give back no file. Close is then refused
    // and the data stay modified.
    w.prompts.saveNames.push_back(std::nullopt);
    QVERIFY(!m.close());
    QVERIFY(IsModified(w.ws));
  }
  // Unmodified data close without a question and write the feature flags.
  {
    UiWorld w;
    frmMain& m = w.main();
    m.show();
    // Only a feature flag changes, not the channel data, so close asks nothing. ReadFeatureFlags
    // reading the value back proves the flags were written on close.
    w.ws.app.Features.TwoToneFeature = 1;
    QVERIFY(m.close());
    QVERIFY(w.prompts.shown.empty());
    FeatureFlags read;
    QVERIFY(ReadFeatureFlags(w.ws.app, read));
    QCOMPARE(read.TwoToneFeature, int16_t(1));
  }
}

void TestMainWindow::positionIsStoredAndRestored() {
  UiWorld w;
  {
    frmMain& m = w.main();
    m.show();
    m.setGeometry(40, 50, 700, 500);
    // The window closes inside the block, so the geometry is written before QSettings reads it
    // below.
    QVERIFY(m.close());
  }
  // The same INI file, in user scope, under these organisation and application names; sizes are
  // stored as strings such as "700".
  QSettings s(QSettings::IniFormat, QSettings::UserScope, "kvx50", "KV_X50_WQN7");
  QCOMPARE(s.value("Settings/MainWidth").toString(), QString("700"));
  QCOMPARE(s.value("Settings/MainHeight").toString(), QString("500"));
  // A value that is not a number does not stop the window from opening.
  s.setValue("Settings/MainWidth", "wide");
  // sync writes the bad value to the file before the second window is constructed and reads it.
  s.sync();
  // A second window is constructed on the same workspace, prompts and ports, so it reads the
  // position the first one stored.
  frmMain again(w.ws, w.prompts, w.ports);
  QCOMPARE(again.height(), 500);
  // The width falls back to the screen's, as with no stored position.
  QCOMPARE(again.width(), QGuiApplication::primaryScreen()->availableGeometry().width());
}

// The menu font has the glyphs of the Chinese captions.
void TestMainWindow::chineseCaptionsHaveTheirGlyphs() {
  WorldOptions o;
  o.language = kLanguageChinese;
  UiWorld w(o);
  frmMain& m = w.main();
  const QString text = Q(w.ws.lang.GetLangText(1000));
  QCOMPARE(MenuTitle(m, "mnuFile"), text);
  // 0x2E80 is where the CJK Radicals Supplement block starts in Unicode, so a first character
  // above it is taken as Chinese.
  QVERIFY(!text.isEmpty() && text.at(0).unicode() > 0x2E80);  // a CJK character
  // The glyph counts as covered if the menu font or any family in its list supports the character.
  bool covered = QRawFont::fromFont(m.font()).supportsCharacter(text.at(0));
  for (const QString& family : m.font().families())
    covered = covered || QRawFont::fromFont(QFont(family)).supportsCharacter(text.at(0));
  QVERIFY2(covered, qPrintable(m.font().family()));
}

// Every function-settings and signalling window opens from its tree node and from its menu
// entry, on the workspace's own records: what OK stores lands in the working data.
void TestMainWindow::treeAndMenusOpenEachWindow_data() {
  QTest::addColumn<QString>("node");
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("window");
  QTest::newRow("options") << "N4"
                           << "MnuViewSetMode"
                           << "FrmOption";
  QTest::newRow("scan") << "N10"
                        << "MnuViewScan"
                        << "FrmScan";
  QTest::newRow("alert") << "N11"
                         << "MnuViewAlert"
                         << "FrmAlert";
  QTest::newRow("book") << "N8"
                        << "MnuCommBook"
                        << "FrmCommuBook";
  // FM and AM have no menu entry, so an empty entry skips the menu half of the test.
  QTest::newRow("fm") << "N15" << QString() << "FrmFm";
  QTest::newRow("am") << "N16" << QString() << "FrmAm";
  QTest::newRow("dtmf") << "N5"
                        << "MnuViewDTMF"
                        << "FrmDTMF";
  QTest::newRow("two-tone") << "N6"
                            << "MnuView2Tone"
                            << "Frm2Tone";
  QTest::newRow("five-tone") << "N7"
                             << "MnuView5Tone"
                             << "Frm5Tone";
}

void TestMainWindow::treeAndMenusOpenEachWindow() {
  QFETCH(QString, node);
  QFETCH(QString, entry);
  QFETCH(QString, window);
  WorldOptions o;
  // All three flags are on so that the N5 to N7 nodes and their menu entries exist.
  o.features = {1, 1, 1, 0};
  UiWorld w(o);
  frmMain& m = w.main();
  QString opened;
  w.OnDialog([&](QDialog& d) { opened = d.objectName(); });
  QVERIFY(ClickTreeNode(m.tree(), node));
  QCOMPARE(opened, window);
  if (!entry.isEmpty()) {
    // Clearing the name keeps the tree path's result from passing the menu-path comparison.
    opened.clear();
    QVERIFY(ChooseMenuEntry(m, entry.toLatin1().constData()));
    QCOMPARE(opened, window);
  }
}

void TestMainWindow::windowsWorkOnTheWorkingData() {
  WorldOptions o;
  o.features = {1, 1, 1, 0};
  UiWorld w(o);
  frmMain& m = w.main();
  // The FM list is edited in place.
  w.OnDialog([](QDialog& d) {
    auto& grid = dynamic_cast<BroadcastGrid&>(d);
    // Grid row 4 holds entries[4]. The double-click opens the cell editor that EditBox returns.
    grid.Grid()->setCurrentCell(4, 1);
    emit grid.Grid()->cellDoubleClicked(4, 1);
    QTest::keyClicks(grid.EditBox(), "100.5");
    // The dialog is rejected, yet the typed frequency is checked as stored, because the list is
    // edited in place.
    grid.reject();
  });
  QVERIFY(ClickTreeNode(m.tree(), "N15"));
  QCOMPARE(w.ws.settings.Fm.entries[4].Frequency, 100.5);
  // The DTMF window's OK stores its own ID (once the click is through).
  w.OnDialog([](QDialog& d) {
    auto& dtmf = dynamic_cast<FrmDTMF&>(d);
    dtmf.OwnIdBox()->setText("301");
    QTest::mouseClick(d.findChild<QPushButton*>("CommandOK"), Qt::LeftButton);
    // The handler waits until the dialog reports Accepted, so the OwnId check after
    // ChooseMenuEntry sees the stored value.
    QVERIFY(QTest::qWaitFor([&] { return d.result() == QDialog::Accepted; }));
  });
  QVERIFY(ChooseMenuEntry(m, "MnuViewDTMF"));
  QCOMPARE(w.ws.settings.Dtmf.OwnId.Clean(), std::string("301"));
  // The options dialog's OK stores its lists.
  w.OnDialog([](QDialog& d) {
    // List 8 is the combo for Option8. activated is emitted by hand, since setCurrentIndex alone
    // does not send it.
    auto* list = dynamic_cast<FrmOption&>(d).List(8);
    list->setCurrentIndex(4);
    emit list->activated(4);
    QTest::mouseClick(d.findChild<QPushButton*>("CommandOK"), Qt::LeftButton);
  });
  QVERIFY(ChooseMenuEntry(m, "MnuViewSetMode"));
  QCOMPARE(w.ws.settings.Options.Option8, int16_t(4));
}

// QTEST_MAIN supplies main, which creates the application object and runs the slots above in
// order.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
