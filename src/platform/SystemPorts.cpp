/*
 * Lists the system's serial ports through QSerialPortInfo as PortInfo records with a description,
 * USB ids when known and a stable path, sorted by PortNameLess.
 */
#include "platform/SystemPorts.h"

#include <QSerialPortInfo>
#include <algorithm>

#include "core/link/SerialPorts.h"

namespace kvx {

std::vector<PortInfo> SystemPorts::List() {
  std::vector<PortInfo> out;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    QString desc = info.description();
    // The manufacturer is added in parentheses, or stands alone when the description is empty,
    // unless the description already contains it.
    if (!info.manufacturer().isEmpty() && !desc.contains(info.manufacturer()))
      desc = desc.isEmpty() ? info.manufacturer() : desc + " (" + info.manufacturer() + ")";
    PortInfo port(info.portName().toStdString(), desc.toStdString());
    if (info.hasVendorIdentifier()) port.usbVendor = info.vendorIdentifier();
    if (info.hasProductIdentifier()) port.usbProduct = info.productIdentifier();
    port.stablePath = StablePortPath(info.systemLocation().toStdString());
    out.push_back(std::move(port));
  }
  // A stable order whatever the system reports: ttyS2 before ttyS10.
  std::sort(out.begin(), out.end(),
            [](const PortInfo& a, const PortInfo& b) { return PortNameLess(a.name, b.name); });
  return out;
}

}  // namespace kvx
