#pragma once
// The radio link on a real serial port: drives the pure LinkMachine with a QSerialPort (9600
// baud, 8N1, no flow control, raw), a receive threshold over readyRead that hands the whole
// buffer to the machine the moment enough bytes are there, and the 300 ms reply timer on a
// QTimer. Used by the GUI (progress dialog on the signals, cancel() from its button) and by
// the CLI (RunLink with callbacks).
//
// The port is ws.app.ComPort: a device name ("ttyUSB0") or a full path ("/dev/pts/3").
//
// The reply timer can run on a simulated radio's clock instead of wall time: see SerialDevice.h.
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "core/files/Workspace.h"
#include "core/link/LinkDriver.h"
#include "core/link/LinkMachine.h"
#include "platform/SerialDevice.h"

namespace kvx {

struct LinkOptions {
  // Store the password dialog's entry in the setup file (false: for this run only).
  bool persistPassword = true;
  // When not empty: every byte sent and received, with time stamps, for support. The log is
  // written through the safe writer and put in place when the link object ends (FinishLog).
  std::string serialLogPath;
  // When not empty: the FIFO of a simulated radio's reply clock (SerialDevice::SetReplyClock).
  // Empty: the environment variable KVX50_REPLY_CLOCK, else the real 300 ms timer.
  std::string replyClockPath;
  // Optional observers (the signals of SerialLink say the same).
  std::function<void(const std::string& title)> progressShown;
  std::function<void(int percent)> progress;
  std::function<void()> progressClosed;
  std::function<void()> featuresChanged;
  // A read replaced the working data, before its completion message: redraw what shows them.
  std::function<void()> dataReplaced;
};

class SerialLink : public QObject {
  Q_OBJECT
 public:
  SerialLink(Workspace& ws, Prompts& prompts, LinkOptions options = {}, QObject* parent = nullptr);
  ~SerialLink() override;

  // Starts a read, write or radio-information read and returns at once; finished() tells the
  // end. Nothing happens while a link runs.
  void start(CommMode mode);
  bool running() const { return machine_->Running(); }
  LinkResult result() const { return machine_->Result(); }
  const LinkMachine& machine() const { return *machine_; }
  // Why the serial log could not be started (ok when there is none or it was started).
  const FileStatus& logStatus() const { return logStatus_; }
  // Puts the serial log in place; the failure names the file and the cause. Called again (or
  // by the destructor) it does nothing.
  FileStatus FinishLog() { return device_.FinishLog(); }

 public slots:
  // Gives up the link in progress: it ends as failed, with its message.
  void cancel();

 signals:
  void progressShown(const QString& title);
  void progressChanged(int percent);
  void progressClosed();
  void featuresChanged();
  void dataReplaced();
  void finished(kvx::LinkResult result);

 private:
  class Driver;
  friend class Driver;

  Workspace& ws_;
  LinkOptions options_;
  std::unique_ptr<LinkMachine> machine_;
  std::unique_ptr<Driver> driver_;
  SerialDevice device_;
  FileStatus logStatus_;
};

// Runs one whole link on a local event loop and returns when it has ended. `started` (may be
// empty) gets the link right after it started, e.g. to connect a cancel source.
LinkResult RunLink(Workspace& ws, Prompts& prompts, CommMode mode, LinkOptions options = {},
                   const std::function<void(SerialLink&)>& started = {});

}  // namespace kvx
