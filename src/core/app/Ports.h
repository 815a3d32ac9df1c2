#pragma once
// The machine's serial ports as the rest of the system sees them. A port is named by its
// device ("ttyUSB0") or by a full path ("/dev/pts/3", "/dev/serial/by-id/...").
#include <string>
#include <utility>
#include <vector>

namespace kvx {

struct PortInfo {
  PortInfo() = default;
  PortInfo(std::string name_, std::string description_ = {})
      : name(std::move(name_)), description(std::move(description_)) {}

  std::string name;         // as stored in the setup key "comPort"
  std::string description;  // what the user sees beside it
  // A USB adapter's vendor and product id (0 when the port is not on USB or does not say).
  int usbVendor = 0;
  int usbProduct = 0;
  // The path under /dev/serial/by-id that names this adapter whatever order it was plugged
  // in; empty when there is none.
  std::string stablePath;
};

class PortEnumerator {
 public:
  virtual ~PortEnumerator() = default;
  // In a stable order.
  virtual std::vector<PortInfo> List() = 0;
};

}  // namespace kvx
