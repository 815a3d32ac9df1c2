// kvx50-cli check: the data check of a data file, one finding a line or as JSON.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/CheckReport.h"
#include "cli/CliCommon.h"
#include "cli/Verb.h"

namespace kvx::cli {
namespace {

// Exit statuses beside kExitOk: 1 when the check finds errors, 2 when the file could not be
// checked or the report not written.
constexpr int kExitErrors = 1;
constexpr int kExitUnchecked = 2;

// Filled by the CLI parser through the bindings Declare makes, then read by Run.
struct Options {
  std::string file;
  bool json = false;
  std::optional<std::string> filePassword;
  std::string home;
};

int Run(const Options& o) {
  auto ws = std::make_unique<Workspace>();
  FilePrompts prompts("check", o.file);
  // A session that does not start or a file that does not open gives status 2 and writes nothing
  // to standard output.
  if (!StartFileSession("check", o.home, *ws, prompts)) return kExitUnchecked;
  if (!OpenDataFile("check", *ws, o.file, o.filePassword)) return kExitUnchecked;
  const CheckResult result = CheckData(*ws);
  std::string text;
  if (o.json) {
    text = CheckJson(result);
  } else {
    // Findings are printed in the order CheckData returns them.
    for (const Finding& f : result.findings) text += FindingLine(f) + "\n";
  }
  // The report is written in one piece, and a short write or a failed flush gives status 2, so a
  // cut-off report never ends with a status of 0 or 1.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    Fail("check", "cannot write to standard output");
    return kExitUnchecked;
  }
  // Only errors set the status; data with only warnings or hints give kExitOk.
  return result.errors > 0 ? kExitErrors : kExitOk;
}

VerbRun Declare(CLI::App& app) {
  // Shared so that the options outlive Declare: the parser fills this object and the returned
  // callable runs Run on it after parsing.
  auto o = std::make_shared<Options>();
  app.description(
      "Opens FILE.dat as Open does and checks its data as a write would take them: one finding\n"
      "a line, \"SEVERITY AREA RECORD FIELD: message\" (RECORD \"-\" when there is none), errors\n"
      "first. SEVERITY is error, warning or hint; AREA one of channels, options, scan, alert,\n"
      "fm, am, book, dtmf, twotone, fivetone, testdata; RECORD the channel number (1-204) or\n"
      "the entry, code or slot number as its window numbers it; FIELD the field as dump names\n"
      "it. Messages are in the language of the program folder.\n\n"
      "With --json: {\"findings\": [{\"severity\", \"area\", \"record\", \"field\",\n"
      "\"message\", \"fix\"}...], \"errors\": N, \"warnings\": N, \"hints\": N}; \"record\" is "
      "null\n"
      "when there is none, \"fix\" the fix the application offers (snap-to-grid,\n"
      "move-into-band, tx-equals-rx, clear-reference, shorten-code) or null.");
  // The parser rejects the command line when no FILE.dat is given.
  app.add_option("FILE.dat", o->file, "the data file")->required();
  app.add_flag("--json", o->json, "the findings as one JSON object (below)");
  AddValue(app, "--file-password", o->filePassword, "P",
           "the data file's password, when it has one");
  AddHome(app, o->home);
  app.footer(
      "Exit status: 0 no error, 1 the data hold errors, 2 the file could not be checked or a\n"
      "usage error.");
  return [o] { return Run(*o); };
}

// Names the verb, its one-line summary, the function that declares its options and the message
// shown when the file is missing.
VerbRegistrar reg{
    Verb{"check", "check a data file before it is written", Declare, "one data file is required"}};

}  // namespace
}  // namespace kvx::cli
