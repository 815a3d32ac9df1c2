#pragma once
// Finding the radio: every port asked side by side with the handshake, the identification
// request and the closing frame (core/link/Probe.h), each port within a second. Used by
// `kvx50-cli probe` and by the port dialog's "Find radio".
#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "core/link/Identity.h"

namespace kvx {

struct ProbeResult {
  std::string port;        // as it was asked for
  std::string devicePath;  // the device it is ("/dev/ttyUSB0")
  std::string stablePath;  // its link under /dev/serial/by-id; empty when none
  bool answered = false;   // a radio sent its identification
  RadioIdentity identity;
  std::string error;  // why the port could not be opened; empty when it could
};

// "KV-520", "Rx(...) Tx(...)" and the version as the radio reports them: what a line of the
// probe shows of an answering radio.
std::string ProbeModelText(const RadioIdentity& id);

class PortProbe : public QObject {
  Q_OBJECT
 public:
  explicit PortProbe(QObject* parent = nullptr);
  ~PortProbe() override;

  // Asks every port at once (a port named twice, by a link or by its device, once); finished()
  // comes when the last has ended. Nothing happens while a probe runs.
  void start(const std::vector<std::string>& ports);
  bool running() const;
  // One per port asked, in the order given.
  std::vector<ProbeResult> results() const;

 signals:
  void finished();

 private:
  class Port;
  void PortDone();
  std::vector<std::unique_ptr<Port>> ports_;
  int left_ = 0;
};

// Probes `ports` on a local event loop and returns when every one has ended.
std::vector<ProbeResult> ProbePorts(const std::vector<std::string>& ports);

}  // namespace kvx
