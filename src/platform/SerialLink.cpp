/*
 * Runs the radio link over a serial port. A private Driver implements LinkDriver's hooks: it
 * forwards port, send and timer calls to the SerialDevice, and reports progress, feature and data
 * changes through the optional LinkOptions callbacks and as Qt signals. The device's reached and
 * expired callbacks feed the driver, which advances the LinkMachine. RunLink wraps one link in a
 * local event loop that ends on finished.
 */
#include "platform/SerialLink.h"

#include <QEventLoop>

#include "core/app/SetupFile.h"

namespace kvx {

// Each reporting hook calls the LinkOptions callback first, when one is set, and then emits the
// matching signal of SerialLink.
class SerialLink::Driver : public LinkDriver {
 public:
  Driver(SerialLink& link, LinkMachine& machine, Prompts& prompts)
      : LinkDriver(machine, prompts), link_(link) {}

 private:
  bool OpenPort(std::string& reason) override {
    return link_.device_.Open(link_.ws_.app.ComPort, reason);
  }
  void ClosePort() override { link_.device_.Close(); }
  void Send(const Frame& bytes, size_t threshold) override { link_.device_.Send(bytes, threshold); }
  void ArmTimer(int ms) override { link_.device_.ArmReplyTimer(ms); }
  void StopTimer() override { link_.device_.StopReplyTimer(); }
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
  // With persistPassword false, nothing is written to the setup file.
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

// machine_ is declared before driver_, so it already exists when the Driver is given *machine_.
SerialLink::SerialLink(Workspace& ws, Prompts& prompts, LinkOptions options, QObject* parent)
    : QObject(parent),
      ws_(ws),
      options_(std::move(options)),
      machine_(std::make_unique<LinkMachine>(ws)),
      driver_(std::make_unique<Driver>(*this, *machine_, prompts)) {
  device_.reached = [this](ConstBytes buffer) { driver_->BufferReached(buffer); };
  device_.expired = [this] { driver_->TimerExpired(); };
  // A log that cannot start does not stop the link; the reason is kept for logStatus().
  if (!options_.serialLogPath.empty()) logStatus_ = device_.LogTo(options_.serialLogPath);
  if (!options_.replyClockPath.empty()) device_.SetReplyClock(options_.replyClockPath);
}

SerialLink::~SerialLink() {
  device_.Close();
}

void SerialLink::start(CommMode mode) {
  driver_->Start(mode);
}

void SerialLink::cancel() {
  driver_->CancelLink();
}

LinkResult RunLink(Workspace& ws, Prompts& prompts, CommMode mode, LinkOptions options,
                   const std::function<void(SerialLink&)>& started) {
  SerialLink link(ws, prompts, std::move(options));
  QEventLoop loop;
  QObject::connect(&link, &SerialLink::finished, &loop, &QEventLoop::quit);
  link.start(mode);
  // start can end the link at once, for example when the port does not open, and finished is then
  // emitted before any loop runs. started may also cancel the link. So running() is checked before
  // and after started, to avoid an exec that nothing would ever quit.
  if (link.running()) {
    if (started) started(link);
    if (link.running()) loop.exec();
  }
  return link.result();
}

}  // namespace kvx
