#pragma once
#include "core/app/Ports.h"

namespace kvx {

// The machine's real serial devices, from QSerialPortInfo, sorted by name, each with its USB
// ids and its stable path under /dev/serial/by-id when it has them.
class SystemPorts : public PortEnumerator {
 public:
  std::vector<PortInfo> List() override;
};

}  // namespace kvx
