/*
 * Binds a FleetJob to real serial ports. The constructor creates the job, then for each port name
 * a Port that owns a SerialDevice and two single-shot timers. The job registers each Port with
 * AddPort, and the returned index is captured in the Port's callbacks, so every timeout and
 * received buffer reaches the job tagged with its port.
 */
#include "platform/FleetStation.h"

#include <QTimer>

#include "platform/SerialDevice.h"

namespace kvx {

class FleetStation::Port : public FleetPortDevice {
 public:
  // Precise single-shot timers: each start times exactly one reply wait or one pause.
  explicit Port(std::string name) : name_(std::move(name)) {
    for (QTimer* t : {&reply_, &pause_}) {
      t->setSingleShot(true);
      t->setTimerType(Qt::PreciseTimer);
    }
  }

  void Attach(FleetJob& job, int index) {
    // The device is the connection's context object, so these connections end when the Port and
    // its device are destroyed.
    QObject::connect(&reply_, &QTimer::timeout, &device_,
                     [&job, index] { job.ReplyTimeout(index); });
    QObject::connect(&pause_, &QTimer::timeout, &device_, [&job, index] { job.PauseOver(index); });
    device_.reached = [&job, index](ConstBytes buffer) { job.Received(index, buffer); };
  }

  bool Open(std::string& reason) override { return device_.Open(name_, reason); }
  void Close() override {
    reply_.stop();
    device_.Close();
  }
  void Send(const Frame& bytes, size_t threshold) override { device_.Send(bytes, threshold); }
  void ArmTimer(int ms) override { reply_.start(ms); }
  void StopTimer() override { reply_.stop(); }
  void ArmPause(int ms) override { pause_.start(ms); }
  void StopPause() override { pause_.stop(); }

 private:
  std::string name_;
  SerialDevice device_;
  QTimer reply_;
  QTimer pause_;
};

FleetStation::FleetStation(const Workspace& plan, std::vector<Unit> units, FleetOptions options,
                           const std::vector<std::string>& ports)
    : job_(std::make_unique<FleetJob>(plan, std::move(units), std::move(options))) {
  for (const auto& name : ports) {
    auto port = std::make_unique<Port>(name);
    port->Attach(*job_, job_->AddPort(name, *port));
    ports_.push_back(std::move(port));
  }
}

FleetStation::~FleetStation() {
  // The job goes first: it must not reach a device that is gone.
  job_.reset();
}

}  // namespace kvx
