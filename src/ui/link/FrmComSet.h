#pragma once
// The serial port dialog: the machine's serial ports, refreshed every second while the dialog
// is open, so that an adapter plugged in or pulled out appears or disappears. Each port shows
// what it is (description, USB ids); an adapter with a stable name under /dev/serial/by-id is
// offered by that name too, right under its device, so that a choice survives plugging the
// cable in elsewhere. The list can also take a device path typed by hand (a pseudo-terminal of
// the radio simulator); what the user typed, and a port that start-up found missing, stay
// offered. "Find radio" asks every entry side by side (handshake, identification, closing
// frame: nothing of the radio's memory) and chooses the port a radio answered on. Enter in the
// port box moves to OK, and Enter there accepts. OK stores the choice in the setup key
// "comPort".
#include <QDialog>
#include <string>
#include <vector>

#include "core/app/Ports.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace kvx {

struct Workspace;
class PortEntryDelegate;
class PortProbe;

class FrmComSet : public QDialog {
  Q_OBJECT
 public:
  FrmComSet(Workspace& ws, PortEnumerator& ports, QWidget* parent = nullptr);
  // Rebuilds the list; the user's choice stays chosen while it is listed, else the first
  // entry. The timer calls it every 1000 ms.
  void RefreshPorts();
  // "Find radio": starts asking every entry; probeFinished() tells the end.
  void FindRadio();
  bool Probing() const { return probe_ != nullptr; }

  void done(int result) override;

 signals:
  void probeFinished();

 private:
  void Fill(const std::string& wanted);
  void ShowDetails();
  void OnProbeFinished();
  void OnOk();
  bool eventFilter(QObject* watched, QEvent* event) override;

  Workspace& ws_;
  PortEnumerator& ports_;
  std::vector<PortInfo> listed_;  // as the last refresh found them
  QComboBox* Combo1_ = nullptr;
  PortEntryDelegate* delegate_ = nullptr;
  QLabel* details_ = nullptr;
  QPushButton* find_ = nullptr;
  QLabel* found_ = nullptr;
  QPushButton* CommandOK_ = nullptr;
  QTimer* Timer1_ = nullptr;
  PortProbe* probe_ = nullptr;  // while "Find radio" runs
  std::string typed_;           // the last text the user typed into the port box
};

}  // namespace kvx
