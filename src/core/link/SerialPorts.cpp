/*
 * Orders, lists, looks up and describes the serial ports that a PortEnumerator reports, asking it
 * afresh on each call. Names sort with a trailing number compared as a number. A port given as a
 * /dev path is matched to its listed name. A device path can be mapped to its stable link in a
 * by-id folder, and USB adapters are put first for probing.
 */
#include "core/link/SerialPorts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <tuple>

namespace kvx {

namespace {

// "ttyS10" -> ("ttyS", 10); a name without a trailing number -> (name, -1).
std::pair<std::string_view, long> SplitTrailingNumber(std::string_view s) {
  size_t i = s.size();
  while (i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1]))) --i;
  long n = -1;
  // At most nine digits are converted, so the value fits a long. A longer run leaves n at -1, and
  // the full name decides.
  if (i < s.size() && s.size() - i <= 9) {
    n = 0;
    for (size_t k = i; k < s.size(); ++k) n = n * 10 + (s[k] - '0');
  }
  return {s.substr(0, i), n};
}

std::string_view BaseName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool PortNameLess(std::string_view a, std::string_view b) {
  const auto [pa, na] = SplitTrailingNumber(a);
  const auto [pb, nb] = SplitTrailingNumber(b);
  // Prefix, then number, then the whole text. ("ttyS",2) sorts before ("ttyS",10). "ttyS02" and
  // "ttyS2" tie on both and fall back to their text.
  return std::tie(pa, na, a) < std::tie(pb, nb, b);
}

std::string ListSerialPorts(PortEnumerator& ports, std::vector<PortInfo>& list) {
  list = ports.List();
  return list.empty() ? std::string() : list.front().name;
}

bool SerialPortExists(PortEnumerator& ports, std::string_view port) {
  if (port.empty()) return false;
  for (const PortInfo& p : ports.List()) {
    if (p.name == port) return true;
    // The size check allows nothing between "/dev/" and the name. "/dev/ttyUSB0" matches
    // "ttyUSB0"; "/dev/x/ttyUSB0" does not.
    if (port.starts_with("/dev/") && BaseName(port) == p.name && port.size() == 5 + p.name.size())
      return true;
  }
  return false;
}

std::string FirstSerialPort(PortEnumerator& ports) {
  std::vector<PortInfo> list;
  return ListSerialPorts(ports, list);
}

std::string StablePortPath(const std::string& devicePath, const std::string& byIdFolder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Both the device and each link are resolved fully, so chained or relative links compare by the
  // file they end at.
  const fs::path device = fs::canonical(devicePath, ec);
  if (ec) return {};
  std::vector<std::string> found;
  // An unreadable folder sets ec, which ends the loop with nothing found.
  for (fs::directory_iterator it(byIdFolder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    if (!it->is_symlink(e2)) continue;
    if (fs::canonical(it->path(), e2) == device && !e2) found.push_back(it->path().string());
  }
  if (found.empty()) return {};
  // When several links lead to the device, the lexicographically smallest full path wins.
  return *std::min_element(found.begin(), found.end());
}

std::string UsbIdText(const PortInfo& port) {
  if (port.usbVendor == 0 && port.usbProduct == 0) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x", port.usbVendor & 0xFFFF, port.usbProduct & 0xFFFF);
  return text;
}

std::vector<std::string> PortsToProbe(const std::vector<PortInfo>& listed) {
  std::vector<std::string> usb, other;
  // A nonzero vendor ID alone marks a port as USB.
  for (const PortInfo& p : listed) (p.usbVendor != 0 ? usb : other).push_back(p.name);
  usb.insert(usb.end(), other.begin(), other.end());
  return usb;
}

}  // namespace kvx
