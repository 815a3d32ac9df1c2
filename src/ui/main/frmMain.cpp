/*
 * Implements the main window: menus, toolbar, the tree of windows, the channel grid over
 * ChannelGridModel and the Problems dock, all working on one shared Workspace. Every change passes
 * through RecordUndoStep, which records a step in undo_ unless a command in Replacing has paused
 * it, updates the undo and redo entries and reruns the data check for the grid marks and the
 * panel. Modal dialogs go through RunDialog so a dialog's change becomes one step; commands that
 * replace the whole data run in Replacing and start a new history. The status bar's label shows
 * what the last command did.
 */
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <utility>

#include "core/app/BandTable.h"
#include "core/app/SetupFile.h"
#include "core/files/FileMessages.h"
#include "core/files/Workspace.h"
#include "core/util/Text.h"
#include "ui/channels/DlgBulkEdit.h"
#include "ui/channels/DlgGoTo.h"
#include "ui/channels/FrmCHEdit.h"
#include "ui/common/AccessibleNames.h"
#include "ui/common/FormHelpers.h"
#include "ui/common/PaletteColours.h"
#include "ui/common/UiText.h"
#include "ui/files/BackupCommands.h"
#include "ui/files/CompareCommand.h"
#include "ui/files/CsvCommands.h"
#include "ui/files/PlanCommands.h"
#include "ui/fleet/FrmFleet.h"
#include "ui/link/FrmComSet.h"
#include "ui/link/FrmConnectionCheck.h"
#include "ui/link/FrmPassWord.h"
#include "ui/link/LinkSession.h"
#include "ui/link/VerifyCommand.h"
#include "ui/main/ChannelGridModel.h"
#include "ui/main/FindBar.h"
#include "ui/main/FrmAbout.h"
#include "ui/main/FrmLanguage.h"
#include "ui/main/FrmModel.h"
#include "ui/main/ProblemsPanel.h"

namespace kvx {

namespace {

// Where the window position is kept: the per-user settings store, under the program's title.
std::unique_ptr<QSettings> PositionStore() {
  // A new QSettings for each load and save: the file is read when it is built and written no later
  // than when the pointer destroys it.
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "kvx50",
                                     QString::fromUtf8(kProductName.data(), kProductName.size()));
}

// Values are stored as text (SavePosition writes QString::number), so each is read as text,
// trimmed and parsed. " 120 " gives 120; a missing key or "abc" gives nullopt, and the caller's
// default applies.
std::optional<int> StoredInt(QSettings& s, const char* key) {
  const QVariant v = s.value(QString("Settings/") + key);
  if (!v.isValid()) return std::nullopt;
  bool ok = false;
  const int n = v.toString().trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return n;
}

// A 24-pixel toolbar picture drawn by `paint`, sharp at a scale factor of 1 and 2.
QIcon DrawnIcon(const std::function<void(QPainter&)>& paint) {
  QIcon icon;
  // One 24-pixel pixmap at ratio 1 and one of 48 physical pixels at ratio 2; the icon picks the
  // one that matches the screen.
  for (const qreal scale : {1.0, 2.0}) {
    QPixmap pm(QSize(24, 24) * scale);
    pm.setDevicePixelRatio(scale);
    // Transparent, so only the painted shapes show over the toolbar.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

// A new sheet: a white page with a turned corner and a green plus, drawn in full colour (the
// style's plain file picture reads as a disabled button beside the others).
QIcon NewFileIcon(const QColor& ink) {
  return DrawnIcon([&](QPainter& p) {
    QPainterPath page;
    // Coordinates end in .5 so the outline's strokes lie on pixel centres and stay sharp at ratio
    // 1.
    page.moveTo(4.5, 1.5);
    page.lineTo(14.5, 1.5);
    page.lineTo(19.5, 6.5);
    page.lineTo(19.5, 22.5);
    page.lineTo(4.5, 22.5);
    page.closeSubpath();
    p.setPen(QPen(ink, 1.4));
    p.setBrush(Qt::white);
    p.drawPath(page);
    QPainterPath corner;
    corner.moveTo(14.5, 1.5);
    corner.lineTo(14.5, 6.5);
    corner.lineTo(19.5, 6.5);
    p.setBrush(QColor(205, 215, 240));
    p.drawPath(corner);
    p.setPen(QPen(QColor(150, 160, 190), 1.0));
    for (double y : {10.5, 13.5, 16.5}) p.drawLine(QPointF(7, y), QPointF(13, y));
    p.setPen(QPen(QColor(255, 255, 255), 1.2));
    p.setBrush(QColor(30, 150, 50));
    p.drawEllipse(QPointF(17, 17), 6, 6);
    p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(17, 13.8), QPointF(17, 20.2));
    p.drawLine(QPointF(13.8, 17), QPointF(20.2, 17));
  });
}

// A small toolbar picture: a framed short text, for the commands the style has no icon for.
// The frame is filled with the palette's base and the text made to read on it.
QIcon GlyphIcon(const QString& text, const QColor& designed, const QPalette& palette) {
  QColor fill = palette.color(QPalette::Base);
  fill.setAlpha(220);
  // The ink is `designed` passed through TextColourOn against the base colour the frame is filled
  // with.
  const QColor ink = TextColourOn(designed, palette.color(QPalette::Base));
  return DrawnIcon([&](QPainter& p) {
    p.setPen(QPen(ink, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1.5, 3.5, 21, 17), 3, 3);
    QFont f = p.font();
    // A word such as "Del" gets 9 pixels to fit the 21-pixel frame; one letter gets 12.
    f.setPixelSize(text.size() > 1 ? 9 : 12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(1.5, 3.5, 21, 17), Qt::AlignCenter, text);
  });
}

// The undo (a hook bending back to the left) and redo (to the right) pictures, drawn on the
// toolbar's own background.
QIcon TurnArrowIcon(bool redo, const QColor& designed, const QPalette& palette) {
  const QColor ink = TextColourOn(designed, palette.color(QPalette::Window));
  return DrawnIcon([&](QPainter& p) {
    if (redo) {
      // The redo picture is the undo picture mirrored: after translate and scale(-1, 1), x is
      // drawn at 24 - x.
      p.translate(24, 0);
      p.scale(-1, 1);
    }
    QPainterPath hook;
    hook.moveTo(19, 19);
    hook.cubicTo(21, 11, 15, 7, 7, 9);
    p.setPen(QPen(ink, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(hook);
    QPainterPath head;
    head.moveTo(3, 9.5);
    head.lineTo(10, 4);
    head.lineTo(10.5, 14);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(head);
  });
}

// No undo step is recorded while a command that starts a new history runs.
class UndoPause {
 public:
  explicit UndoPause(int& count) : count_(count) { ++count_; }
  ~UndoPause() { --count_; }
  UndoPause(const UndoPause&) = delete;
  UndoPause& operator=(const UndoPause&) = delete;

 private:
  int& count_;
};

}  // namespace

frmMain::frmMain(Workspace& ws, Prompts& prompts, PortEnumerator& ports, QWidget* parent)
    : QMainWindow(parent), ws_(ws), prompts_(prompts), ports_(ports) {
  setObjectName("frmMain");
  // The history starts here, before any command can record a step.
  undo_.Clear(ws_);
  // Closing only hides the window; its owner keeps and deletes the object.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Menus first: BuildCentre finds "MnuView" to add the Problems entry, and Localize later finds
  // every entry and toolbar action by its object name.
  BuildMenus();
  BuildToolBar();
  BuildCentre();
  auto* status = new QStatusBar(this);
  status->setObjectName("sbStatusBar");
  setStatusBar(status);
  // What the last command did; a passing note (ShowStatus) covers it for a few seconds.
  lastCommand_ = new QLabel(status);
  lastCommand_->setObjectName("sbLastCommand");
  lastCommand_->setTextFormat(Qt::PlainText);
  lastCommand_->setMinimumWidth(1);
  status->addWidget(lastCommand_, 1);

  // Load, in order: menu visibility, localisation and check marks, position, the grid's
  // columns, then the tree and the channel list.
  UpdateFeatureMenus();
  // Needs tbToolBar_, findBar_ and problems_, which the three Build steps create.
  Localize();
  // Checking the entries emits toggled, which shows the toolbar and the status bar.
  findChild<QAction*>("MnuViewToolBar")->setChecked(true);
  findChild<QAction*>("MnuViewStatusBar")->setChecked(true);
  LoadPosition();
  SizeGridColumns();
  LoadShowTree();
  ShowListByData();
  UpdateUndoActions();
  // A port replaced at start-up becomes the first note in the last-command label.
  ReportReplacedPort();
  // The keys go to the channel list, not to the find box that comes first in the window.
  MSFlexGrid1_->setFocus();
}

frmMain::~frmMain() = default;

// Records before the dialog so an earlier change stays its own step, and after it so the dialog's
// change is one step; only a recorded change is reported, with the dialog's title. A pending
// finding target is taken once, so only this dialog gets it. Inside Replacing both records are
// paused.
int frmMain::RunDialog(QDialog& dialog) {
  // A change made before the dialog is a step of its own.
  RecordUndoStep();
  if (pendingTarget_) FocusWhenShown(dialog, *std::exchange(pendingTarget_, std::nullopt));
  // dialogRunner lets a test run the dialog in place of exec().
  const int result = RunModal(dialogRunner, dialog);
  if (RecordUndoStep()) ReportDone(Q(ws_.lang.GetLangText(9218)).arg(dialog.windowTitle()));
  return result;
}

// The entry has no text here: Localize finds it by name and sets it. A shortcut is set only when
// one is given.
QAction* frmMain::Entry(QMenu* menu, const char* name, void (frmMain::*handler)(),
                        const QKeySequence& shortcut) {
  auto* a = new QAction(this);
  a->setObjectName(name);
  if (!shortcut.isEmpty()) a->setShortcut(shortcut);
  connect(a, &QAction::triggered, this, handler);
  menu->addAction(a);
  return a;
}

// For commands written as free functions on MainWindowHost; the window passes itself.
QAction* frmMain::HostEntry(QMenu* menu, const char* name, void (*command)(MainWindowHost&)) {
  auto* a = new QAction(this);
  a->setObjectName(name);
  connect(a, &QAction::triggered, this, [this, command] { command(*this); });
  menu->addAction(a);
  return a;
}

void frmMain::BuildMenus() {
  // Each menu gets an empty title, set later by Localize from its object name.
  auto menu = [this](const char* name) {
    auto* m = menuBar()->addMenu(QString());
    m->setObjectName(name);
    return m;
  };
  QMenu* file = menu("mnuFile");
  Entry(file, "mnuFileNew", &frmMain::mnuFileNew_Click, QKeySequence(Qt::CTRL | Qt::Key_N));
  Entry(file, "mnuFileOpen", &frmMain::mnuFileOpen_Click, QKeySequence(Qt::CTRL | Qt::Key_O));
  Entry(file, "mnuFileSave", &frmMain::mnuFileSave_Click, QKeySequence(Qt::CTRL | Qt::Key_S));
  Entry(file, "mnuFileSaveAs", &frmMain::mnuFileSaveAs_Click);
  Entry(file, "mnuFilePrint", &frmMain::mnuFilePrint_Click);
  HostEntry(file, "mnuFileExportCsv", &ExportChannels);
  HostEntry(file, "mnuFileImportCsv", &ImportChannels);
  HostEntry(file, "mnuFileExportText", &ExportPlan);
  HostEntry(file, "mnuFileCompare", &CompareWithFile);
  HostEntry(file, "mnuFileBackups", &OpenBackupsFolder);
  file->addSeparator();
  Entry(file, "mnuFileExit", &frmMain::mnuFileExit_Click);

  QMenu* model = menu("MnuModel");
  Entry(model, "MnuModelInfo", &frmMain::MnuModelInfo_Click);

  QMenu* ch = menu("MnuCHEdit");
  Entry(ch, "MnuCHCut", &frmMain::MnuCHCut_Click, QKeySequence(Qt::CTRL | Qt::Key_X));
  Entry(ch, "MnuCHCopy", &frmMain::MnuCHCopy_Click, QKeySequence(Qt::CTRL | Qt::Key_C));
  Entry(ch, "MnuCHPaste", &frmMain::MnuCHPaste_Click, QKeySequence(Qt::CTRL | Qt::Key_V));
  Entry(ch, "MnuCHDelete", &frmMain::MnuCHDelete_Click, QKeySequence(Qt::Key_Delete));
  ch->addSeparator();
  Entry(ch, "MnuCHBulkEdit", &frmMain::MnuCHBulkEdit_Click);
  Entry(ch, "MnuCHGoTo", &frmMain::MnuCHGoTo_Click, QKeySequence(Qt::CTRL | Qt::Key_G));
  Entry(ch, "MnuCHFind", &frmMain::MnuCHFind_Click, QKeySequence(Qt::CTRL | Qt::Key_F));
  Entry(ch, "MnuCHFindNext", &frmMain::MnuCHFindNext_Click, QKeySequence(Qt::Key_F3));

  QMenu* edit = menu("mnuEdit");
  Entry(edit, "mnuEditUndo", &frmMain::mnuEditUndo_Click, QKeySequence(Qt::CTRL | Qt::Key_Z));
  QAction* redo = Entry(edit, "mnuEditRedo", &frmMain::mnuEditRedo_Click);
  // Two shortcuts for redo; setShortcuts replaces any set before.
  redo->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  edit->addSeparator();
  // A change made outside the window's commands shows in the entries' state at once.
  connect(edit, &QMenu::aboutToShow, this, &frmMain::RecordUndoStep);
  Entry(edit, "mnuEditCH", &frmMain::mnuEditCH_Click);
  Entry(edit, "MnuViewSetMode", &frmMain::MnuViewSetMode_Click);
  Entry(edit, "MnuViewRadio", &frmMain::MnuViewRadio_Click);
  Entry(edit, "MnuViewDTMF", &frmMain::MnuViewDTMF_Click);
  Entry(edit, "MnuView2Tone", &frmMain::MnuView2Tone_Click);
  Entry(edit, "MnuView5Tone", &frmMain::MnuView5Tone_Click);
  Entry(edit, "MnuViewScan", &frmMain::MnuViewScan_Click);
  Entry(edit, "MnuViewAlert", &frmMain::MnuViewAlert_Click);
  Entry(edit, "MnuCommBook", &frmMain::MnuCommBook_Click);
  Entry(edit, "MnuEMg", &frmMain::MnuEMg_Click);
  Entry(edit, "mnuTestData", &frmMain::mnuTestData_Click);

  QMenu* set = menu("MnuSet");
  Entry(set, "MnuSetCom", &frmMain::MnuSetCom_Click);
  Entry(set, "MnuSetLanguage", &frmMain::MnuSetLanguage_Click);
  Entry(set, "MnuSetInit", &frmMain::MnuSetInit_Click);

  QMenu* pro = menu("mnuPro");
  Entry(pro, "mnuProRead", &frmMain::mnuProRead_Click);
  Entry(pro, "MnuProWrite", &frmMain::MnuProWrite_Click);
  Entry(pro, "MnuProPassWord", &frmMain::MnuProPassWord_Click);
  HostEntry(pro, "MnuProVerify", &VerifyRadioCommand);
  HostEntry(pro, "MnuProFleet", &OpenFleetWindow);

  QMenu* view = menu("MnuView");
  auto* toolBar = new QAction(this);
  toolBar->setObjectName("MnuViewToolBar");
  toolBar->setCheckable(true);
  // The toolbar is built after the menus, so tbToolBar_ may still be null when this fires.
  connect(toolBar, &QAction::toggled, this, [this](bool on) {
    if (tbToolBar_) tbToolBar_->setVisible(on);
  });
  view->addAction(toolBar);
  auto* statusBar = new QAction(this);
  statusBar->setObjectName("MnuViewStatusBar");
  statusBar->setCheckable(true);
  connect(statusBar, &QAction::toggled, this, [this](bool on) {
    // Found by name because the status bar is created in the constructor after BuildMenus.
    if (auto* s = findChild<QStatusBar*>("sbStatusBar")) s->setVisible(on);
  });
  view->addAction(statusBar);

  QMenu* help = menu("MnuHelp");
  // Shares the handler of MnuViewRadio; UpdateFeatureMenus always hides it.
  Entry(help, "MnuHelpContent", &frmMain::MnuViewRadio_Click);
  Entry(help, "MnuHelpConnectionCheck", &frmMain::MnuHelpConnectionCheck_Click);
  Entry(help, "MnuHelpAbout", &frmMain::MnuHelpAbout_Click);
  Entry(help, "MnuHelpAutoTest", &frmMain::MnuHelpAutoTest_Click);
}

void frmMain::BuildToolBar() {
  tbToolBar_ = addToolBar(QString());
  tbToolBar_->setObjectName("tbToolBar");
  tbToolBar_->setMovable(false);
  tbToolBar_->setIconSize(QSize(24, 24));
  QStyle* st = style();
  // Toolbar buttons have only an icon here; Localize gives them text and a tool tip by object
  // name.
  auto key = [this](const char* name, const QIcon& icon, void (frmMain::*handler)()) {
    auto* a = new QAction(icon, QString(), this);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, handler);
    tbToolBar_->addAction(a);
    return a;
  };
  // The designed ink of the drawn pictures; GlyphIcon and TurnArrowIcon adjust it to the palette.
  const QColor ink(0, 0, 155);
  key("TNewFile", NewFileIcon(ink), &frmMain::mnuFileNew_Click);
  key("TOpenFile", st->standardIcon(QStyle::SP_DialogOpenButton), &frmMain::mnuFileOpen_Click);
  key("TSaveFile", st->standardIcon(QStyle::SP_DialogSaveButton), &frmMain::mnuFileSave_Click);
  tbToolBar_->addSeparator();
  key("TCommRead", st->standardIcon(QStyle::SP_ArrowDown), &frmMain::mnuProRead_Click);
  key("TCommPort", st->standardIcon(QStyle::SP_ComputerIcon), &frmMain::MnuSetCom_Click);
  key("TCommWrite", st->standardIcon(QStyle::SP_ArrowUp), &frmMain::MnuProWrite_Click);
  tbToolBar_->addSeparator();
  key("TAbout", st->standardIcon(QStyle::SP_MessageBoxInformation), &frmMain::MnuHelpAbout_Click);
  tbToolBar_->addSeparator();
  const QPalette& pal = palette();
  key("CHCut", GlyphIcon("X", ink, pal), &frmMain::MnuCHCut_Click);
  key("CHCopy", GlyphIcon("C", ink, pal), &frmMain::MnuCHCopy_Click);
  key("CHPaste", GlyphIcon("V", ink, pal), &frmMain::MnuCHPaste_Click);
  key("CHDelete", GlyphIcon("Del", QColor(155, 0, 0), pal), &frmMain::MnuCHDelete_Click);
  tbToolBar_->addSeparator();
  key("TUndo", TurnArrowIcon(false, ink, pal), &frmMain::mnuEditUndo_Click);
  key("TRedo", TurnArrowIcon(true, ink, pal), &frmMain::mnuEditRedo_Click);
  tbToolBar_->addSeparator();
  findBar_ = new FindBar(tbToolBar_);
  tbToolBar_->addWidget(findBar_);
  // Typing searches including the current row, so the row already shown can match; FindNext starts
  // after it.
  connect(findBar_, &FindBar::textEdited, this,
          [this](const QString& text) { FindChannel(text, true); });
  connect(findBar_, &FindBar::nextRequested, this, &frmMain::MnuCHFindNext_Click);
}

void frmMain::BuildCentre() {
  imgSplitter_ = new QSplitter(Qt::Horizontal, this);
  imgSplitter_->setObjectName("imgSplitter");
  imgSplitter_->setChildrenCollapsible(false);

  tvTreeView_ = new QTreeWidget(imgSplitter_);
  tvTreeView_->setObjectName("tvTreeView");
  tvTreeView_->setHeaderHidden(true);
  tvTreeView_->setColumnCount(1);
  tvTreeView_->setMinimumWidth(120);
  connect(tvTreeView_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
    // Each tree item carries its key ("N1", "N4" ...) under Qt::UserRole; tvTreeView_NodeClick
    // dispatches on it.
    if (item) tvTreeView_NodeClick(item->data(0, Qt::UserRole).toString());
  });

  model_ = new ChannelGridModel(ws_, &prompts_, this);
  MSFlexGrid1_ = new QTableView(imgSplitter_);
  MSFlexGrid1_->setObjectName("MSFlexGrid1");
  MSFlexGrid1_->setModel(model_);
  // Cells are never edited in place: a double click or Enter opens FrmCHEdit for the current
  // channel.
  MSFlexGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Several rows can be selected for the clipboard commands and the bulk edit.
  MSFlexGrid1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  MSFlexGrid1_->setSelectionBehavior(QAbstractItemView::SelectItems);
  MSFlexGrid1_->setCornerButtonEnabled(false);
  MSFlexGrid1_->setWordWrap(false);
  // Tab leaves the grid for the next control (the arrow keys move between its cells), so the
  // keyboard never stays caught in it.
  MSFlexGrid1_->setTabKeyNavigation(false);
  MSFlexGrid1_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  MSFlexGrid1_->horizontalHeader()->setHighlightSections(false);
  MSFlexGrid1_->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
  MSFlexGrid1_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  MSFlexGrid1_->verticalHeader()->setHighlightSections(false);
  // Filtered so Enter opens the channel editor (see eventFilter).
  MSFlexGrid1_->installEventFilter(this);
  // The corner button is named so eventFilter can recognise it and paint the label column's head
  // into it.
  if (auto* corner = MSFlexGrid1_->findChild<QAbstractButton*>()) {
    corner->setObjectName("MSFlexGrid1Corner");
    corner->installEventFilter(this);
  }
  connect(MSFlexGrid1_, &QTableView::doubleClicked, this, [this] { MSFlexGrid1_DblClick(0); });

  imgSplitter_->addWidget(tvTreeView_);
  imgSplitter_->addWidget(MSFlexGrid1_);
  imgSplitter_->setStretchFactor(0, 0);
  imgSplitter_->setStretchFactor(1, 1);
  // Starting widths of tree and grid; the stretch factors give any extra width to the grid.
  imgSplitter_->setSizes({180, 820});
  setCentralWidget(imgSplitter_);

  problems_ = new ProblemsPanel(ws_, this);
  addDockWidget(Qt::RightDockWidgetArea, problems_);
  resizeDocks({problems_}, {520}, Qt::Horizontal);
  // Hidden until ShowResult finds errors or warnings, or the user opens it from View.
  problems_->hide();
  connect(problems_, &ProblemsPanel::findingActivated, this, &frmMain::OpenFinding);
  connect(problems_, &ProblemsPanel::fixRequested, this, &frmMain::ApplyFindingFix);
  if (auto* view = findChild<QMenu*>("MnuView")) {
    // The dock's own toggle entry, added after the menu's other entries, so View > Problems and
    // the dock's close button stay in step.
    QAction* toggle = problems_->toggleViewAction();
    toggle->setObjectName("MnuViewProblems");
    view->addAction(toggle);
  }
}

void frmMain::Localize() {
  // Runs first; the named texts below then replace what it set for the menus and the toolbar.
  ApplyLanguageToForm(this, ws_.lang);
  const LanguageTable& L = ws_.lang;
  auto set = [this](const char* name, const std::string& text) {
    // A name is looked up as a menu first and then as an action; a name with neither is skipped
    // without a message.
    if (auto* m = findChild<QMenu*>(name))
      m->setTitle(Q(text));
    else if (auto* a = findChild<QAction*>(name))
      a->setText(Q(text));
  };
  set("mnuFile", L.GetLangText(1000));
  set("mnuFileNew", L.GetLangText(1001));
  set("mnuFileOpen", L.GetLangText(1002));
  set("mnuFileSave", L.GetLangText(1003));
  set("mnuFileSaveAs", L.GetLangText(1004));
  set("mnuFilePrint", L.GetLangText(1005));
  set("mnuFileExit", L.GetLangText(1006));
  set("mnuFileExportCsv", L.GetLangText(9100));
  set("mnuFileImportCsv", L.GetLangText(9101));
  set("mnuFileExportText", L.GetLangText(9500));
  set("mnuFileCompare", L.GetLangText(9102));
  set("mnuFileBackups", L.GetLangText(9103));
  set("MnuProVerify", L.GetLangText(9104));
  set("MnuProFleet", L.GetLangText(9800));
  set("MnuModel", L.GetLangText(1060));
  set("MnuModelInfo", L.GetLangText(1061));
  set("MnuCHEdit", L.GetLangText(1070));
  set("MnuCHCut", L.GetLangText(1071));
  set("MnuCHCopy", L.GetLangText(1072));
  set("MnuCHPaste", L.GetLangText(1073));
  set("MnuCHDelete", L.GetLangText(1074));
  set("MnuCHBulkEdit", L.GetLangText(1082));
  set("MnuCHGoTo", L.GetLangText(1083));
  set("MnuCHFind", L.GetLangText(1084));
  set("MnuCHFindNext", L.GetLangText(1085));
  set("mnuEditUndo", L.GetLangText(1080));
  set("mnuEditRedo", L.GetLangText(1081));
  set("mnuEdit", L.GetLangText(1010));
  set("mnuEditCH", L.GetLangText(1011));
  set("MnuViewSetMode", L.GetLangText(1021));
  set("MnuViewRadio", L.GetLangText(1022));
  set("MnuViewDTMF", L.GetLangText(1023));
  set("MnuView2Tone", L.GetLangText(1024));
  set("MnuView5Tone", L.GetLangText(1025));
  set("MnuViewScan", L.GetLangText(2401));
  set("MnuViewAlert", L.GetLangText(2601));
  set("MnuCommBook", L.GetLangText(1804));
  set("MnuEMg", L.GetLangText(1028));
  set("mnuTestData", L.GetLangText(8001));
  set("MnuSet", L.GetLangText(1030));
  set("MnuSetCom", L.GetLangText(1031));
  set("MnuSetLanguage", L.GetLangText(1032));
  set("MnuSetInit", L.GetLangText(1033));
  set("mnuPro", L.GetLangText(1040));
  set("mnuProRead", L.GetLangText(1041));
  set("MnuProWrite", L.GetLangText(1042));
  set("MnuProPassWord", L.GetLangText(1043));
  set("MnuView", L.GetLangText(1020));
  set("MnuViewToolBar", L.GetLangText(1026));
  set("MnuViewStatusBar", L.GetLangText(1027));
  set("MnuHelp", L.GetLangText(1050));
  set("MnuHelpContent", L.GetLangText(1051));
  set("MnuHelpConnectionCheck", L.GetLangText(9601));
  set("MnuHelpAbout", L.GetLangText(1052));
  set("MnuHelpAutoTest", L.GetLangText(1053));

  // Menu texts carry mnemonics ("&New", "新建(&N)", "Save &As..."); a tool tip shows them plain.
  auto tip = [this](const char* name, const std::string& text) {
    // Matched by name among the toolbar's actions; the same text goes into the action and, as
    // plain text, into its tool tip.
    for (QAction* a : tbToolBar_->actions())
      if (a->objectName() == name) {
        a->setToolTip(PlainMenuText(Q(text)));
        a->setText(Q(text));
      }
  };
  tip("TNewFile", L.GetLangText(1001));
  tip("TOpenFile", L.GetLangText(1002));
  tip("TSaveFile", L.GetLangText(1003));
  tip("TCommRead", L.GetLangText(1041));
  tip("TCommPort", L.GetLangText(1031));
  tip("TCommWrite", L.GetLangText(1042));
  tip("TAbout", L.GetLangText(1052));
  tip("CHCut", L.GetLangText(1071));
  tip("CHCopy", L.GetLangText(1072));
  tip("CHPaste", L.GetLangText(1073));
  tip("CHDelete", L.GetLangText(1074));
  tip("TUndo", L.GetLangText(1080));
  tip("TRedo", L.GetLangText(1081));
  findBar_->Localize(L);
  problems_->Localize();
  // What assistive technology calls the two views, and the controls named by their labels now
  // that the labels have their texts.
  tvTreeView_->setAccessibleName(Q(L.GetLangText(9605)));
  MSFlexGrid1_->setAccessibleName(Q(L.GetLangText(9604)));
  // Runs last, once every label has its text.
  NameControlsByTheirLabels(this);
}

void frmMain::UpdateFeatureMenus() {
  const FeatureFlags& f = ws_.app.Features;
  auto show = [this](const char* name, bool on) {
    // Entries are hidden, not removed; a zero flag hides the window's entry, and the tree leaves
    // out its node in LoadShowTree.
    if (auto* a = findChild<QAction*>(name)) a->setVisible(on);
  };
  show("MnuHelpContent", false);
  show("mnuTestData", ws_.app.FactoryMode);
  show("MnuHelpAutoTest", ws_.app.FactoryMode);
  show("MnuView5Tone", f.FiveToneFeature != 0);
  show("MnuView2Tone", f.TwoToneFeature != 0);
  show("MnuViewDTMF", f.DtmfFeature != 0);
}

void frmMain::LoadShowTree() {
  const LanguageTable& L = ws_.lang;
  const FeatureFlags& f = ws_.app.Features;
  // clear() deletes every item, root_ included, so root_ is made again at once.
  tvTreeView_->clear();
  root_ = new QTreeWidgetItem(tvTreeView_);
  root_->setText(0, Q(DisplayModelName(ws_.app.RadioType, ws_.app.BandCode)));
  // The root's key "N0" matches no branch in tvTreeView_NodeClick, so clicking it does nothing.
  root_->setData(0, Qt::UserRole, "N0");
  auto node = [this](const char* key, const QString& text) {
    auto* item = new QTreeWidgetItem(root_);
    item->setText(0, text);
    item->setData(0, Qt::UserRole, QString(key));
  };
  node("N1", "CH");
  node("N4", Q(L.GetLangText(5021)));
  // The DTMF, two-tone and five-tone nodes exist only when their feature flag is nonzero, as in
  // UpdateFeatureMenus.
  if (f.DtmfFeature != 0) node("N5", Q(L.GetLangText(5023)));
  if (f.TwoToneFeature != 0) node("N6", Q(L.GetLangText(5024)));
  if (f.FiveToneFeature != 0) node("N7", Q(L.GetLangText(5025)));
  node("N10", Q(L.GetLangText(2400)));
  node("N11", Q(L.GetLangText(2600)));
  node("N8", Q(L.GetLangText(5804)));
  node("N9", Q(L.GetLangText(5028)));
  node("N15", Q(L.GetLangText(6000)));
  node("N16", Q(L.GetLangText(7000)));
  root_->setExpanded(true);
  // A filter of the form "title (*.dat)|*.dat", rebuilt here because its title follows the
  // language.
  fileFilter_ = std::string(L.BuiltIn().DataFileTitle) + " (*.dat)|*.dat";
}

void frmMain::tvTreeView_NodeClick(const QString& key) {
  if (key == "N1") {
    // "N1" opens no window: it shows the grid and gives it the focus.
    MSFlexGrid1_->setVisible(true);
    MSFlexGrid1_->setFocus();
  } else if (key == "N4") {
    MnuViewSetMode_Click();
  } else if (key == "N5") {
    MnuViewDTMF_Click();
  } else if (key == "N6") {
    MnuView2Tone_Click();
  } else if (key == "N7") {
    MnuView5Tone_Click();
  } else if (key == "N10") {
    MnuViewScan_Click();
  } else if (key == "N11") {
    MnuViewAlert_Click();
  } else if (key == "N8") {
    MnuCommBook_Click();
  } else if (key == "N9") {
    MnuEMg_Click();
  } else if (key == "N15") {
    OpenFmList();
  } else if (key == "N16") {
    OpenAmList();
  }
}

void frmMain::Form_ReLoad() {
  // After a language change: texts first, then the tree, whose node texts come from the language
  // table, then the list.
  Localize();
  LoadShowTree();
  ShowListByData();
}

QString frmMain::Caption() const {
  // Gives kProductName, then model and band text joined by ":" in brackets, then a label and the
  // current file name joined by ":" in a second pair of brackets.
  return Q(kProductName) + "[" + Q(DisplayModelName(ws_.app.RadioType, ws_.app.BandCode)) + ":" +
         Q(ws_.app.BandText) + "][" + Q(ws_.lang.GetLangText(2012)) + ":" + Q(ws_.CurrentFileName) +
         "]";
}

void frmMain::UpdateCaption() {
  setWindowTitle(Caption());
}

void frmMain::ShowListByData() {
  // Also brings the tree's root text and the caption into line with a model or band change.
  if (root_) root_->setText(0, Q(DisplayModelName(ws_.app.RadioType, ws_.app.BandCode)));
  UpdateCaption();
  // The model announces only the cells that changed; the view repaints those when control
  // returns to the event loop, so nothing has to be held back here.
  model_->ShowListByData();
  // Only channel 200 is ever hidden (on the "KV-520").
  if (MSFlexGrid1_->isRowHidden(199) != model_->RowHidden(200))
    MSFlexGrid1_->setRowHidden(199, model_->RowHidden(200));
  // Hidden on every redraw, and only when not already hidden.
  if (!MSFlexGrid1_->isColumnHidden(5)) MSFlexGrid1_->setColumnHidden(5, true);  // list flag
  // Every change of the whole data ends in a full redraw.
  RecordUndoStep();
}

void frmMain::ReShowGrid(int gridIndex, int row, int) {
  // Only grid 0 exists; other grid numbers and the third argument are ignored.
  if (gridIndex != 0) return;
  model_->ReShowGrid(row);
}

void frmMain::SetCurrentCell(int row, int column) {
  // Takes row and column counted from 1. A row outside the grid does nothing; the column is
  // clamped, so 0 gives the first column and 99 the last.
  if (row < 1 || row > ChannelGridModel::kRows) return;
  const int col = std::clamp(column, 1, ChannelGridModel::kColumns) - 1;
  MSFlexGrid1_->setCurrentIndex(model_->index(row - 1, col));
}

void frmMain::SetCHEdit(std::string_view command, int gridIndex) {
  if (gridIndex != 0) return;
  const QModelIndex current = MSFlexGrid1_->currentIndex();
  if (!current.isValid()) return;
  // A change made before the command stays its own step.
  RecordUndoStep();
  std::vector<int> done;
  // Two or more selected rows, or a paste from rows copied together, are handled there; otherwise
  // the command works on the current row alone.
  if (!MultiRowCommand(command, done)) {
    const int row = current.row() + 1;
    // A copy or cut of one row replaces the rows copied together.
    if (command == "C" || command == "X") rowsClipboard_.rows.clear();
    if (ChannelCommand(ws_.channels, clipboard_, command, row)) {
      ReShowGrid(0, row);
      done.push_back(row);
    } else if (command == "C") {
      // A copy leaves the data unchanged, so ChannelCommand need not report a change; the row
      // still counts as copied.
      done.push_back(row);
    }
  }
  // True only when the command changed the data; a delete of empty rows is thus not reported.
  const bool changed = RecordUndoStep();
  if (done.empty()) return;
  const QString count = QString::number(done.size());
  const LanguageTable& L = ws_.lang;
  if (command == "C")
    ReportDone(Q(L.GetLangText(9208)).arg(count));
  else if (command == "X")
    ReportDone(Q(L.GetLangText(9209)).arg(count));
  else if (command == "D" && changed)
    ReportDone(Q(L.GetLangText(9210)).arg(count));
  else if (command == "V")
    ReportDone(Q(L.GetLangText(9207)).arg(count) + OutsideBandNote(done));
}

bool frmMain::MultiRowCommand(std::string_view command, std::vector<int>& done) {
  const LanguageTable& L = ws_.lang;
  // "V" returns true whatever PasteRows answers, so a failed multi-row paste never falls back to
  // the single-row clipboard.
  if (command == "V") {
    // Rows copied together are pasted from the current row on, onto the rows shown.
    if (rowsClipboard_.Empty()) return false;
    const int first = MSFlexGrid1_->currentIndex().row() + 1;
    std::vector<int> targets;
    // Targets are the rows shown from the current one on, at most as many as were copied; near the
    // grid's end the list is shorter and PasteRows decides.
    for (int r = first; r <= ChannelGridModel::kRows && targets.size() < rowsClipboard_.rows.size();
         ++r)
      if (!model_->RowHidden(r)) targets.push_back(r);
    switch (PasteRows(ws_.channels, rowsClipboard_, targets)) {
      case PasteRowsResult::Pasted:
        RedrawRows(targets);
        // The pasted rows are selected, with the current cell on the first of them.
        SelectRows(targets.front(), targets.back());
        done = targets;
        break;
      case PasteRowsResult::PastLastRow:
        prompts_.Message(U8(Q(L.GetLangText(1093)).arg(rowsClipboard_.rows.size())), Icon::Warning,
                         Buttons::Ok);
        break;
      case PasteRowsResult::EmptiesCallOrVfo:
        prompts_.Message(L.GetLangText(1094), Icon::Warning, Buttons::Ok);
        break;
      case PasteRowsResult::NothingToPaste:
        break;
    }
    return true;
  }
  const std::vector<int> rows = SelectedRows();
  // One row (or none) goes back to the single-row path in SetCHEdit.
  if (rows.size() < 2) return false;
  if (command == "C") {
    // A copy changes no data, so nothing is redrawn.
    CopyRows(ws_.channels, rows, rowsClipboard_);
  } else if (command == "X") {
    CutRows(ws_.channels, rows, rowsClipboard_);
    RedrawRows(rows);
  } else if (command == "D") {
    DeleteRows(ws_.channels, rows);
    RedrawRows(rows);
  }
  done = rows;
  return true;
}

void frmMain::RedrawRows(const std::vector<int>& rows) {
  for (int r : rows) ReShowGrid(0, r);
}

// Returns channel numbers counting from 1, sorted, without duplicates and without hidden rows.
// Ranges over view rows 2-4 and 3-5 give channels 3, 4, 5, 6. With nothing selected it falls back
// to the current row, if any.
std::vector<int> frmMain::SelectedRows() const {
  std::vector<int> rows;
  if (const QItemSelectionModel* sel = MSFlexGrid1_->selectionModel())
    for (const QItemSelectionRange& range : sel->selection())
      for (int r = range.top(); r <= range.bottom(); ++r) rows.push_back(r + 1);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::erase_if(rows, [this](int r) { return model_->RowHidden(r); });
  const QModelIndex current = MSFlexGrid1_->currentIndex();
  if (rows.empty() && current.isValid()) rows.push_back(current.row() + 1);
  return rows;
}

void frmMain::SelectRows(int first, int last) {
  if (first < 1 || last < first || last > ChannelGridModel::kRows) return;
  const QModelIndex current = MSFlexGrid1_->currentIndex();
  const int column = current.isValid() ? current.column() : 0;
  QItemSelectionModel* sel = MSFlexGrid1_->selectionModel();
  // NoUpdate moves the current cell without touching the selection; the selection is then replaced
  // by whole rows first to last.
  sel->setCurrentIndex(model_->index(first - 1, column), QItemSelectionModel::NoUpdate);
  sel->select(QItemSelection(model_->index(first - 1, 0),
                             model_->index(last - 1, ChannelGridModel::kColumns - 1)),
              QItemSelectionModel::ClearAndSelect);
}

// --- Undo history.

bool frmMain::RecordUndoStep() {
  // Returns true only when a step was recorded, which the callers take to mean "the data changed".
  // Even when paused, the entries' state and the data check are refreshed.
  const bool recorded = undoPaused_ == 0 && undo_.Record(ws_);
  UpdateUndoActions();
  RefreshProblems();
  return recorded;
}

void frmMain::ClearUndoHistory() {
  // The data check is not rerun here; callers reach it through the RecordUndoStep calls that come
  // before.
  undo_.Clear(ws_);
  UpdateUndoActions();
}

void frmMain::UpdateUndoActions() {
  const bool canUndo = undo_.CanUndo(), canRedo = undo_.CanRedo();
  // Menu and toolbar entries are matched by name among all the window's actions.
  for (QAction* a : findChildren<QAction*>()) {
    const QString name = a->objectName();
    if (name == "mnuEditUndo" || name == "TUndo") a->setEnabled(canUndo);
    if (name == "mnuEditRedo" || name == "TRedo") a->setEnabled(canRedo);
  }
}

void frmMain::mnuEditUndo_Click() {
  // Refused while Replacing runs, so an undo cannot land in the middle of a command that replaces
  // the data.
  if (undoPaused_ == 0 && undo_.Undo(ws_)) {
    RedrawKeepingPlace();
    ReportDone(Q(ws_.lang.GetLangText(9212)));
  }
  UpdateUndoActions();
}

void frmMain::mnuEditRedo_Click() {
  if (undoPaused_ == 0 && undo_.Redo(ws_)) {
    RedrawKeepingPlace();
    ReportDone(Q(ws_.lang.GetLangText(9213)));
  }
  UpdateUndoActions();
}

void frmMain::RedrawKeepingPlace() {
  // Current cell and selection are taken before ShowListByData and put back with new model indexes
  // after it.
  const QModelIndex current = MSFlexGrid1_->currentIndex();
  const int currentRow = current.row(), currentColumn = current.column();
  std::vector<QRect> ranges;
  for (const QItemSelectionRange& r : MSFlexGrid1_->selectionModel()->selection())
    ranges.emplace_back(QPoint(r.left(), r.top()), QPoint(r.right(), r.bottom()));
  ShowListByData();
  QItemSelectionModel* sel = MSFlexGrid1_->selectionModel();
  if (current.isValid())
    sel->setCurrentIndex(model_->index(currentRow, currentColumn), QItemSelectionModel::NoUpdate);
  QItemSelection again;
  for (const QRect& r : ranges)
    again.select(model_->index(r.top(), r.left()), model_->index(r.bottom(), r.right()));
  sel->select(again, QItemSelectionModel::ClearAndSelect);
}

// --- Bulk edit, go to, find.

void frmMain::MnuCHBulkEdit_Click() {
  const std::vector<int> rows = SelectedRows();
  int channels = 0;
  for (int r : rows) {
    const ChannelRecord* c = ws_.channels.Find(r);
    // Only channels whose cleaned RxFreq is neither empty nor the text compared here are counted;
    // with none, no dialog opens.
    if (c && !c->RxFreq.Clean().empty() && c->RxFreq.Clean() != "FFFFFFFFF") ++channels;
  }
  if (channels == 0) return;
  DlgBulkEdit dialog(ws_, channels, this);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  // The rows ApplyBulkEdit changed are redrawn; the RecordUndoStep below makes the edit a step of
  // its own.
  RedrawRows(ApplyBulkEdit(ws_.channels, rows, dialog.Edit(), ws_.app.Features));
  if (RecordUndoStep()) ReportDone(Q(ws_.lang.GetLangText(9218)).arg(dialog.windowTitle()));
}

void frmMain::MnuCHGoTo_Click() {
  DlgGoTo dialog(ws_.lang, *model_, prompts_, this);
  // Row 0 means no row was chosen.
  if (RunDialog(dialog) != QDialog::Accepted || dialog.Row() == 0) return;
  const QModelIndex current = MSFlexGrid1_->currentIndex();
  // The column of the current cell is kept, or the first one when there is none.
  SetCurrentCell(dialog.Row(), current.isValid() ? current.column() + 1 : 1);
  MSFlexGrid1_->scrollTo(MSFlexGrid1_->currentIndex());
  MSFlexGrid1_->setFocus();
}

void frmMain::MnuCHFind_Click() {
  // Shown through the menu entry so its check mark stays in step with the toolbar.
  if (tbToolBar_->isHidden()) findChild<QAction*>("MnuViewToolBar")->setChecked(true);
  findBar_->box()->setFocus();
  findBar_->box()->selectAll();
}

void frmMain::MnuCHFindNext_Click() {
  FindChannel(findBar_->text(), false);
}

bool frmMain::FindChannel(const QString& text, bool includeCurrent) {
  // Blank text clears the not-found state and searches nothing.
  if (text.trimmed().isEmpty()) {
    findBar_->SetFound(true);
    return false;
  }
  const QModelIndex current = MSFlexGrid1_->currentIndex();
  const int from = current.isValid() ? current.row() + 1 : 1;
  // FindRow gives 0 when nothing matches. With no current cell the search starts at row 1,
  // including it.
  const int row = model_->FindRow(text, from, includeCurrent || !current.isValid());
  findBar_->SetFound(row != 0);
  if (row == 0) {
    ShowStatus(Q(ws_.lang.GetLangText(1087)).arg(text.trimmed()));
    return false;
  }
  statusBar()->clearMessage();
  SetCurrentCell(row, current.isValid() ? current.column() + 1 : 1);
  MSFlexGrid1_->scrollTo(MSFlexGrid1_->currentIndex());
  return true;
}

void frmMain::ShowStatus(const QString& text) {
  // The note goes after 8 seconds; the last-command label shows again.
  statusBar()->showMessage(text, 8000);
}

void frmMain::ReportDone(const QString& text) {
  // A passing note would hide it: the last command is what the bar shows now.
  statusBar()->clearMessage();
  lastCommand_->setText(text);
  lastCommand_->setToolTip(text);
}

QString frmMain::LastCommandText() const {
  return lastCommand_->text();
}

QString frmMain::OutsideBandNote(const std::vector<int>& rows) const {
  int outside = 0;
  // Counts only visible rows outside the band. None gives an empty string; otherwise " — " and a
  // text with the band and the count, for appending to a report.
  for (int r : rows)
    if (model_->RowBandFit(r).Outside() && !model_->RowHidden(r)) ++outside;
  if (outside == 0) return {};
  return QStringLiteral(" \u2014 ") +
         Q(ws_.lang.GetLangText(9211)).arg(Q(ws_.app.BandText)).arg(outside);
}

QString frmMain::OutsideBandNote() const {
  // The same note for every row the model finds outside the band.
  return OutsideBandNote(model_->RowsOutsideBand());
}

void frmMain::ReportReplacedPort() {
  // The name of the port missing at start-up; empty means nothing was replaced and no note is
  // shown.
  const std::string& missing = ws_.app.PortReplacedAtStart;
  if (missing.empty()) return;
  const LanguageTable& L = ws_.lang;
  // The menu path to the port setting: two plain menu titles joined by " › ".
  const QString where =
      PlainMenuText(Q(L.GetLangText(1030))) + " \u203A " + PlainMenuText(Q(L.GetLangText(1031)));
  // One text when no port was chosen in its place, another naming the port that was.
  if (ws_.app.ComPort.empty())
    ReportDone(Q(L.GetLangText(9216)).arg(Q(missing), where));
  else
    ReportDone(Q(L.GetLangText(9215)).arg(Q(missing), Q(ws_.app.ComPort), where));
}

void frmMain::MSFlexGrid1_DblClick(int gridIndex) {
  if (gridIndex != 0) return;
  const QModelIndex current = MSFlexGrid1_->currentIndex();
  if (!current.isValid()) return;
  const int row = current.row() + 1;
  const int column = current.column() + 1;
  // The current cell, counting from 1, goes into the app state for the editor, which is given the
  // workspace.
  ws_.app.CurrentGridRow = static_cast<int16_t>(row);
  ws_.app.CurrentGridCol = static_cast<int16_t>(column);
  ws_.app.CurrentEditChannel = static_cast<int16_t>(row);
  FrmCHEdit dialog(
      ws_, prompts_, [this](int n) { ReShowGrid(0, n); }, this);
  // Each channel stored (OK, Previous, Next) is an undo step.
  dialog.SetAfterStore([this](int n) {
    if (RecordUndoStep())
      ReportDone(Q(ws_.lang.GetLangText(9219)).arg(model_->CellText(n, 0)) + OutsideBandNote({n}));
  });
  RunDialog(dialog);
}

// Widths come from sample texts in the grid's font, so they grow with it. Column 5 is hidden and
// not sized; the last column takes what width is left.
void frmMain::SizeGridColumns() {
  const QFontMetrics fm(MSFlexGrid1_->font());
  const int pad = 16;
  const int freq = fm.horizontalAdvance("0000.00000") + pad;
  auto* h = MSFlexGrid1_->horizontalHeader();
  h->setMinimumSectionSize(8);
  h->setDefaultSectionSize(freq);
  MSFlexGrid1_->setColumnWidth(0, freq);
  MSFlexGrid1_->setColumnWidth(1, freq);
  MSFlexGrid1_->setColumnWidth(2, fm.horizontalAdvance("WWWWWWW") + pad);
  MSFlexGrid1_->setColumnWidth(3, fm.horizontalAdvance("12.5K") + 2 * pad);
  MSFlexGrid1_->setColumnWidth(4, fm.horizontalAdvance("12.5K") + 3 * pad);
  MSFlexGrid1_->setColumnWidth(6, fm.horizontalAdvance("Middle") + 2 * pad);
  MSFlexGrid1_->setColumnWidth(7, fm.horizontalAdvance("D023N0000") + pad);
  MSFlexGrid1_->setColumnWidth(8, fm.horizontalAdvance("D023N0000") + pad);
  MSFlexGrid1_->setColumnWidth(9, fm.horizontalAdvance("DTMF M16") + 2 * pad);
  h->setStretchLastSection(true);
  // The head row holds two lines (the tone heads).
  h->setMinimumHeight(2 * fm.height() + 10);
  auto* v = MSFlexGrid1_->verticalHeader();
  v->setDefaultSectionSize(fm.height() + 6);
  v->setFixedWidth(fm.horizontalAdvance("CALL") + 2 * pad);
}

void frmMain::LoadPosition() {
  auto store = PositionStore();
  const QRect screen = QGuiApplication::primaryScreen()
                           ? QGuiApplication::primaryScreen()->availableGeometry()
                           : QRect(0, 0, 1024, 768);
  // Values missing from the store fall back to 0,0 and the size of the available screen.
  const int left = StoredInt(*store, "MainLeft").value_or(0);
  const int top = StoredInt(*store, "MainTop").value_or(0);
  int width = StoredInt(*store, "MainWidth").value_or(screen.width());
  int height = StoredInt(*store, "MainHeight").value_or(screen.height());
  // At least 3000 twips wide, and never larger than the screen.
  width = std::clamp(width, 200, std::max(200, screen.width()));
  height = std::clamp(height, 150, std::max(150, screen.height()));
  resize(width, height);
  move(left, top);
}

void frmMain::SavePosition() {
  // A minimised window's geometry is not stored.
  if (isMinimized()) return;
  auto store = PositionStore();
  // normalGeometry keeps the restored size of a maximised window; where it is invalid, the current
  // geometry is used.
  const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
  store->setValue("Settings/MainLeft", QString::number(g.x()));
  store->setValue("Settings/MainTop", QString::number(g.y()));
  store->setValue("Settings/MainWidth", QString::number(g.width()));
  store->setValue("Settings/MainHeight", QString::number(g.height()));
  store->sync();
}

void frmMain::AfterDataChanged() {
  LoadShowTree();
  ShowListByData();
}

// --- File menu.

// Open, a read and a band change start a new undo history once they have replaced the data;
// cancelled, they keep it. (New and Initialize Data are undo steps: NewData.)
template <class Command>
bool frmMain::Replacing(Command&& command) {
  RecordUndoStep();
  bool replaced = false;
  {
    UndoPause pause(undoPaused_);
    replaced = command();
  }
  if (replaced)
    ClearUndoHistory();
  else
    RecordUndoStep();
  return replaced;
}

void frmMain::NewData(bool initialise) {
  // Right after a read the data count as saved, so New asks nothing about them: the data before
  // it stay one Ctrl+Z away (the read's backup is kept on disk as well).
  RecordUndoStep();
  // InitInProgress is true only while New runs.
  ws_.app.InitInProgress = initialise;
  const bool done = New(ws_, prompts_);
  ws_.app.InitInProgress = false;
  if (done) {
    AfterDataChanged();
    const QString model = Q(DisplayModelName(ws_.app.RadioType, ws_.app.BandCode));
    ReportDone(Q(initialise ? ws_.lang.GetLangText(9203) : ws_.lang.GetLangText(9202)).arg(model) +
               OutsideBandNote());
  }
  // New's result is recorded as a step, so the data before it stay one undo away.
  RecordUndoStep();
  UpdateCaption();
}

void frmMain::mnuFileNew_Click() {
  NewData(false);
}

void frmMain::mnuFileOpen_Click() {
  const bool opened = Replacing([this] {
    // Worked out before Open and passed to it by address.
    const OpenOther plans = PlanOpening(ws_);
    const bool done = Open(ws_, prompts_, &plans);
    if (done) AfterDataChanged();
    return done;
  });
  if (opened)
    ReportDone(Q(ws_.lang.GetLangText(9200)).arg(Q(ws_.CurrentFileName)) + OutsideBandNote());
  UpdateCaption();
}

void frmMain::OpenDataFile(const std::string& path) {
  const bool opened = Replacing([&] {
    const bool done = OpenDataOrPlan(ws_, prompts_, path);
    if (done) AfterDataChanged();
    return done;
  });
  if (opened)
    ReportDone(Q(ws_.lang.GetLangText(9200)).arg(Q(ws_.CurrentFileName)) + OutsideBandNote());
  UpdateCaption();
}

void frmMain::mnuFileSave_Click() {
  if (Save(ws_, prompts_)) ReportDone(Q(ws_.lang.GetLangText(9201)).arg(Q(ws_.CurrentFileName)));
  // Updated even when the save fails, as a cancelled Save As can still change what the caption
  // shows.
  UpdateCaption();
}

void frmMain::mnuFileSaveAs_Click() {
  if (SaveAs(ws_, prompts_)) ReportDone(Q(ws_.lang.GetLangText(9201)).arg(Q(ws_.CurrentFileName)));
  UpdateCaption();
}

void frmMain::mnuFilePrint_Click() {
  // Nothing happens when no print command was given.
  if (printCommand) printCommand();
}

void frmMain::mnuFileExit_Click() {
  close();
}

void frmMain::MnuModelInfo_Click() {
  const bool changed = Replacing([this] {
    FrmModel dialog(ws_, prompts_, this);
    // Inside Replacing, the record in RunDialog is paused; a band change starts a new history.
    RunDialog(dialog);
    if (dialog.BandChanged()) AfterDataChanged();
    return dialog.BandChanged();
  });
  if (changed) ReportDone(Q(ws_.lang.GetLangText(9217)).arg(Q(ws_.app.BandText)));
}

// --- Settings menu.

void frmMain::MnuSetCom_Click() {
  FrmComSet dialog(ws_, ports_, this);
  if (RunDialog(dialog) == QDialog::Accepted)
    ReportDone(Q(ws_.lang.GetLangText(9214)).arg(Q(ws_.app.ComPort)));
}

void frmMain::MnuSetLanguage_Click() {
  FrmLanguage dialog(ws_, this);
  // Reloaded on any OK, even one that kept the language.
  if (RunDialog(dialog) == QDialog::Accepted) Form_ReLoad();
}

void frmMain::MnuSetInit_Click() {
  NewData(true);
}

// --- Programming menu.

void frmMain::MnuProPassWord_Click() {
  FrmPassWord dialog(ws_.lang, ws_.app.ProgramPassWord, this);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  // The new password is kept in memory even when writing it to the setup file fails; the failure
  // is reported.
  ws_.app.ProgramPassWord = dialog.Password();
  if (const FileStatus s = WriteSetupValue(ws_.app, "ProgramPassWord", ws_.app.ProgramPassWord); !s)
    prompts_.Message(FileErrorText(ws_.lang, s), Icon::Critical, Buttons::Ok);
}

void frmMain::mnuProRead_Click() {
  RunLink(static_cast<int>(CommMode::Read));
}

void frmMain::MnuProWrite_Click() {
  // The data check runs first; a write starts only when CheckBeforeWrite allows it.
  if (CheckBeforeWrite()) RunLink(static_cast<int>(CommMode::Write));
}

void frmMain::MnuEMg_Click() {
  RunLink(static_cast<int>(CommMode::InfoRead));
}

LinkSession& frmMain::Link() {
  // Made on first use and kept, so closeEvent can ask whether a session is running.
  if (!link_) {
    link_ = std::make_unique<LinkSession>(*this);
  }
  return *link_;
}

void frmMain::RunLink(int mode) {
  // A read replaces the data; a write or the radio information leaves them.
  LinkResult result = LinkResult::NotStarted;
  Replacing([&] {
    result = Link().Run(static_cast<CommMode>(mode));
    // Only a successful read replaces the data and starts a new history; a write, an info read or
    // a failure keeps the history.
    return mode == static_cast<int>(CommMode::Read) && result == LinkResult::Succeeded;
  });
  const LanguageTable& L = ws_.lang;
  // Link() exists by now: the session made above is returned.
  const QString radio = Q(Link().RadioModel());
  if (result == LinkResult::Succeeded) {
    if (mode == static_cast<int>(CommMode::Read))
      ReportDone(Q(L.GetLangText(9204)).arg(radio) + OutsideBandNote());
    else if (mode == static_cast<int>(CommMode::Write))
      ReportDone(Q(L.GetLangText(9205)).arg(radio));
    else
      ReportDone(Q(L.GetLangText(9206)).arg(radio));
  } else if (result == LinkResult::Failed) {
    if (mode == static_cast<int>(CommMode::Read))
      ReportDone(Q(L.GetLangText(2006)));
    else if (mode == static_cast<int>(CommMode::Write))
      ReportDone(Q(L.GetLangText(2007)));
    else
      ReportDone(Q(L.GetLangText(2008)));
  }
  // Emitted after every run, whatever the result.
  emit linkFinished();
}

void frmMain::MnuHelpAbout_Click() {
  FrmAbout dialog(ws_.app, ws_.lang, this);
  RunDialog(dialog);
}

void frmMain::MnuHelpConnectionCheck_Click() {
  FrmConnectionCheck dialog(ws_.app, ws_.lang, SystemInformationText(ws_.app), this);
  RunDialog(dialog);
}

// --- Events.

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == MSFlexGrid1_ && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // Return or Enter on the grid opens the channel editor, as a double click does, and the key is
    // consumed.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      MSFlexGrid1_DblClick(0);
      return true;
    }
  }
  if (watched->objectName() == "MSFlexGrid1Corner" && event->type() == QEvent::Paint) {
    // The corner cell shows the head of the label column, as a head cell does.
    auto* corner = static_cast<QWidget*>(watched);
    QPainter p(corner);
    QStyleOptionHeader opt;
    opt.initFrom(corner);
    opt.rect = corner->rect();
    // The model's cell 0,0 is the head of the label column; the header is drawn here and true is
    // returned, so the corner's own painting is skipped.
    opt.text = model_->CellText(0, 0);
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::OnlyOneSection;
    opt.palette.setColor(QPalette::ButtonText,
                         TextColourOn(QColor(0, 0, 155), opt.palette.color(QPalette::Button)));
    corner->style()->drawControl(QStyle::CE_Header, &opt, &p, corner);
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent* event) {
  if (link_ && link_->Running()) {
    // A running link session keeps the window open without a question.
    event->ignore();
    return;
  }
  // Closing with modified data asks first: Yes saves, Cancel keeps the window open.
  if (IsModified(ws_)) {
    const Answer a = prompts_.Message(ws_.lang.BuiltIn().SaveModifiedConfirm, Icon::Warning,
                                      Buttons::YesNoCancel);
    if (a == Answer::Cancel) {
      event->ignore();
      return;
    }
    // No closes without saving; Yes closes only when the save succeeds.
    if (a == Answer::Yes && !Save(ws_, prompts_)) {
      // The save did not happen (its dialog was cancelled or it failed): keep the data.
      UpdateCaption();
      event->ignore();
      return;
    }
  }
  // Other visible top-level windows are closed first; position, feature flags and the decimal
  // separator are then handled, in that order.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible()) w->close();
  SavePosition();
  if (const FileStatus s = SaveFeatureFlags(ws_.app); !s)
    prompts_.Message(FileErrorText(ws_.lang, s), Icon::Critical, Buttons::Ok);
  RestoreDecimalSeparator(ws_.app);
  event->accept();
}

}  // namespace kvx
