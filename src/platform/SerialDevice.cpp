#include "platform/SerialDevice.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace kvx {

namespace {
// How long Close and Send wait at most for the bytes written before to leave.
constexpr int kCloseFlushMs = 1000;
}  // namespace

std::string PortDevicePath(const std::string& port) {
  if (port.empty() || port.front() == '/' || port.starts_with("./") || port.starts_with("../"))
    return port;
  return "/dev/" + port;
}

bool IsSerialUserGroup(std::string_view group) {
  return group == "dialout" || group == "uucp" || group == "plugdev" || group == "tty";
}

std::string PortOpenFailureText(const std::string& portPath, QSerialPort::SerialPortError error,
                                const QString& errorString) {
  std::string text = portPath + ": " + errorString.toStdString();
  if (error == QSerialPort::PermissionError) {
    // Only a group a user is meant to join for serial ports is named as the device's: a device
    // owned by root (or any other group) is no reason to join that group.
    std::string owner;
    struct stat st {};
    if (::stat(portPath.c_str(), &st) == 0) {
      if (const struct group* g = ::getgrgid(st.st_gid)) owner = g->gr_name;
    }
    if (IsSerialUserGroup(owner)) {
      text += "\nYour user must be in the group \"" + owner +
              "\" that owns the device: sudo usermod -aG " + owner + " $USER, then log in again.";
    } else {
      text +=
          "\nYour user may not use the device. Serial devices are usually given to the group "
          "\"dialout\": sudo usermod -aG dialout $USER, then log in again (or ask for access to "
          "this device).";
    }
  }
  return text;
}

bool OpenForLink(QSerialPort& port, const std::string& path, std::string& reason) {
  port.setPortName(QString::fromStdString(path));
  if (!port.open(QIODevice::ReadWrite)) {
    reason = PortOpenFailureText(path, port.error(), port.errorString());
    return false;
  }
  const bool set = port.setBaudRate(kLinkBaud) && port.setDataBits(QSerialPort::Data8) &&
                   port.setParity(QSerialPort::NoParity) &&
                   port.setStopBits(QSerialPort::OneStop) &&
                   port.setFlowControl(QSerialPort::NoFlowControl);
  if (!set) {
    reason = path + ": " + port.errorString().toStdString();
    port.close();
    return false;
  }
  port.clear(QSerialPort::AllDirections);
  return true;
}

SerialDevice::SerialDevice(QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { Expire(); });
  connect(&port_, &QSerialPort::readyRead, this, &SerialDevice::OnReadyRead);
  connect(&port_, &QSerialPort::errorOccurred, this, &SerialDevice::OnError);
  clock_.start();
  SetReplyClock({});
}

SerialDevice::~SerialDevice() {
  timer_.stop();
  if (port_.isOpen()) port_.close();
  replyClockNotifier_.reset();
  if (replyClock_ >= 0) ::close(replyClock_);
  FinishLog();
}

FileStatus SerialDevice::LogTo(const std::string& path) {
  return log_.Open(path);
}

FileStatus SerialDevice::FinishLog() {
  if (!log_.IsOpen()) return {};
  return log_.Commit();
}

void SerialDevice::SetReplyClock(const std::string& fifo) {
  replyClockNotifier_.reset();
  if (replyClock_ >= 0) ::close(replyClock_);
  replyClock_ = -1;
  std::string path = fifo;
  if (path.empty()) {
    if (const char* env = std::getenv("KVX50_REPLY_CLOCK")) path = env;
  }
  if (path.empty()) return;
  // Read and write, as the simulator opens it: never an end of file between two links.
  replyClock_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (replyClock_ >= 0 && (::fstat(replyClock_, &st) != 0 || !S_ISFIFO(st.st_mode))) {
    ::close(replyClock_);
    replyClock_ = -1;
  }
  if (replyClock_ < 0) {
    std::fprintf(stderr, "the reply clock %s is not a FIFO; the reply timer runs on its own\n",
                 path.c_str());
    return;
  }
  replyClockNotifier_ = std::make_unique<QSocketNotifier>(replyClock_, QSocketNotifier::Read);
  connect(replyClockNotifier_.get(), &QSocketNotifier::activated, this,
          &SerialDevice::OnClockTick);
}

bool SerialDevice::Open(const std::string& port, std::string& reason) {
  if (port_.isOpen()) port_.close();
  rx_.clear();
  threshold_ = 0;
  // Numbers left from frames before this opening (another run on the same radio) say nothing
  // about this link.
  if (replyClock_ >= 0) {
    char buf[256];
    while (::read(replyClock_, buf, sizeof buf) > 0) {
    }
    replyClockLine_.clear();
  }
  if (port.empty()) {
    reason = "No serial port is chosen.";
    return false;
  }
  const std::string path = PortDevicePath(port);
  if (!OpenForLink(port_, path, reason)) return false;
  if (log_.IsOpen()) Log("OPEN", QByteArray::fromStdString(path));
  return true;
}

void SerialDevice::Close() {
  StopReplyTimer();
  if (port_.isOpen()) {
    // What was written last (the closing frame of a cancelled link) still sits in the port's
    // buffer until the event loop hands it over; closing now would drop it and leave the radio
    // in programming mode. Hand it over first (bounded, for a device that takes nothing).
    port_.flush();
    if (port_.bytesToWrite() > 0) port_.waitForBytesWritten(kCloseFlushMs);
    port_.close();
    if (log_.IsOpen()) Log("CLOSE", {});
  }
  rx_.clear();
  threshold_ = 0;
}

void SerialDevice::Send(const Frame& bytes, size_t threshold) {
  // Frames are numbered as the simulated radio numbers them for its reply clock.
  const bool handshake = bytes == HandshakeFrame();
  sentFrame_ = handshake ? 0 : sentFrame_ + 1;
  if (!port_.isOpen()) return;  // lost (pulled adapter): the time-out takes it from here
  // Both buffers emptied: what came in is stale; what is still to go out is the rest of the
  // frame before (a cancel right after a send), and it goes out whole rather than being cut
  // off, which would leave the radio reading this frame as that one's tail.
  port_.flush();
  if (port_.bytesToWrite() > 0) port_.waitForBytesWritten(kCloseFlushMs);
  port_.clear(QSerialPort::Input);
  if (!port_.isOpen()) return;  // the device is gone (OnError closed it)
  rx_.clear();
  threshold_ = static_cast<qsizetype>(threshold);
  const QByteArray data(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<qsizetype>(bytes.size()));
  if (log_.IsOpen()) Log("TX", data);
  port_.write(data);
}

void SerialDevice::ArmReplyTimer(int ms) {
  if (replyClock_ < 0) {
    timer_.start(ms);
    return;
  }
  armedFrame_ = sentFrame_;
  // Nothing went out (the port is gone): no answer can come, so the time has run out.
  if (!port_.isOpen()) ExpireSoon();
}

void SerialDevice::StopReplyTimer() {
  timer_.stop();
  armedFrame_ = -1;
  answeredFrame_ = -1;
}

void SerialDevice::Expire() {
  if (expired) expired();
}

void SerialDevice::ExpireSoon() {
  if (replyClock_ < 0 || armedFrame_ < 0) return;
  const long frame = armedFrame_;
  QTimer::singleShot(0, this, [this, frame] {
    if (armedFrame_ != frame) return;
    armedFrame_ = answeredFrame_ = -1;
    if (log_.IsOpen()) Log("TIMEOUT", QByteArray::number(static_cast<qlonglong>(frame)));
    Expire();
  });
}

void SerialDevice::OnClockTick() {
  char buf[256];
  for (;;) {
    const ssize_t n = ::read(replyClock_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    replyClockLine_.append(buf, n);
  }
  qsizetype nl;
  while ((nl = replyClockLine_.indexOf('\n')) >= 0) {
    bool ok = false;
    const long frame = replyClockLine_.left(nl).toLong(&ok);
    replyClockLine_.remove(0, nl + 1);
    if (ok && armedFrame_ >= 0 && frame == armedFrame_) answeredFrame_ = frame;
  }
  ExpireIfAnswered();
}

void SerialDevice::ExpireIfAnswered() {
  if (answeredFrame_ < 0) return;
  if (answeredFrame_ != armedFrame_) {
    answeredFrame_ = -1;  // the answer was taken
    return;
  }
  // Every byte of the answer was sent before its number. Bytes the terminal still holds come
  // first: the port's own notification takes them and comes back here. (The poll also makes the
  // terminal hand over what it has queued.)
  if (port_.isOpen()) {
    pollfd p{static_cast<int>(port_.handle()), POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) return;
  }
  const long frame = std::exchange(answeredFrame_, -1);
  if (log_.IsOpen()) Log("TIMEOUT", QByteArray::number(static_cast<qlonglong>(frame)));
  armedFrame_ = -1;
  Expire();
}

void SerialDevice::OnReadyRead() {
  const QByteArray chunk = port_.readAll();
  if (chunk.isEmpty()) return;
  if (log_.IsOpen()) Log("RX", chunk);
  rx_.append(chunk);
  if (threshold_ > 0 && rx_.size() >= threshold_) {
    // The whole buffer goes on and the buffer is empty again, as a read of everything
    // buffered does.
    const QByteArray buffer = std::exchange(rx_, QByteArray());
    if (reached)
      reached(ConstBytes(reinterpret_cast<const uint8_t*>(buffer.constData()), buffer.size()));
  }
  ExpireIfAnswered();
}

bool SerialDevice::DeviceHungUp() {
  pollfd p{static_cast<int>(port_.handle()), POLLIN | POLLOUT, 0};
  if (::poll(&p, 1, 0) < 0) return errno != EINTR;
  return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void SerialDevice::OnError(QSerialPort::SerialPortError error) {
  if (error == QSerialPort::NoError) return;
  if (log_.IsOpen()) Log("ERROR", port_.errorString().toUtf8());
  // A vanished device (adapter pulled) would keep reporting: close it and let the reply
  // time-out lead to the recovery question.
  if (error == QSerialPort::ResourceError && port_.isOpen()) {
    // A busy moment (a write the device cannot take at once: "Resource temporarily
    // unavailable") is reported the same way; only a device that has hung up is gone. The
    // bytes not taken stay in the port's buffer and go out when the device takes them.
    if (!DeviceHungUp()) {
      port_.clearError();
      return;
    }
    port_.close();
    // With the simulated radio's clock: whatever the link waits for cannot come any more.
    ExpireSoon();
  }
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
  log_.Append(std::string_view(line.constData(), static_cast<size_t>(line.size())));
}

}  // namespace kvx
