// kvx50-cli ports: the machine's serial devices, one line each: path, tab, description.
#include <cstdio>
#include <memory>

#include "cli/Verb.h"
#include "platform/SerialLink.h"
#include "platform/SystemPorts.h"

namespace kvx::cli {
namespace {

int Run() {
  SystemPorts ports;
  for (const PortInfo& p : ports.List())
    std::printf("%s\t%s\n", PortDevicePath(p.name).c_str(), p.description.c_str());
  return kExitOk;
}

VerbRun Declare(CLI::App& app) {
  auto home = std::make_shared<std::string>();  // accepted by every verb; nothing to read here
  app.description(
      "Lists the serial devices of this machine in a stable order, one per line: the device\n"
      "path, a tab, its description. Any of the paths, or a pseudo-terminal such as the one\n"
      "kvx50-radiosim prints, can be given to --port.");
  AddHome(app, *home);
  return [home] { return Run(); };
}

VerbRegistrar reg{Verb{.name = "ports",
                       .summary = "list the serial devices (path, tab, description)",
                       .declare = Declare,
                       .unknownIsUnexpected = true}};

}  // namespace
}  // namespace kvx::cli
