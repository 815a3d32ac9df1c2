#pragma once
// One serial port as the radio link uses it: opened at 9600 baud, 8N1, no flow control, raw;
// a frame goes out in one write after both buffers were emptied; the bytes that come back are
// gathered until the receive threshold is reached and then handed over whole, the buffer empty
// again. Optionally every byte sent and received is logged with time stamps, for support.
//
// The port is a device name ("ttyUSB0") or a full path ("/dev/pts/3").
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QSerialPort>
#include <functional>
#include <string>

#include "core/link/Protocol.h"

namespace kvx {

class SerialDevice : public QObject {
  Q_OBJECT
 public:
  explicit SerialDevice(QObject* parent = nullptr);
  ~SerialDevice() override;

  // Logs every byte to `path` from now on; false (with a line on stderr) when it cannot.
  bool LogTo(const std::string& path);

  // Opens `port` with the link's settings; false with the reason (for the line after message
  // 2002) otherwise.
  bool Open(const std::string& port, std::string& reason);
  void Close();
  bool IsOpen() const { return port_.isOpen(); }
  // Empties both buffers, sets the receive threshold and writes the frame in one write. A port
  // that is no longer open sends nothing (the reply time-out takes it from there).
  void Send(const Frame& bytes, size_t threshold);

  // The whole buffer, once at least the threshold has arrived.
  std::function<void(ConstBytes buffer)> reached;

 private:
  void OnReadyRead();
  void OnError(QSerialPort::SerialPortError error);
  void Log(const char* direction, const QByteArray& bytes);

  QSerialPort port_;
  QByteArray rx_;
  qsizetype threshold_ = 0;
  QFile log_;
  QElapsedTimer clock_;
};

// Why a port cannot be opened, for the line after message 2002; a permission error names the
// group that owns the device (usually "dialout").
std::string PortOpenFailureText(const std::string& portPath, QSerialPort::SerialPortError error,
                                const QString& errorString);

// The full device path of a port name ("ttyUSB0" -> "/dev/ttyUSB0"); a path stays as it is.
std::string PortDevicePath(const std::string& port);

}  // namespace kvx
