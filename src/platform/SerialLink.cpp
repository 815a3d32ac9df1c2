#include "platform/SerialLink.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QEventLoop>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/app/SetupFile.h"

namespace kvx {

class SerialLink::Driver : public LinkDriver {
 public:
  Driver(SerialLink& link, LinkMachine& machine, Prompts& prompts)
      : LinkDriver(machine, prompts), link_(link) {}

 private:
  bool OpenPort(std::string& reason) override { return link_.OpenPort(reason); }
  void ClosePort() override { link_.ClosePort(); }
  void Send(const Frame& bytes, size_t threshold) override { link_.Send(bytes, threshold); }
  void ArmTimer(int ms) override { link_.ArmReplyTimer(ms); }
  void StopTimer() override { link_.StopReplyTimer(); }
  void ShowProgress(const std::string& title) override {
    if (link_.options_.progressShown) link_.options_.progressShown(title);
    emit link_.progressShown(QString::fromStdString(title));
  }
  void Progress(int percent) override {
    if (link_.options_.progress) link_.options_.progress(percent);
    emit link_.progressChanged(percent);
  }
  void CloseProgress() override {
    if (link_.options_.progressClosed) link_.options_.progressClosed();
    emit link_.progressClosed();
  }
  void SavePassword(const std::string& password) override {
    if (link_.options_.persistPassword) WriteSetupValue(link_.ws_.app, "ProgramPassWord", password);
  }
  void FeaturesChanged() override {
    if (link_.options_.featuresChanged) link_.options_.featuresChanged();
    emit link_.featuresChanged();
  }
  void DataReplaced() override {
    if (link_.options_.dataReplaced) link_.options_.dataReplaced();
    emit link_.dataReplaced();
  }
  void Finished(LinkResult result) override { emit link_.finished(result); }

  SerialLink& link_;
};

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

SerialLink::SerialLink(Workspace& ws, Prompts& prompts, LinkOptions options, QObject* parent)
    : QObject(parent),
      ws_(ws),
      options_(std::move(options)),
      machine_(std::make_unique<LinkMachine>(ws)),
      driver_(std::make_unique<Driver>(*this, *machine_, prompts)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { driver_->TimerExpired(); });
  connect(&port_, &QSerialPort::readyRead, this, &SerialLink::OnReadyRead);
  connect(&port_, &QSerialPort::errorOccurred, this, &SerialLink::OnPortError);
  clock_.start();
  if (!options_.serialLogPath.empty()) {
    log_.setFileName(QString::fromStdString(options_.serialLogPath));
    if (!log_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
      std::fprintf(stderr, "cannot write the serial log %s\n", options_.serialLogPath.c_str());
  }
  if (options_.replyClockPath.empty()) {
    if (const char* env = std::getenv("KVX50_REPLY_CLOCK")) options_.replyClockPath = env;
  }
  if (!options_.replyClockPath.empty()) {
    // Read and write, as the simulator opens it: never an end of file between two links.
    replyClock_ = ::open(options_.replyClockPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (replyClock_ >= 0 && (::fstat(replyClock_, &st) != 0 || !S_ISFIFO(st.st_mode))) {
      ::close(replyClock_);
      replyClock_ = -1;
    }
    if (replyClock_ < 0) {
      std::fprintf(stderr, "the reply clock %s is not a FIFO; the reply timer runs on its own\n",
                   options_.replyClockPath.c_str());
    } else {
      replyClockNotifier_ = std::make_unique<QSocketNotifier>(replyClock_, QSocketNotifier::Read);
      connect(replyClockNotifier_.get(), &QSocketNotifier::activated, this,
              &SerialLink::OnClockTick);
    }
  }
}

SerialLink::~SerialLink() {
  timer_.stop();
  if (port_.isOpen()) port_.close();
  replyClockNotifier_.reset();
  if (replyClock_ >= 0) ::close(replyClock_);
}

void SerialLink::ArmReplyTimer(int ms) {
  if (replyClock_ < 0) {
    timer_.start(ms);
    return;
  }
  armedFrame_ = sentFrame_;
  // Nothing went out (the port is gone): no answer can come, so the time has run out.
  if (!port_.isOpen()) ExpireSoon();
}

void SerialLink::ExpireSoon() {
  if (replyClock_ < 0 || armedFrame_ < 0) return;
  const long frame = armedFrame_;
  QTimer::singleShot(0, this, [this, frame] {
    if (armedFrame_ != frame) return;
    armedFrame_ = answeredFrame_ = -1;
    if (log_.isOpen()) Log("TIMEOUT", QByteArray::number(static_cast<qlonglong>(frame)));
    driver_->TimerExpired();
  });
}

void SerialLink::StopReplyTimer() {
  timer_.stop();
  armedFrame_ = -1;
  answeredFrame_ = -1;
}

void SerialLink::OnClockTick() {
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

void SerialLink::ExpireIfAnswered() {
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
  if (log_.isOpen()) Log("TIMEOUT", QByteArray::number(static_cast<qlonglong>(frame)));
  armedFrame_ = -1;
  driver_->TimerExpired();
}

void SerialLink::start(CommMode mode) {
  driver_->Start(mode);
}

void SerialLink::cancel() {
  driver_->CancelLink();
}

bool SerialLink::OpenPort(std::string& reason) {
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
  const std::string name = ws_.app.ComPort;
  if (name.empty()) {
    reason = "No serial port is chosen.";
    return false;
  }
  const std::string path = PortDevicePath(name);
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

void SerialLink::ClosePort() {
  StopReplyTimer();
  if (port_.isOpen()) {
    port_.close();
    if (log_.isOpen()) Log("CLOSE", {});
  }
  rx_.clear();
  threshold_ = 0;
}

void SerialLink::Send(const Frame& bytes, size_t threshold) {
  // Frames are numbered as the simulated radio numbers them for its reply clock.
  const bool handshake = bytes == HandshakeFrame();
  sentFrame_ = handshake ? 0 : sentFrame_ + 1;
  if (!port_.isOpen()) return;  // lost (pulled adapter): the time-out takes it from here
  port_.clear(QSerialPort::AllDirections);
  if (!port_.isOpen()) return;  // the clear found the device gone (OnPortError closed it)
  rx_.clear();
  threshold_ = static_cast<qsizetype>(threshold);
  const QByteArray data(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<qsizetype>(bytes.size()));
  if (log_.isOpen()) Log("TX", data);
  port_.write(data);
}

void SerialLink::OnReadyRead() {
  const QByteArray chunk = port_.readAll();
  if (chunk.isEmpty()) return;
  if (log_.isOpen()) Log("RX", chunk);
  rx_.append(chunk);
  if (threshold_ > 0 && rx_.size() >= threshold_) {
    // The whole buffer goes to the machine and the buffer is empty again, as a read of
    // everything buffered does.
    const QByteArray buffer = std::exchange(rx_, QByteArray());
    driver_->BufferReached(
        ConstBytes(reinterpret_cast<const uint8_t*>(buffer.constData()), buffer.size()));
  }
  ExpireIfAnswered();
}

void SerialLink::OnPortError(QSerialPort::SerialPortError error) {
  if (error == QSerialPort::NoError) return;
  if (log_.isOpen()) Log("ERROR", port_.errorString().toUtf8());
  // A vanished device (adapter pulled) would keep reporting: close it and let the reply
  // time-out lead to the recovery question.
  if (error == QSerialPort::ResourceError && port_.isOpen()) {
    port_.close();
    // With the simulated radio's clock: whatever the link waits for cannot come any more.
    ExpireSoon();
  }
}

void SerialLink::Log(const char* direction, const QByteArray& bytes) {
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

LinkResult RunLink(Workspace& ws, Prompts& prompts, CommMode mode, LinkOptions options,
                   const std::function<void(SerialLink&)>& started) {
  SerialLink link(ws, prompts, std::move(options));
  QEventLoop loop;
  QObject::connect(&link, &SerialLink::finished, &loop, &QEventLoop::quit);
  link.start(mode);
  if (link.running()) {
    if (started) started(link);
    if (link.running()) loop.exec();
  }
  return link.result();
}

}  // namespace kvx
