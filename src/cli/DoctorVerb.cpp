// kvx50-cli doctor: the connection check. What stands between the user and the programming
// cable (permissions, groups, brltty, ModemManager, the udev rule, a process holding the port),
// with the command that fixes each problem. Reads only.
#include <cstdio>
#include <memory>

#include "cli/LinkRunner.h"
#include "cli/Verb.h"
#include "core/app/SetupFile.h"
#include "core/link/ConnectionCheck.h"
#include "platform/ConnectionFacts.h"

namespace kvx::cli {
namespace {

struct Options {
  std::string home;
  std::vector<std::string> ports;
};

int Run(const Options& o) {
  auto ws = std::make_unique<Workspace>();
  CliPrompts prompts("doctor", "", 0);
  if (!StartSession("doctor", o.home, *ws, prompts)) return kExitFailure;
  ConnectionFactsRequest request;
  // As the setup file has it: the start-up replaces a port that is gone, which is the very
  // thing to report.
  request.chosenPort = PortOfSetupValue(ReadSetupValue(ws->app, "comPort"));
  request.ports = o.ports;
  const ConnectionFacts facts = GatherConnectionFacts(request);
  const ConnectionReport report = CheckConnection(facts, ws->lang);
  std::fputs(ConnectionReportText(report, facts.system, ws->lang).c_str(), stdout);
  return report.problems == 0 ? kExitOk : kExitFailure;
}

VerbRun Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.description(
      "Checks what stands between you and the programming cable: the serial devices with\n"
      "their owner, group and mode and whether you may open them, your groups, brltty,\n"
      "ModemManager, the udev rule for programming cables and the processes that hold a port,\n"
      "and prints the command that fixes each problem. It reads only; nothing is changed.\n"
      "Besides the devices found, it checks the port chosen in the program and every PORT.");
  app.add_option("PORT", o->ports, "a serial device to check as well");
  AddHome(app, o->home);
  app.footer(
      "Exit status: 0 no problem found, 1 problems found (or no program folder), 2 usage "
      "error.");
  return [o] { return Run(*o); };
}

VerbRegistrar reg{Verb{.name = "doctor",
                       .summary = "check the serial devices, permissions and the udev rule",
                       .declare = Declare,
                       .unknownIsUnexpected = true}};

}  // namespace
}  // namespace kvx::cli
