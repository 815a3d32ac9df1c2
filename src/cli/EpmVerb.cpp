// kvx50-cli epm: the automatic test's production export of a data file, without the window.
#include <cstdio>
#include <memory>

#include "cli/CliCommon.h"
#include "cli/LinkRunner.h"
#include "cli/Verb.h"
#include "core/factory/AutoTest.h"
#include "core/factory/Export.h"
#include "core/util/Text.h"

namespace kvx::cli {
namespace {

// Declared ahead of its definition at the end of the file, so that Run can pass it to UsageError.
extern const Verb kVerb;

// "0,4,11" into the twelve flags; false for anything else.
bool ParseAreas(const std::string& list, std::array<bool, kExportAreaCount>& flags) {
  flags.fill(false);
  size_t start = 0;
  // The loop runs while start <= size, so the piece after the last comma is parsed too; a trailing
  // comma or an empty list gives an empty piece, which ParseInteger judges like any other.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    auto n = ParseInteger(std::string_view(list).substr(start, comma - start));
    if (!n || *n < 0 || *n >= static_cast<long>(kExportAreaCount)) return false;
    flags[static_cast<size_t>(*n)] = true;
    // After the last piece start becomes size + 1, which ends the loop.
    start = comma + 1;
  }
  return true;
}

// The command line of epm; areas defaults to "0" (channels only), and the file password is a plain
// string that stays empty when not given.
struct Options {
  std::string file;
  std::string out;
  std::string areas = "0";
  std::string filePassword;
  std::string home;
};

int Run(const Options& o) {
  const std::string& file = o.file;
  const std::string& out = o.out;
  std::array<bool, kExportAreaCount> flags{};
  // The list is checked before anything is read, so a bad --areas gives a usage error at once.
  if (!ParseAreas(o.areas, flags))
    return UsageError(kVerb, "--areas takes box numbers 0 to 11 separated by commas");

  // OUT.EPM may not be FILE.dat or any of its companion files.
  if (!RefuseOutputOverInput("epm", {out}, DataFileNames(file))) return kExitFailure;
  auto ws = std::make_unique<Workspace>();
  CliPrompts prompts("epm", file, 0);
  if (!StartSession("epm", o.home, *ws, prompts)) return kExitFailure;
  // The start-up decides factory mode; outside it the export is refused before the data file is
  // read.
  if (!ws->app.FactoryMode)
    return Fail("epm", "the production export works in factory mode only (" +
                           ws->app.ProgramFolder +
                           "/TestData.ini does not hold the factory marker)");

  // The password is placed in the workspace before ReadDataFile, which reads the file with it.
  ws->CurrentFilePassword = o.filePassword;
  // Counting the messages shown tells apart a failure the prompts already reported, which needs no
  // second line, from a silent one, reported here as a password problem.
  const size_t before = prompts.Shown().size();
  if (!ReadDataFile(*ws, prompts, file)) {
    if (prompts.Shown().size() == before)
      return Fail("epm", file + ": the file password is wrong or missing (--file-password)");
    return kExitFailure;
  }

  // The ticked boxes and the active flag are set only for the export and the flag cleared
  // afterwards.
  ws->autoTest.ExportAreaFlags = flags;
  ws->autoTest.AutoTestActive = true;
  // Messages from the export now name the export file instead of FILE.dat.
  prompts.SetSubject(out);
  const ExportOutcome result = RunAutoTestExport(*ws, out, &prompts);
  ws->autoTest.AutoTestActive = false;
  // A failed write has already been reported; a partial image below still returns 1.
  if (!result.written) return kExitFailure;
  // The window goes on after an encoder's message; the file is written, but a script should
  // know that it does not hold everything.
  if (!result.packOk)
    return Fail("epm", out + ": written, but an encoder failed (see above): the image is partial");
  return kExitOk;
}

VerbRun Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.description(
      "Factory mode only (TestData.ini with the factory marker in the program folder).\n"
      "Opens the data file as Open does, encodes it as a write would and writes the production\n"
      "export: the channel table, the map of the image blocks that carry data and the whole\n"
      "16384-byte image, one item per line (CR LF). Nothing is sent to a radio and the data file\n"
      "is not changed.");
  app.add_option("FILE.dat", o->file, "the data file")->required();
  AddValue(app, "-o,--output", o->out, "OUT.EPM", "the export file to write")->required();
  AddValue(app, "--areas", o->areas, "LIST",
           "the ticked boxes, by number, separated by commas (default 0):\n"
           "0 channels, 1 broadcast radio, 2 AM, 3 MSK, 4 radio functions,\n"
           "5 group channels, 6 DTMF, 7 2Tone, 8 5Tone, 9 emergency alarm,\n"
           "10 communication book, 11 channel scan information");
  AddValue(app, "--file-password", o->filePassword, "P",
           "the data file's password, when it has one");
  AddHome(app, o->home);
  app.footer(
      "Exit status: 0 exported, 1 failed (not in factory mode, unreadable data file, an\n"
      "encoder failed, or the export file could not be written), 2 usage error.");
  return [o] { return Run(*o); };
}

const Verb kVerb{.name = "epm",
                 .summary = "export a data file for production test (factory mode)",
                 .declare = Declare,
                 .unknownIsUnexpected = true};
VerbRegistrar reg{kVerb};

}  // namespace
}  // namespace kvx::cli
