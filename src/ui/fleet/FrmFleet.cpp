/*
 * A separate window for programming many radios at once over several serial ports. The user picks
 * a plan (the working data or a data file), edits a table of units whose column headers are field
 * paths, ticks or types ports, and names a CSV log. Start checks all of these, copies the plan and
 * hands everything to a FleetStation. Its job reports back through the changed, recorded, note and
 * finished callbacks. During a run the inputs are disabled and closing is refused. Finished,
 * posted to the event loop, drops the station and enables editing again.
 */
#include "ui/fleet/FrmFleet.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <set>

#include "core/files/FileMessages.h"
#include "core/util/SafeFile.h"
#include "core/app/Ports.h"
#include "core/files/DataFile.h"
#include "core/files/Workspace.h"
#include "core/fleet/FleetJob.h"
#include "core/lang/LanguageTable.h"
#include "platform/FleetStation.h"
#include "platform/SerialDevice.h"
#include "ui/common/FormHelpers.h"
#include "ui/common/UiText.h"
#include "ui/main/MainWindowHost.h"

namespace kvx {

namespace {

// The order of the status grid's columns. kStatusColumns must equal the number of entries, because
// it sizes the grid and the loops over its cells.
enum StatusColumn { kColPort, kColStage, kColProgress, kColSerial, kColUnit, kColResult };
constexpr int kStatusColumns = 6;
// A units table with nothing loaded yet starts with these columns.
const QStringList kStartColumns = {"Unit", "Serial", "Port", "Password"};

// Once an item is handed to setItem or setHorizontalHeaderItem, the table owns it.
QTableWidgetItem* Cell(const QString& text) {
  return new QTableWidgetItem(text);
}

}  // namespace

// Replaceable in the same way as the backups opener. OpenLog falls back to a message when the
// opener is empty or returns false.
std::function<bool(const QString&)>& FrmFleet::LogOpener() {
  static std::function<bool(const QString&)> opener = [](const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  };
  return opener;
}

// The parent is the main window but the Qt::Window flag makes this a top-level window of its own.
// Being a child is what lets OpenFleetWindow find it with findChild.
FrmFleet::FrmFleet(MainWindowHost& main) : QWidget(&main.window(), Qt::Window), main_(main) {
  setObjectName("FrmFleet");
  // The window is deleted when it closes, so the next OpenFleetWindow builds a fresh one with an
  // empty table.
  setAttribute(Qt::WA_DeleteOnClose);
  BuildControls();
  Localize();
  RefreshPorts();
  // The window starts with an empty table that already has the start columns, so units can be
  // typed at once.
  UnitsTable empty;
  for (const QString& c : kStartColumns) empty.columns.push_back(U8(c));
  SetTable(empty);
  // Editing on also disables Stop, since nothing is running yet.
  SetEditing(true);
  resize(860, 720);
}

FrmFleet::~FrmFleet() = default;

// True only while a station exists and its job still runs. Once Finished resets station_, this is
// false again.
bool FrmFleet::Running() const {
  return station_ && station_->job().Running();
}

void FrmFleet::BuildControls() {
  // Auto-default is off, so Enter in a line edit does not press whichever button has focus.
  auto button = [this](const char* name) {
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };

  // The plan.
  auto* planBox = new QGroupBox(this);
  planBox->setObjectName("FramePlan");
  OptionWorkingData_ = new QRadioButton(planBox);
  OptionWorkingData_->setObjectName("OptionWorkingData");
  OptionWorkingData_->setChecked(true);
  OptionDataFile_ = new QRadioButton(planBox);
  OptionDataFile_->setObjectName("OptionDataFile");
  TextPlanFile_ = new QLineEdit(planBox);
  TextPlanFile_->setObjectName("TextPlanFile");
  CommandPlanBrowse_ = button("CommandPlanBrowse");
  connect(CommandPlanBrowse_, &QPushButton::clicked, this, &FrmFleet::ChoosePlanFile);
  // textEdited fires only when the user types, not on ChoosePlanFile's setText. Typing a path
  // therefore selects the data file option by itself.
  connect(TextPlanFile_, &QLineEdit::textEdited, this,
          [this] { OptionDataFile_->setChecked(true); });
  auto* planRow = new QHBoxLayout(planBox);
  planRow->addWidget(OptionWorkingData_);
  planRow->addSpacing(12);
  planRow->addWidget(OptionDataFile_);
  planRow->addWidget(TextPlanFile_, 1);
  planRow->addWidget(CommandPlanBrowse_);

  // The units table.
  auto* unitsBox = new QGroupBox(this);
  unitsBox->setObjectName("FrameUnits");
  GridUnits_ = new QTableWidget(unitsBox);
  GridUnits_->setObjectName("GridUnits");
  GridUnits_->horizontalHeader()->setStretchLastSection(true);
  GridUnits_->setSelectionBehavior(QAbstractItemView::SelectItems);
  // Rows are numbered as a spreadsheet numbers the file (the header is row 1), so that a
  // problem named by its row is found in the grid too.
  auto numberRows = [this] {
    QStringList numbers;
    // Grid row r is file row r + 2: grid row 0 shows 2 and grid row 3 shows 5. Table() records the
    // same numbers.
    for (int r = 0; r < GridUnits_->rowCount(); ++r) numbers << QString::number(r + 2);
    GridUnits_->setVerticalHeaderLabels(numbers);
  };
  // Renumbering on every insert and removal keeps the labels right after AddRow, RemoveRow and
  // SetTable.
  connect(GridUnits_->model(), &QAbstractItemModel::rowsInserted, this, numberRows);
  connect(GridUnits_->model(), &QAbstractItemModel::rowsRemoved, this, numberRows);
  LabelUnitsFile_ = new QLabel(unitsBox);
  LabelUnitsFile_->setObjectName("LabelUnitsFile");
  LabelUnitsFile_->hide();  // until a file is loaded or saved
  ComboColumn_ = new QComboBox(unitsBox);
  ComboColumn_->setObjectName("ComboColumn");
  ComboColumn_->setEditable(true);
  // NoInsert: AddColumn reads the typed path from currentText, and the path is not added to the
  // combo's list.
  ComboColumn_->setInsertPolicy(QComboBox::NoInsert);
  for (const auto& form : UnitFieldPathForms()) {
    // The forms with a placeholder name a typical item; the user edits the number.
    QString path = Q(form);
    path.replace("[#N]", "[#1]").replace("[I]", "[0]");
    ComboColumn_->addItem(path);
  }
  auto* unitsButtons = new QHBoxLayout;
  // Pairs of object name and handler. Their order here is the order of the buttons in the row.
  const std::pair<const char*, void (FrmFleet::*)()> unitCommands[] = {
      {"CommandUnitsLoad", &FrmFleet::LoadUnits}, {"CommandUnitsSave", &FrmFleet::SaveUnits},
      {"CommandAddRow", &FrmFleet::AddRow},       {"CommandRemoveRow", &FrmFleet::RemoveRow},
      {"CommandAddColumn", &FrmFleet::AddColumn}, {"CommandRemoveColumn", &FrmFleet::RemoveColumn},
  };
  for (const auto& [name, handler] : unitCommands) {
    QPushButton* b = button(name);
    connect(b, &QPushButton::clicked, this, handler);
    // The path combo goes just before the Add column button, so the path and the button that adds
    // it sit side by side.
    if (std::string_view(name) == "CommandAddColumn") unitsButtons->addWidget(ComboColumn_, 1);
    unitsButtons->addWidget(b);
  }
  auto* unitsLayout = new QVBoxLayout(unitsBox);
  unitsLayout->addWidget(LabelUnitsFile_);
  unitsLayout->addWidget(GridUnits_, 1);
  unitsLayout->addLayout(unitsButtons);

  // The ports and the options.
  auto* portsBox = new QGroupBox(this);
  portsBox->setObjectName("FramePorts");
  ListPorts_ = new QListWidget(portsBox);
  ListPorts_->setObjectName("ListPorts");
  ListPorts_->setMaximumHeight(110);
  TextPorts_ = new QLineEdit(portsBox);
  TextPorts_->setObjectName("TextPorts");
  auto* labelPorts = new QLabel(portsBox);
  labelPorts->setObjectName("LabelPorts");
  labelPorts->setBuddy(TextPorts_);
  QPushButton* refresh = button("CommandRefreshPorts");
  connect(refresh, &QPushButton::clicked, this, &FrmFleet::RefreshPorts);
  CheckVerify_ = new QCheckBox(portsBox);
  CheckVerify_->setObjectName("CheckVerify");
  CheckVerify_->setChecked(true);
  CheckWait_ = new QCheckBox(portsBox);
  CheckWait_->setObjectName("CheckWait");
  TextPassword_ = new QLineEdit(portsBox);
  TextPassword_->setObjectName("TextPassword");
  TextPassword_->setEchoMode(QLineEdit::Password);
  TextPassword_->setMaxLength(4);
  auto* labelPassword = new QLabel(portsBox);
  labelPassword->setObjectName("LabelPassword");
  labelPassword->setBuddy(TextPassword_);
  auto* portsGrid = new QGridLayout(portsBox);
  // The port list spans the four grid rows, left of the refresh button and the labelled fields.
  portsGrid->addWidget(ListPorts_, 0, 0, 4, 1);
  portsGrid->addWidget(refresh, 0, 1, Qt::AlignTop);
  portsGrid->addWidget(labelPorts, 0, 2);
  portsGrid->addWidget(TextPorts_, 0, 3);
  portsGrid->addWidget(labelPassword, 1, 2);
  portsGrid->addWidget(TextPassword_, 1, 3);
  portsGrid->addWidget(CheckVerify_, 2, 2, 1, 2);
  portsGrid->addWidget(CheckWait_, 3, 2, 1, 2);
  portsGrid->setColumnStretch(0, 2);
  portsGrid->setColumnStretch(3, 3);

  // The log.
  auto* labelLog = new QLabel(this);
  labelLog->setObjectName("LabelLog");
  TextLog_ = new QLineEdit(this);
  TextLog_->setObjectName("TextLog");
  // The default log is fleet-log.csv in the program folder.
  TextLog_->setText(Q(main_.ws().app.ProgramFolder + "/fleet-log.csv"));
  labelLog->setBuddy(TextLog_);
  QPushButton* logBrowse = button("CommandLogBrowse");
  connect(logBrowse, &QPushButton::clicked, this, &FrmFleet::ChooseLog);
  QPushButton* logOpen = button("CommandLogOpen");
  connect(logOpen, &QPushButton::clicked, this, &FrmFleet::OpenLog);
  auto* logRow = new QHBoxLayout;
  logRow->addWidget(labelLog);
  logRow->addWidget(TextLog_, 1);
  logRow->addWidget(logBrowse);
  logRow->addWidget(logOpen);

  // Start, Stop and the ports at work.
  CommandStart_ = button("CommandStart");
  CommandStop_ = button("CommandStop");
  connect(CommandStart_, &QPushButton::clicked, this, &FrmFleet::Start);
  connect(CommandStop_, &QPushButton::clicked, this, &FrmFleet::Stop);
  LabelSummary_ = new QLabel(this);
  LabelSummary_->setObjectName("LabelSummary");
  QPushButton* close = button("CommandClose");
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  auto* runRow = new QHBoxLayout;
  runRow->addWidget(CommandStart_);
  runRow->addWidget(CommandStop_);
  runRow->addWidget(LabelSummary_, 1);
  runRow->addWidget(close);
  // The grid starts with no rows; Start creates one row per chosen port.
  GridStatus_ = new QTableWidget(0, kStatusColumns, this);
  GridStatus_->setObjectName("GridStatus");
  GridStatus_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridStatus_->verticalHeader()->hide();
  GridStatus_->horizontalHeader()->setStretchLastSection(true);
  GridStatus_->setSelectionMode(QAbstractItemView::NoSelection);

  auto* outer = new QVBoxLayout(this);
  outer->addWidget(planBox);
  outer->addWidget(unitsBox, 3);
  outer->addWidget(portsBox);
  outer->addLayout(logRow);
  outer->addLayout(runRow);
  outer->addWidget(GridStatus_, 2);
}

void FrmFleet::Localize() {
  const LanguageTable& L = main_.ws().lang;
  // The name is looked up first as a button, then as a group box, then as a label. A name that
  // matches none of these is skipped without notice.
  auto set = [this](const char* name, const std::string& text) {
    if (auto* w = findChild<QAbstractButton*>(name))
      w->setText(Q(text));
    else if (auto* g = findChild<QGroupBox*>(name))
      g->setTitle(Q(text));
    else if (auto* l = findChild<QLabel*>(name))
      l->setText(Q(text));
  };
  // CommandLogBrowse below reuses the text of the plan's browse button.
  setWindowTitle(Q(L.GetLangText(9801)));
  set("FramePlan", L.GetLangText(9802));
  set("OptionWorkingData", L.GetLangText(9803));
  set("OptionDataFile", L.GetLangText(9804));
  set("CommandPlanBrowse", L.GetLangText(9805));
  set("FrameUnits", L.GetLangText(9806));
  set("CommandUnitsLoad", L.GetLangText(9807));
  set("CommandUnitsSave", L.GetLangText(9808));
  set("CommandAddRow", L.GetLangText(9809));
  set("CommandRemoveRow", L.GetLangText(9810));
  set("CommandAddColumn", L.GetLangText(9811));
  set("CommandRemoveColumn", L.GetLangText(9845));
  set("FramePorts", L.GetLangText(9812));
  set("LabelPorts", L.GetLangText(9813));
  set("CommandRefreshPorts", L.GetLangText(9814));
  set("CheckVerify", L.GetLangText(9815));
  set("CheckWait", L.GetLangText(9816));
  set("LabelPassword", L.GetLangText(9817));
  set("LabelLog", L.GetLangText(9818));
  set("CommandLogBrowse", L.GetLangText(9805));
  set("CommandLogOpen", L.GetLangText(9819));
  set("CommandStart", L.GetLangText(9820));
  set("CommandStop", L.GetLangText(9821));
  set("CommandClose", L.GetLangText(9846));
  // These labels must follow the StatusColumn order.
  GridStatus_->setHorizontalHeaderLabels({Q(L.GetLangText(9822)), Q(L.GetLangText(9823)),
                                          Q(L.GetLangText(9824)), Q(L.GetLangText(9825)),
                                          Q(L.GetLangText(9826)), Q(L.GetLangText(9827))});
  ApplyLanguageToForm(this, L);
}

// Maps a stage number to its text. A value outside the listed stages falls through the switch and
// gives an empty string.
QString FrmFleet::StageText(int stage) const {
  const LanguageTable& L = main_.ws().lang;
  switch (static_cast<FleetStage>(stage)) {
    case FleetStage::Identify:
      return Q(L.GetLangText(9828));
    case FleetStage::Unit:
      return Q(L.GetLangText(9829));
    case FleetStage::Check:
      return Q(L.GetLangText(9830));
    case FleetStage::Write:
      return Q(L.GetLangText(9831));
    case FleetStage::Verify:
      return Q(L.GetLangText(9832));
    case FleetStage::Watch:
      return Q(L.GetLangText(9833));
    case FleetStage::Done:
      return Q(L.GetLangText(9834));
  }
  return {};
}

// ---- the units table --------------------------------------------------------------------------

UnitsTable FrmFleet::Table() const {
  // Reads the grid back as text. A missing header gives an empty column name and a missing cell an
  // empty string, so every row has one entry per column.
  UnitsTable table;
  for (int c = 0; c < GridUnits_->columnCount(); ++c) {
    const QTableWidgetItem* h = GridUnits_->horizontalHeaderItem(c);
    table.columns.push_back(h ? U8(h->text()) : std::string());
  }
  for (int r = 0; r < GridUnits_->rowCount(); ++r) {
    std::vector<std::string> row;
    bool any = false;
    for (int c = 0; c < GridUnits_->columnCount(); ++c) {
      const QTableWidgetItem* item = GridUnits_->item(r, c);
      row.push_back(item ? U8(item->text()) : std::string());
      any = any || !row.back().empty();
    }
    if (!any) continue;  // an empty row is no unit
    table.rows.push_back(std::move(row));
    // Each kept row remembers its spreadsheet number. With grid rows 0 and 2 filled and row 1
    // blank, the table holds two rows numbered 2 and 4, so a problem reported for a row still
    // points at the right grid line.
    table.rowNumbers.push_back(r + 2);
  }
  return table;
}

void FrmFleet::SetTable(const UnitsTable& table) {
  // clear() drops every item and header label; the counts are then set to the table's sizes.
  GridUnits_->clear();
  GridUnits_->setColumnCount(static_cast<int>(table.columns.size()));
  GridUnits_->setRowCount(static_cast<int>(table.rows.size()));
  QStringList headers;
  for (const auto& c : table.columns) headers << Q(c);
  GridUnits_->setHorizontalHeaderLabels(headers);
  // Cells beyond the column count are dropped, and a short row leaves its remaining cells without
  // items.
  for (size_t r = 0; r < table.rows.size(); ++r)
    for (size_t c = 0; c < table.rows[r].size() && c < table.columns.size(); ++c)
      GridUnits_->setItem(static_cast<int>(r), static_cast<int>(c), Cell(Q(table.rows[r][c])));
  GridUnits_->resizeColumnsToContents();
}

void FrmFleet::LoadUnits() {
  const LanguageTable& L = main_.ws().lang;
  const auto path = main_.prompts().OpenFileName(L.GetLangText(9807), L.GetLangText(9105), {});
  if (!path) return;
  const FileRead read = ReadRegularFile(*path, kUnitsFileLimit);
  UnitsTable table;
  // why starts as the read fault, so a failed read is the reason shown; after a successful read
  // ParseUnitsTable fills it in.
  std::string why = read.ok() ? std::string() : FileFaultReason(read.status);
  // The test short-circuits, so the parser runs only on a successful read.
  if (!read.ok() || !ParseUnitsTable(read.bytes, table, why)) {
    main_.prompts().Message(U8(Q(L.GetLangText(9848)).arg(Q(*path + ": " + why))), Icon::Warning,
                            Buttons::Ok);
    return;
  }
  SetTable(table);
  LabelUnitsFile_->setText(Q(*path));
  LabelUnitsFile_->show();
}

void FrmFleet::SaveUnits() {
  const LanguageTable& L = main_.ws().lang;
  // The label holds the last file loaded or saved, which is proposed again. Before any file it is
  // empty and "units.csv" is proposed.
  const std::string initial = U8(LabelUnitsFile_->text());
  const auto path = main_.prompts().SaveFileName(L.GetLangText(9808), L.GetLangText(9105),
                                                 initial.empty() ? "units.csv" : initial);
  if (!path) return;
  // Table() skips empty rows, so blank grid rows are not written to the file.
  if (const FileStatus s = WriteFileSafely(*path, FormatUnitsTable(Table())); !s) {
    main_.prompts().Message(FileErrorText(L, s), Icon::Critical,
                            Buttons::Ok);
    return;
  }
  LabelUnitsFile_->setText(Q(*path));
  LabelUnitsFile_->show();
}

void FrmFleet::AddRow() {
  const int row = GridUnits_->rowCount();
  GridUnits_->insertRow(row);
  // The new row goes at the end and its first cell becomes current, so typing fills the unit
  // straight away.
  GridUnits_->setCurrentCell(row, 0);
}

void FrmFleet::RemoveRow() {
  const int row = GridUnits_->currentRow();
  // currentRow() is -1 when no cell is current, and then nothing is removed.
  if (row >= 0) GridUnits_->removeRow(row);
}

void FrmFleet::AddColumn() {
  // The path is trimmed. An empty path does nothing, and a header equal to it (case-sensitive)
  // stops a duplicate column.
  const QString path = ComboColumn_->currentText().trimmed();
  if (path.isEmpty()) return;
  for (int c = 0; c < GridUnits_->columnCount(); ++c) {
    const QTableWidgetItem* h = GridUnits_->horizontalHeaderItem(c);
    if (h && h->text() == path) return;
  }
  const int column = GridUnits_->columnCount();
  GridUnits_->insertColumn(column);
  GridUnits_->setHorizontalHeaderItem(column, Cell(path));
  GridUnits_->resizeColumnToContents(column);
}

void FrmFleet::RemoveColumn() {
  const int column = GridUnits_->currentColumn();
  if (column < 0) return;
  // The match with kUnitColumn ignores case, so "unit" and "UNIT" are protected as well.
  const QTableWidgetItem* h = GridUnits_->horizontalHeaderItem(column);
  // The Unit column is what every row needs.
  if (h && h->text().compare(Q(kUnitColumn), Qt::CaseInsensitive) == 0) return;
  GridUnits_->removeColumn(column);
}

// ---- plan, ports and log ----------------------------------------------------------------------

void FrmFleet::ChoosePlanFile() {
  const LanguageTable& L = main_.ws().lang;
  // Only data files are offered as a plan here, and this filter text is fixed rather than taken
  // from the language table.
  const auto path =
      main_.prompts().OpenFileName(L.GetLangText(9804), "Data File (*.dat)|*.dat", {});
  if (!path) return;
  TextPlanFile_->setText(Q(*path));
  OptionDataFile_->setChecked(true);
}

void FrmFleet::ChooseLog() {
  const LanguageTable& L = main_.ws().lang;
  const auto path =
      main_.prompts().SaveFileName(L.GetLangText(9818), L.GetLangText(9844), U8(TextLog_->text()));
  // Cancel keeps the current log path.
  if (path) TextLog_->setText(Q(*path));
}

void FrmFleet::OpenLog() {
  const QString path = TextLog_->text().trimmed();
  // An empty path, an empty opener or a failed open shows the path in a message instead; for an
  // empty path that message is blank.
  if (path.isEmpty() || !LogOpener() || !LogOpener()(path))
    main_.prompts().Message(U8(path), Icon::Information, Buttons::Ok);
}

void FrmFleet::RefreshPorts() {
  // Ticks are remembered by the bare port name kept in UserRole, not by the shown text, so a port
  // whose description changed stays ticked. A port missing from the new list loses its tick.
  std::set<QString> ticked;
  for (int i = 0; i < ListPorts_->count(); ++i)
    if (ListPorts_->item(i)->checkState() == Qt::Checked)
      ticked.insert(ListPorts_->item(i)->data(Qt::UserRole).toString());
  ListPorts_->clear();
  for (const PortInfo& p : main_.ports().List()) {
    const QString name = Q(p.name);
    auto* item = new QListWidgetItem(
        p.description.empty() ? name : name + QStringLiteral("  ") + Q(p.description), ListPorts_);
    // ChosenPorts reads this bare name, not the shown text with its description.
    item->setData(Qt::UserRole, name);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked.count(name) ? Qt::Checked : Qt::Unchecked);
  }
}

// Ticked ports come first, then the typed ones, in the order they were first seen. Duplicates are
// found by PortDevicePath, so two spellings that give the same device path count once.
std::vector<std::string> FrmFleet::ChosenPorts() const {
  std::vector<std::string> ports;
  std::set<std::string> seen;
  auto add = [&](const QString& name) {
    const std::string port = U8(name.trimmed());
    if (!port.empty() && seen.insert(PortDevicePath(port)).second) ports.push_back(port);
  };
  for (int i = 0; i < ListPorts_->count(); ++i)
    if (ListPorts_->item(i)->checkState() == Qt::Checked)
      add(ListPorts_->item(i)->data(Qt::UserRole).toString());
  // Typed names may be separated by any run of spaces, commas or semicolons: "COM3, COM4;COM5"
  // gives three names.
  static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
  for (const QString& typed : TextPorts_->text().split(separators, Qt::SkipEmptyParts)) add(typed);
  return ports;
}

// ---- running ----------------------------------------------------------------------------------

void FrmFleet::SetEditing(bool on) {
  // These are the inputs Start reads, plus Start itself; all follow `on`, and Stop below gets the
  // opposite.
  for (QWidget* w : {static_cast<QWidget*>(OptionWorkingData_),
                     static_cast<QWidget*>(OptionDataFile_), static_cast<QWidget*>(TextPlanFile_),
                     static_cast<QWidget*>(CommandPlanBrowse_), static_cast<QWidget*>(ListPorts_),
                     static_cast<QWidget*>(TextPorts_), static_cast<QWidget*>(CheckVerify_),
                     static_cast<QWidget*>(CheckWait_), static_cast<QWidget*>(TextPassword_),
                     static_cast<QWidget*>(TextLog_), static_cast<QWidget*>(CommandStart_)})
    w->setEnabled(on);
  // These buttons have no member pointers, so they are found by object name. Save units, Open log
  // and Close are left out and stay usable during a run.
  for (const char* name :
       {"CommandUnitsLoad", "CommandAddRow", "CommandRemoveRow", "CommandAddColumn",
        "CommandRemoveColumn", "CommandRefreshPorts", "CommandLogBrowse"})
    if (auto* b = findChild<QPushButton*>(name)) b->setEnabled(on);
  ComboColumn_->setEnabled(on);
  // As in a spreadsheet: typing or F2 or a double click edits the current cell.
  GridUnits_->setEditTriggers(on ? QAbstractItemView::DoubleClicked |
                                       QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::AnyKeyPressed
                                 : QAbstractItemView::NoEditTriggers);
  CommandStop_->setEnabled(!on);
}

void FrmFleet::Start() {
  // A second Start while a run is going does nothing.
  if (Running()) return;
  const LanguageTable& L = main_.ws().lang;
  Prompts& prompts = main_.prompts();

  // The plan: a copy, so that the main window's data stay as they are.
  auto plan = std::make_unique<Workspace>(main_.ws());
  // With the data file option, the file is read into the copy. An empty path gets its own message;
  // a failed read returns with no further message here.
  if (OptionDataFile_->isChecked()) {
    const std::string path = U8(TextPlanFile_->text().trimmed());
    if (path.empty() || !ReadDataFile(*plan, prompts, path)) {
      if (path.empty()) prompts.Message(L.GetLangText(9847), Icon::Warning, Buttons::Ok);
      return;
    }
  }

  const UnitsTable table = Table();
  std::vector<Unit> units;
  // An empty table is not checked; the run goes ahead with no units.
  if (!table.rows.empty()) {
    UnitsCheck check = CheckUnitsTable(table, plan->settings, plan->channels);
    if (!check.Ok()) {
      std::string list;
      // Each problem goes on its own line of the message.
      for (const auto& p : check.problems) list += "\n" + p;
      prompts.Message(U8(Q(L.GetLangText(9839)).arg(Q(list))), Icon::Warning, Buttons::Ok);
      return;
    }
    units = std::move(check.units);
  }

  const std::vector<std::string> ports = ChosenPorts();
  if (ports.empty()) {
    prompts.Message(L.GetLangText(9838), Icon::Warning, Buttons::Ok);
    return;
  }
  const std::string logPath = U8(TextLog_->text().trimmed());
  // The reason is preset for an empty path; for any other path FleetLogWritable fills it in.
  std::string why = "no log file is named";
  if (logPath.empty() || !FleetLogWritable(logPath, why)) {
    prompts.Message(U8(Q(L.GetLangText(9840)).arg(Q(why))), Icon::Warning, Buttons::Ok);
    return;
  }

  FleetOptions options;
  options.verify = CheckVerify_->isChecked();
  options.wait = CheckWait_->isChecked();
  options.password = L1(TextPassword_->text());
  station_ = std::make_unique<FleetStation>(*plan, std::move(units), options, ports);
  FleetJob& job = station_->job();
  // Cleared for each run, so a failing log is reported once per run and not once per record.
  logFailed_ = false;
  job.changed = [this](int port) { ShowPort(port); };
  job.recorded = [this, logPath](const FleetRecord& r) {
    std::string error;
    // Every record is appended and the summary is updated either way; only the first failure of a
    // run goes to the status bar.
    if (!AppendFleetLog(logPath, FleetLogLine(r), FleetLogHeader(), error) && !logFailed_) {
      logFailed_ = true;
      main_.ShowStatus(Q(main_.ws().lang.GetLangText(9840)).arg(Q(error)));
    }
    ShowSummary();
  };
  // Notes go to the main window's status bar; their port index is not used.
  job.note = [this](int, const std::string& text) { main_.ShowStatus(Q(text)); };
  // The job must not go while it calls out: the end is taken up once the call is over.
  job.finished = [this] { QTimer::singleShot(0, this, &FrmFleet::Finished); };

  // One status row per chosen port, in ChosenPorts order, so port index i is grid row i for
  // ShowPort.
  GridStatus_->setRowCount(static_cast<int>(ports.size()));
  for (int i = 0; i < static_cast<int>(ports.size()); ++i) {
    for (int c = 0; c < kStatusColumns; ++c)
      if (c != kColProgress) GridStatus_->setItem(i, c, Cell({}));
    auto* bar = new QProgressBar(GridStatus_);
    bar->setRange(0, 100);
    bar->setValue(0);
    GridStatus_->setCellWidget(i, kColProgress, bar);
    ShowPort(i);
  }
  GridStatus_->resizeColumnToContents(kColPort);
  // Editing is locked before the start, so nothing that was read above can change during the run.
  SetEditing(false);
  ShowSummary();
  // The station starts last, once the callbacks and every status row exist, so its first report
  // finds its row.
  station_->start();
}

void FrmFleet::Stop() {
  if (!Running()) return;
  main_.ShowStatus(Q(main_.ws().lang.GetLangText(9842)));
  // Stop is disabled at once so it cannot be pressed twice. Editing comes back only through
  // Finished, when the job reports its end.
  CommandStop_->setEnabled(false);
  station_->stop();
}

void FrmFleet::ShowPort(int port) {
  // Calls without a station, or with an index outside the grid's rows, are ignored.
  if (!station_ || port < 0 || port >= GridStatus_->rowCount()) return;
  const FleetPortView& v = station_->job().View(port);
  const LanguageTable& L = main_.ws().lang;
  auto set = [&](int column, const QString& text) {
    // A cell is written only when its text changes, so unchanged cells are not redrawn.
    if (QTableWidgetItem* item = GridStatus_->item(port, column); item && item->text() != text)
      item->setText(text);
  };
  set(kColPort, Q(v.port));
  set(kColStage, StageText(static_cast<int>(v.stage)));
  set(kColSerial, Q(v.serial));
  set(kColUnit, Q(v.unit));
  // A result that is neither Ok nor Failed leaves the result cell empty.
  QString result;
  if (v.result == FleetPortView::Result::Ok)
    result = Q(L.GetLangText(9835));
  else if (v.result == FleetPortView::Result::Failed)
    result = Q(L.GetLangText(9836)).arg(Q(v.reason));
  set(kColResult, result);
  // The colour is dark red for Failed and dark green for every other result, including the empty
  // one.
  if (auto* item = GridStatus_->item(port, kColResult))
    item->setForeground(v.result == FleetPortView::Result::Failed ? QColor(155, 0, 0)
                                                                  : QColor(0, 100, 0));
  if (auto* bar = qobject_cast<QProgressBar*>(GridStatus_->cellWidget(port, kColProgress)))
    bar->setValue(v.percent);
}

void FrmFleet::ShowSummary() {
  if (!station_) return;
  // The job's counts of radios, successes and failures fill the text's three placeholders in that
  // order.
  const FleetSummary s = station_->job().Summary();
  LabelSummary_->setText(
      Q(main_.ws().lang.GetLangText(9837)).arg(s.radios).arg(s.ok).arg(s.failed));
}

void FrmFleet::Finished() {
  if (!station_) return;
  // A last refresh of every row and the summary, done while the station still exists, since
  // ShowPort and ShowSummary return early without it.
  for (int i = 0; i < GridStatus_->rowCount(); ++i) ShowPort(i);
  ShowSummary();
  // After the reset Running() is false, so the window may close and Start works again.
  station_.reset();
  SetEditing(true);
  emit finished();
}

void FrmFleet::closeEvent(QCloseEvent* event) {
  // Closing during a run is refused with a message and the window stays open.
  if (Running()) {
    main_.prompts().Message(main_.ws().lang.GetLangText(9843), Icon::Warning, Buttons::Ok);
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void OpenFleetWindow(MainWindowHost& main) {
  // The window is looked up among the main window's children by object name. Since it is deleted
  // on close, a new one is built after a close.
  FrmFleet* window = main.window().findChild<FrmFleet*>("FrmFleet");
  if (!window) window = new FrmFleet(main);
  window->show();
  // Raising and activating brings an existing window to the front instead of leaving it behind
  // others.
  window->raise();
  window->activateWindow();
}

}  // namespace kvx
