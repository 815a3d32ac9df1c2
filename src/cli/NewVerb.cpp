// kvx50-cli new: the data New prepares for a band, saved as a data file.
#include <memory>

#include "cli/CliCommon.h"
#include "cli/Verb.h"

namespace kvx::cli {
namespace {

struct Options {
  std::optional<int> band;
  std::optional<std::string> type;
  std::string out;
  std::string home;
};

// Starts the session, takes the type and band into the workspace, resets the working data, then
// saves with no password argument.
int Run(const Options& o) {
  auto ws = std::make_unique<Workspace>();
  FilePrompts prompts("new", o.out);
  if (!StartFileSession("new", o.home, *ws, prompts)) return kExitFailure;
  // --band is declared required, so CLI11 refuses a run without it before Run is called.
  AdoptTypeAndBand(*ws, o.type, *o.band);
  // Comes after AdoptTypeAndBand, so the reset runs with the type and band just taken.
  ResetWorkingData(*ws);
  if (!SaveDataFile("new", *ws, o.out)) return kExitFailure;
  return kExitOk;
}

// The Options object is shared with the returned closure, which calls Run with what CLI11 parsed.
VerbRun Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.description(
      "Prepares the data that New prepares for the band CODE (the compiled-in defaults, the two\n"
      "default channels and the default data file of the program folder's Init/ for TEXT and\n"
      "CODE) and saves them with an empty file password, with the channel file OUT.fre (and\n"
      "OUT.ted in factory mode).");
  AddBand(app, o->band, "a band code of the band table (3 is 136-174 MHz,\n48 is 400-470 MHz, ...)")
      ->required();
  AddType(app, o->type, "the radio type (default KP-510)");
  AddValue(app, "-o,--output", o->out, "OUT.dat", "the data file to write")->required();
  AddHome(app, o->home);
  app.footer("Exit status: 0 written, 1 failed, 2 usage error.");
  return [o] { return Run(*o); };
}

VerbRegistrar reg{Verb{"new", "write the data New prepares for a band", Declare}};

}  // namespace
}  // namespace kvx::cli
