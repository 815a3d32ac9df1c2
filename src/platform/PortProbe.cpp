/*
 * Probes several serial ports at once for an answering radio. PortProbe creates one Port per
 * distinct device. Each Port opens its device, turns the actions a ProbeMachine returns into
 * writes and timers, feeds received bytes back to the machine and reports its result once.
 * PortProbe counts the Ports still running and emits finished when the count reaches zero;
 * ProbePorts wraps this in a local event loop for callers that must block.
 */
#include "platform/PortProbe.h"

#include <QEventLoop>
#include <QSerialPort>
#include <QTimer>
#include <filesystem>
#include <set>

#include "core/app/BandTable.h"
#include "core/link/Probe.h"
#include "core/link/SerialPorts.h"
#include "platform/SerialDevice.h"

namespace kvx {

std::string ProbeModelText(const RadioIdentity& id) {
  return DisplayModelName(id.model, id.bandCode);
}

// One port: its device, the probe machine, the reply timer and the port's one second.
class PortProbe::Port : public QObject {
 public:
  // The path is resolved to its canonical device so that start can recognise two names for one
  // device as the same port.
  Port(PortProbe& owner, std::string name) : owner_(owner) {
    result_.port = std::move(name);
    result_.devicePath = PortDevicePath(result_.port);
    std::error_code ec;
    const auto canonical = std::filesystem::canonical(result_.devicePath, ec);
    if (!ec) result_.devicePath = canonical.string();
    result_.stablePath = StablePortPath(result_.devicePath);
    reply_.setSingleShot(true);
    reply_.setTimerType(Qt::PreciseTimer);
    deadline_.setSingleShot(true);
    // Both timers and incoming data go through Run, so every event reaches the machine and its
    // actions are carried out the same way.
    connect(&reply_, &QTimer::timeout, this, [this] { Run(machine_.ReplyTimeout()); });
    connect(&deadline_, &QTimer::timeout, this, [this] { Run(machine_.DeadlinePassed()); });
    connect(&port_, &QSerialPort::readyRead, this, &Port::OnReadyRead);
  }

  void Start() {
    std::string reason;
    // A port that cannot be opened ends at once with the reason as its error, and its machine
    // never starts.
    if (!OpenForLink(port_, result_.devicePath, reason)) {
      result_.error = reason;
      Finished();
      return;
    }
    // The deadline bounds the whole probe of this port, whatever the reply timer does.
    deadline_.start(kProbeDeadlineMs);
    Run(machine_.Start());
  }

  bool Done() const { return done_; }
  const ProbeResult& Result() const { return result_; }

 private:
  void Run(const LinkActions& actions) {
    for (const LinkAction& a : actions) {
      switch (a.kind) {
        case LinkAction::Kind::Send: {
          if (!port_.isOpen()) break;
          // Stale input and unsent output are dropped and the receive buffer reset before each
          // frame, so a reply is never mixed with earlier bytes.
          port_.clear(QSerialPort::AllDirections);
          rx_.clear();
          // The threshold is how many bytes must gather before the machine sees them.
          threshold_ = static_cast<qsizetype>(a.threshold);
          port_.write(reinterpret_cast<const char*>(a.bytes.data()),
                      static_cast<qint64>(a.bytes.size()));
          break;
        }
        case LinkAction::Kind::ArmTimer:
          reply_.start(a.value);
          break;
        case LinkAction::Kind::StopTimer:
          reply_.stop();
          break;
        case LinkAction::Kind::ClosePort:
          reply_.stop();
          deadline_.stop();
          if (port_.isOpen()) {
            port_.flush();  // the closing frame goes out before the port closes
            port_.close();
          }
          break;
        case LinkAction::Kind::Finish:
          result_.answered = machine_.Identified();
          if (result_.answered) result_.identity = machine_.Identity();
          // Return at once: actions listed after Finish are not run.
          Finished();
          return;
        default:
          break;
      }
    }
  }

  void OnReadyRead() {
    rx_.append(port_.readAll());
    // A zero threshold means nothing was sent yet; input then only gathers until the next send
    // clears it.
    if (threshold_ <= 0 || rx_.size() < threshold_ || done_) return;
    // With a threshold of 12, chunks of 8 and 6 bytes give one call carrying all 14.
    const QByteArray buffer = std::exchange(rx_, QByteArray());
    Run(machine_.Received(
        ConstBytes(reinterpret_cast<const uint8_t*>(buffer.constData()), buffer.size())));
  }

  void Finished() {
    if (done_) return;
    done_ = true;
    // Told once the current event is over: the owner may end the loop that runs us.
    QTimer::singleShot(0, &owner_, [o = &owner_] { o->PortDone(); });
  }

  PortProbe& owner_;
  ProbeResult result_;
  ProbeMachine machine_;
  QSerialPort port_;
  QTimer reply_;
  QTimer deadline_;
  QByteArray rx_;
  qsizetype threshold_ = 0;
  bool done_ = false;
};

PortProbe::PortProbe(QObject* parent) : QObject(parent) {}
PortProbe::~PortProbe() = default;

void PortProbe::start(const std::vector<std::string>& ports) {
  if (running()) return;
  ports_.clear();
  std::set<std::string> seen;
  for (const std::string& name : ports) {
    auto port = std::make_unique<Port>(*this, name);
    // A name whose device was already seen is dropped here, so results hold one entry per device,
    // in first-seen order.
    if (!seen.insert(port->Result().devicePath).second) continue;
    ports_.push_back(std::move(port));
  }
  left_ = static_cast<int>(ports_.size());
  if (left_ == 0) {
    // finished is queued rather than emitted, so a caller connecting right after start still
    // receives it.
    QTimer::singleShot(0, this, &PortProbe::finished);
    return;
  }
  // A Port that fails to open reports through a queued call, so left_ cannot reach zero while this
  // loop is still starting the others.
  for (auto& p : ports_) p->Start();
}

bool PortProbe::running() const {
  return left_ > 0;
}

std::vector<ProbeResult> PortProbe::results() const {
  std::vector<ProbeResult> out;
  for (const auto& p : ports_) out.push_back(p->Result());
  return out;
}

void PortProbe::PortDone() {
  // The left_ > 0 test keeps a late report from driving the count below zero or emitting finished
  // twice.
  if (left_ > 0 && --left_ == 0) emit finished();
}

std::vector<ProbeResult> ProbePorts(const std::vector<std::string>& ports) {
  PortProbe probe;
  QEventLoop loop;
  QObject::connect(&probe, &PortProbe::finished, &loop, &QEventLoop::quit);
  probe.start(ports);
  // The loop runs only when ports were started; with none, the empty results are returned at once.
  if (probe.running()) loop.exec();
  return probe.results();
}

}  // namespace kvx
