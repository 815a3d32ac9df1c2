#pragma once
// The fleet job on real serial ports: one SerialDevice and two timers (the reply time-out and
// the pause of a watching port) per port, all on the thread that runs the event loop. The job's
// observers (changed, recorded, finished, note) are set on job() before start().
#include <memory>
#include <string>
#include <vector>

#include "core/fleet/FleetJob.h"

namespace kvx {

class FleetStation {
 public:
  FleetStation(const Workspace& plan, std::vector<Unit> units, FleetOptions options,
               const std::vector<std::string>& ports);
  ~FleetStation();
  FleetStation(const FleetStation&) = delete;
  FleetStation& operator=(const FleetStation&) = delete;

  FleetJob& job() { return *job_; }
  const FleetJob& job() const { return *job_; }
  void start() { job_->Start(); }
  void stop() { job_->Stop(); }

 private:
  class Port;
  std::vector<std::unique_ptr<Port>> ports_;
  std::unique_ptr<FleetJob> job_;
};

}  // namespace kvx
