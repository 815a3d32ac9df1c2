// kvx50-cli probe: which port the radio is on. Every port is asked side by side with the
// handshake, the identification request and the closing frame only; one line per port where a
// radio answered.
#include <cstdio>
#include <memory>

#include "cli/Verb.h"
#include "core/app/BandTable.h"
#include "core/link/SerialPorts.h"
#include "platform/PortProbe.h"
#include "platform/SerialLink.h"
#include "platform/SystemPorts.h"

namespace kvx::cli {
namespace {

// An empty ports list means the machine's own ports are probed.
struct Options {
  std::string home;
  std::vector<std::string> ports;
};

// Given ports are probed as they are; otherwise PortsToProbe selects from the system list, and no
// candidates fails at once. Error results go to stderr, silent ports are skipped, and answering
// ports print one tab-separated line each.
int Run(const Options& o) {
  std::vector<std::string> ports = o.ports;
  if (ports.empty()) {
    SystemPorts system;
    ports = PortsToProbe(system.List());
    if (ports.empty()) return Fail("probe", "no serial port on this machine");
  }
  const std::vector<ProbeResult> results = ProbePorts(ports);
  int answered = 0;
  for (const ProbeResult& r : results) {
    if (!r.error.empty()) {
      // The first line is enough here; kvx50-cli doctor says the rest.
      std::fprintf(stderr, "kvx50-cli probe: %s\n", r.error.substr(0, r.error.find('\n')).c_str());
      continue;
    }
    if (!r.answered) continue;
    ++answered;
    // Five fields: device path, stable path or "-", model, band text and version.
    std::printf("%s\t%s\t%s\t%s\t%s\n", PortDevicePath(r.port).c_str(),
                r.stablePath.empty() ? "-" : r.stablePath.c_str(),
                ProbeModelText(r.identity).c_str(), BandTextOfCode(r.identity.bandCode).c_str(),
                r.identity.version.c_str());
  }
  // The answered lines are flushed before any failure line goes to stderr.
  std::fflush(stdout);
  // Ports that failed count in results.size(), e.g. three ports with no answer give "no radio
  // answered on 3 ports".
  if (answered == 0)
    return Fail("probe", "no radio answered on " + std::to_string(results.size()) +
                             (results.size() == 1 ? " port" : " ports"));
  return kExitOk;
}

VerbRun Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.description(
      "Finds the radio: asks every PORT (with none given, every serial port of this machine,\n"
      "USB adapters first) side by side, each within a second, with the handshake, the\n"
      "identification request and the closing frame only; nothing of the radio's memory is\n"
      "read or written. Prints one line per port where a radio answered, fields separated by\n"
      "tabs: the port, its stable path under /dev/serial/by-id (\"-\" when it has none), the\n"
      "model, the band and the version the radio reports.");
  app.add_option("PORT", o->ports, "a serial device to ask (kvx50-cli ports lists them)");
  AddHome(app, o->home);
  app.footer("Exit status: 0 a radio answered, 1 none did, 2 usage error.");
  return [o] { return Run(*o); };
}

VerbRegistrar reg{Verb{.name = "probe",
                       .summary = "find the ports a radio answers on",
                       .declare = Declare,
                       .unknownIsUnexpected = true}};

}  // namespace
}  // namespace kvx::cli
