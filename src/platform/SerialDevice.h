#pragma once
// One serial port as the radio link uses it: opened at 9600 baud, 8N1, no flow control, raw;
// a frame goes out in one write after both buffers were emptied; the bytes that come back are
// gathered until the receive threshold is reached and then handed over whole, the buffer empty
// again; and the reply timer of the frame last sent. Optionally every byte sent and received
// is logged with time stamps, for support.
//
// The port is a device name ("ttyUSB0") or a full path ("/dev/pts/3").
//
// For tests the reply timer can run on a clock the simulated radio keeps instead of wall time
// (SetReplyClock, or KVX50_REPLY_CLOCK): kvx50-radiosim --reply-clock writes the number of each
// frame to that FIFO once it has sent every byte it will send for it. When the link still waits
// for that frame after taking every byte there is, its reply time-out has run out; a slow or
// busy machine then cannot turn a reply into a time-out, nor the other way round.
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/link/Protocol.h"
#include "core/util/SafeFile.h"

namespace kvx {

class SerialDevice : public QObject {
  Q_OBJECT
 public:
  explicit SerialDevice(QObject* parent = nullptr);
  ~SerialDevice() override;

  // Logs every byte to `path` from now on, through the safe writer: the log is put in place by
  // FinishLog (or when the device goes). The status says why it cannot be started.
  FileStatus LogTo(const std::string& path);
  // Puts the log in place; the failure names the file and the cause. Again, it does nothing.
  FileStatus FinishLog();
  // The reply timer runs on the simulated radio's clock at `fifo` (empty: the environment
  // variable KVX50_REPLY_CLOCK, else wall time). A path that is not a FIFO leaves wall time,
  // with a line on stderr.
  void SetReplyClock(const std::string& fifo);

  // Opens `port` with the link's settings; false with the reason (for the line after message
  // 2002) otherwise.
  bool Open(const std::string& port, std::string& reason);
  // Closes the port and stops the reply timer.
  void Close();
  bool IsOpen() const { return port_.isOpen(); }
  // Empties both buffers, sets the receive threshold and writes the frame in one write. A port
  // that is no longer open sends nothing (the reply time-out takes it from there).
  void Send(const Frame& bytes, size_t threshold);
  // The reply timer of the frame last sent: `expired` is called when it runs out.
  void ArmReplyTimer(int ms);
  void StopReplyTimer();

  // The whole buffer, once at least the threshold has arrived.
  std::function<void(ConstBytes buffer)> reached;
  // The reply timer ran out.
  std::function<void()> expired;

 private:
  void OnReadyRead();
  void OnError(QSerialPort::SerialPortError error);
  // The device is gone (the adapter was pulled): it reports a hang-up or an error.
  bool DeviceHungUp();
  void OnClockTick();
  void ExpireIfAnswered();
  void ExpireSoon();
  void Expire();
  void Log(const char* direction, const QByteArray& bytes);

  QSerialPort port_;
  QTimer timer_;
  QByteArray rx_;
  qsizetype threshold_ = 0;
  StagedFile log_;
  QElapsedTimer clock_;
  // The simulated radio's reply clock, when one is used.
  int replyClock_ = -1;
  std::unique_ptr<QSocketNotifier> replyClockNotifier_;
  QByteArray replyClockLine_;
  long sentFrame_ = -1;      // frames sent since the last handshake (the handshake is 0)
  long armedFrame_ = -1;     // the frame the reply timer waits for; -1 when it is stopped
  long answeredFrame_ = -1;  // its answer is complete, but bytes of it may still be unread
};

// Why a port cannot be opened, for the line after message 2002. A permission error tells how to
// get access: joining the group that owns the device when it is one a user joins for serial
// ports (dialout, uucp, plugdev, tty), else "dialout" as the usual one.
std::string PortOpenFailureText(const std::string& portPath, QSerialPort::SerialPortError error,
                                const QString& errorString);

// The groups a user joins to use serial devices: only these are ever suggested to join.
bool IsSerialUserGroup(std::string_view group);

// Opens `path` with the link's serial settings (9600 8N1, raw, no flow control) and empties
// both buffers; `reason` says why not.
bool OpenForLink(QSerialPort& port, const std::string& path, std::string& reason);

// The full device path of a port name ("ttyUSB0" -> "/dev/ttyUSB0"); a path stays as it is.
std::string PortDevicePath(const std::string& port);

}  // namespace kvx
