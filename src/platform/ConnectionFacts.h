#pragma once
// The facts of the connection check, read from this machine: the serial devices with their
// owner, group, mode and whether this process may open them, the processes that hold them
// (/proc), the user's groups in this session and in the group database, brltty, ModemManager
// and the udev rule. Reads only.
#include <string>
#include <vector>

#include "core/link/ConnectionCheck.h"

namespace kvx {

struct ConnectionFactsRequest {
  // Checked besides the devices found: the port chosen in the program and ports named by the
  // user. Empty entries are ignored.
  std::string chosenPort;
  std::vector<std::string> ports;
  // Where the devices are looked for (ttyUSB*, ttyACM* nodes and the ports Qt lists there).
  std::string devFolder = "/dev";
};

ConnectionFacts GatherConnectionFacts(const ConnectionFactsRequest& request);

}  // namespace kvx
