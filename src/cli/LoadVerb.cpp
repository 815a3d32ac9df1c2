// kvx50-cli load: the data file a plan describes (the text dump prints).
#include <memory>

#include "cli/CliCommon.h"
#include "cli/Verb.h"
#include "core/files/PasswordBlock.h"
#include "plan/PlanFile.h"
#include "plan/PlanJson.h"

namespace kvx::cli {
namespace {

// band and type are optional, so leaving them out can be told apart from giving a value.
struct Options {
  std::string plan;
  std::string out;
  std::string filePassword;
  std::optional<int> band;
  std::optional<std::string> type;
  std::string home;
};

// Order: session, optional type override, reading the plan, LoadPlan into the workspace, then
// saving; each failure returns through Fail as "name: cause".
int Run(const Options& o) {
  auto ws = std::make_unique<Workspace>();
  FilePrompts prompts("load", o.plan);
  if (!StartFileSession("load", o.home, *ws, prompts)) return kExitFailure;
  // Set in ws->app before LoadPlan runs.
  if (o.type) ws->app.RadioType = *o.type;

  // "-" reads standard input, and messages then say "standard input" instead of "-".
  const std::string name = o.plan == "-" ? "standard input" : o.plan;
  std::string problem;
  const auto text = ReadPlanFile(o.plan, problem);
  if (!text) return Fail("load", name + ": " + problem);
  // Every value is checked before anything is written: a refused plan writes no file.
  if (const auto error = LoadPlan(*text, *ws, PlanBand{o.band, false}))
    return Fail("load", name + ": " + error->Text());
  // filePassword is empty when --file-password was not given.
  return SaveDataFile("load", *ws, o.out, o.filePassword) ? kExitOk : kExitFailure;
}

VerbRun Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.description(
      "Reads the plan PLAN.json (\"-\": standard input), the JSON text dump prints, and writes\n"
      "the data file it describes with its channel file OUT.fre (and OUT.ted in factory\n"
      "mode). Fields the plan leaves out take the values New gives them for the band; a\n"
      "channel starts from New's channel of its number, else from the default channel. Every\n"
      "value is checked as the data file reader checks it; the first one refused is named by\n"
      "its path in the plan (\".ChannelList[2].Name\") and nothing is written.");
  app.add_option("PLAN.json", o->plan, "the plan")->required();
  AddValue(app, "-o,--output", o->out, "OUT.dat", "the data file to write")->required();
  // A value is accepted only if FilterFilePassword leaves it unchanged, e.g. "AB12" passes but
  // "ab12" is refused.
  AddValue(app, "--file-password", o->filePassword, "P",
           "protect the data file with this password (digits and\ncapital letters, at most 10)")
      ->check(Refuse([](const std::string& v) {
        return FilterFilePassword(v) == v
                   ? std::string()
                   : "--file-password takes at most 10 digits and capital letters, not \"" + v +
                         "\"";
      }));
  AddBand(app, o->band,
          "the band when the plan names none; a plan naming\nanother band is refused");
  AddType(app, o->type, "the radio type whose default data New takes\n(default KP-510)");
  AddHome(app, o->home);
  app.footer("Exit status: 0 written, 1 refused or failed, 2 usage error.");
  return [o] { return Run(*o); };
}

// The fourth field is the message for a missing plan argument.
VerbRegistrar reg{
    Verb{"load", "write the data file a plan describes", Declare, "one plan is required"}};

}  // namespace
}  // namespace kvx::cli
