#pragma once
// The dealer's station: Program > Fleet Programming. A window of its own beside the main window
// (whose data it reads once, at Start, and never changes): the plan (the working data or a data
// file), the units table (loaded from a CSV file, edited in place, saved), the ports (ticked in
// the list of the machine's ports or typed as paths), Start and Stop, and a row per port with
// its stage, progress, serial number, unit and result. Every radio is appended to the log file
// named in the window, which can be opened from it.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "core/fleet/UnitsTable.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace kvx {

class MainWindowHost;
class FleetStation;
struct FleetRecord;

class FrmFleet : public QWidget {
  Q_OBJECT
 public:
  explicit FrmFleet(MainWindowHost& main);
  ~FrmFleet() override;

  // The units table as the grid holds it now.
  UnitsTable Table() const;
  void SetTable(const UnitsTable& table);
  bool Running() const;

  // Opens the log file with the desktop's program for it; tests put their own in place.
  static std::function<bool(const QString& path)>& LogOpener();

 public slots:
  void Start();
  void Stop();
  void LoadUnits();
  void SaveUnits();
  void RefreshPorts();
  void OpenLog();

 signals:
  // Every port has ended (after Stop too).
  void finished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void Localize();
  void AddRow();
  void RemoveRow();
  void AddColumn();
  void RemoveColumn();
  void ChooseLog();
  void ChoosePlanFile();
  std::vector<std::string> ChosenPorts() const;
  void ShowPort(int port);
  void ShowSummary();
  void SetEditing(bool on);
  void Finished();
  QString StageText(int stage) const;

  MainWindowHost& main_;
  std::unique_ptr<FleetStation> station_;
  bool logFailed_ = false;

  QRadioButton* OptionWorkingData_ = nullptr;
  QRadioButton* OptionDataFile_ = nullptr;
  QLineEdit* TextPlanFile_ = nullptr;
  QPushButton* CommandPlanBrowse_ = nullptr;
  QTableWidget* GridUnits_ = nullptr;
  QLabel* LabelUnitsFile_ = nullptr;
  QComboBox* ComboColumn_ = nullptr;
  QListWidget* ListPorts_ = nullptr;
  QLineEdit* TextPorts_ = nullptr;
  QCheckBox* CheckVerify_ = nullptr;
  QCheckBox* CheckWait_ = nullptr;
  QLineEdit* TextPassword_ = nullptr;
  QLineEdit* TextLog_ = nullptr;
  QPushButton* CommandStart_ = nullptr;
  QPushButton* CommandStop_ = nullptr;
  QTableWidget* GridStatus_ = nullptr;
  QLabel* LabelSummary_ = nullptr;
};

// Program > Fleet Programming: shows the window (one per main window), raised when it is open.
void OpenFleetWindow(MainWindowHost& main);

}  // namespace kvx
