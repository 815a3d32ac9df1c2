#include "platform/SerialDevice.h"

#include <grp.h>
#include <sys/stat.h>

#include <cstdio>
#include <utility>

namespace kvx {

std::string PortDevicePath(const std::string& port) {
  if (port.empty() || port.front() == '/' || port.starts_with("./") || port.starts_with("../"))
    return port;
  return "/dev/" + port;
}

std::string PortOpenFailureText(const std::string& portPath, QSerialPort::SerialPortError error,
                                const QString& errorString) {
  std::string text = portPath + ": " + errorString.toStdString();
  if (error == QSerialPort::PermissionError) {
    std::string group = "dialout";
    struct stat st {};
    if (::stat(portPath.c_str(), &st) == 0) {
      if (const struct group* g = ::getgrgid(st.st_gid)) group = g->gr_name;
    }
    text += "\nYour user must be in the group \"" + group +
            "\" that owns the device (usually \"dialout\"): sudo usermod -aG " + group +
            " $USER, then log in again.";
  }
  return text;
}

SerialDevice::SerialDevice(QObject* parent) : QObject(parent) {
  connect(&port_, &QSerialPort::readyRead, this, &SerialDevice::OnReadyRead);
  connect(&port_, &QSerialPort::errorOccurred, this, &SerialDevice::OnError);
  clock_.start();
}

SerialDevice::~SerialDevice() {
  if (port_.isOpen()) port_.close();
}

bool SerialDevice::LogTo(const std::string& path) {
  log_.setFileName(QString::fromStdString(path));
  if (log_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return true;
  std::fprintf(stderr, "cannot write the serial log %s\n", path.c_str());
  return false;
}

bool SerialDevice::Open(const std::string& port, std::string& reason) {
  if (port_.isOpen()) port_.close();
  rx_.clear();
  threshold_ = 0;
  if (port.empty()) {
    reason = "No serial port is chosen.";
    return false;
  }
  const std::string path = PortDevicePath(port);
  port_.setPortName(QString::fromStdString(path));
  if (!port_.open(QIODevice::ReadWrite)) {
    reason = PortOpenFailureText(path, port_.error(), port_.errorString());
    return false;
  }
  const bool set = port_.setBaudRate(kLinkBaud) && port_.setDataBits(QSerialPort::Data8) &&
                   port_.setParity(QSerialPort::NoParity) &&
                   port_.setStopBits(QSerialPort::OneStop) &&
                   port_.setFlowControl(QSerialPort::NoFlowControl);
  if (!set) {
    reason = path + ": " + port_.errorString().toStdString();
    port_.close();
    return false;
  }
  port_.clear(QSerialPort::AllDirections);
  if (log_.isOpen()) Log("OPEN", QByteArray::fromStdString(path));
  return true;
}

void SerialDevice::Close() {
  if (port_.isOpen()) {
    port_.close();
    if (log_.isOpen()) Log("CLOSE", {});
  }
  rx_.clear();
  threshold_ = 0;
}

void SerialDevice::Send(const Frame& bytes, size_t threshold) {
  if (!port_.isOpen()) return;
  port_.clear(QSerialPort::AllDirections);
  rx_.clear();
  threshold_ = static_cast<qsizetype>(threshold);
  const QByteArray data(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<qsizetype>(bytes.size()));
  if (log_.isOpen()) Log("TX", data);
  port_.write(data);
}

void SerialDevice::OnReadyRead() {
  const QByteArray chunk = port_.readAll();
  if (chunk.isEmpty()) return;
  if (log_.isOpen()) Log("RX", chunk);
  rx_.append(chunk);
  if (threshold_ <= 0 || rx_.size() < threshold_) return;
  // The whole buffer goes on and the buffer is empty again, as a read of everything buffered
  // does.
  const QByteArray buffer = std::exchange(rx_, QByteArray());
  if (reached)
    reached(ConstBytes(reinterpret_cast<const uint8_t*>(buffer.constData()), buffer.size()));
}

void SerialDevice::OnError(QSerialPort::SerialPortError error) {
  if (error == QSerialPort::NoError) return;
  if (log_.isOpen()) Log("ERROR", port_.errorString().toUtf8());
  // A vanished device (adapter pulled) would keep reporting: close it and let the reply
  // time-out take it from there.
  if (error == QSerialPort::ResourceError && port_.isOpen()) port_.close();
}

void SerialDevice::Log(const char* direction, const QByteArray& bytes) {
  const qint64 us = clock_.nsecsElapsed() / 1000;
  QByteArray line = QByteArray::number(us / 1000000) + "." +
                    QByteArray::number(us % 1000000).rightJustified(6, '0') + " " + direction;
  if (direction[0] == 'T' || direction[0] == 'R') {
    line += " " + bytes.toHex(' ').toUpper();
  } else if (!bytes.isEmpty()) {
    line += " " + bytes;
  }
  line += "\n";
  log_.write(line);
  log_.flush();
}

}  // namespace kvx
