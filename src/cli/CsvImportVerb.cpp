// kvx50-cli csv-import: channels from a CSV file into a data file.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "cli/CliCommon.h"
#include "cli/Verb.h"
#include "core/files/ChannelCsv.h"
#include "core/util/SafeFile.h"

namespace kvx::cli {
namespace {

// The command line of csv-import; replace and keepGoing stay false unless their flags are given.
struct Options {
  std::string file;
  std::string csvPath;
  std::string out;
  bool replace = false;
  bool keepGoing = false;
  std::optional<std::string> filePassword;
  std::string home;
};

// Steps in order: refusal check, start-up, opening FILE.dat, reading IN.csv, import, report, save.
// A failure at any step returns before SaveDataFile, so OUT.dat is written only at the end.
int Run(const Options& o) {
  auto ws = std::make_unique<Workspace>();
  FilePrompts prompts("csv-import", o.file);
  // OUT.dat may be FILE.dat (it is updated), never the CSV file.
  if (!RefuseOutputOverInput("csv-import", DataFileNames(o.out), {o.csvPath})) return kExitFailure;
  if (!StartFileSession("csv-import", o.home, *ws, prompts)) return kExitFailure;
  if (!OpenDataFile("csv-import", *ws, o.file, o.filePassword)) return kExitFailure;
  // IN.csv is read whole up to kTextFileLimit; a missing, unreadable or oversized file gives its
  // status text and exit 1.
  const FileRead file = ReadRegularFile(o.csvPath, kTextFileLimit);
  if (!file.ok()) return Fail("csv-import", DescribeFileStatus(file.status));
  const std::string* csv = &file.bytes;

  CsvImportOptions options;
  options.replace = o.replace;
  // The import checks rows against the opened file's band and settings in ws->app and returns the
  // new channel list in the result; the workspace gets that list only when the save is certain.
  auto result =
      std::make_unique<CsvImportResult>(ImportChannelCsv(*csv, ws->channels, ws->app, options));
  // An error here concerns the CSV as a whole, not single rows, so no row notes or counts are
  // printed.
  if (!result->ok) return Fail("csv-import", o.csvPath + ": " + result->error);
  // One stderr line for each refused or corrected row, then one summary line with the counts.
  for (const auto& note : result->notes)
    std::fprintf(stderr, "kvx50-cli csv-import: %s: %s\n", o.csvPath.c_str(),
                 FormatCsvNote(note).c_str());
  std::fprintf(stderr, "kvx50-cli csv-import: %s: %d rows imported (%d corrected), %d refused\n",
               o.csvPath.c_str(), result->imported, result->corrected, result->refused);
  // Example: 10 rows, 8 imported and 2 refused; without --keep-going this is exit 1 with nothing
  // saved, and with it the 8 rows are saved.
  if (result->refused > 0 && !o.keepGoing)
    return Fail("csv-import", "nothing written: rows were refused (--keep-going writes the rest)");

  // Only now are the imported channels taken, after every refusal path has returned.
  ws->channels = result->channels;
  // No password argument is given, so OUT.dat is saved with an empty file password even when
  // FILE.dat had one.
  if (!SaveDataFile("csv-import", *ws, o.out)) return kExitFailure;
  return kExitOk;
}

VerbRun Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.description(
      "Opens FILE.dat as Open does, takes the channels of IN.csv into it and saves the result\n"
      "as OUT.dat (with an empty file password). IN.csv needs a header line with at least the\n"
      "columns Location and Frequency; it may come from another programmer (generic columns\n"
      "Name, Duplex, Offset, Tone, rToneFreq, cToneFreq, DtcsCode, DtcsPolarity, CrossMode,\n"
      "Mode, TStep, Skip, Power) or from csv-export (every channel field). Each row replaces\n"
      "the channel of its Location (1-204) or adds it; columns left empty keep the channel's\n"
      "value.\n\n"
      "Every row is checked against the band of FILE.dat: a frequency outside the band or a\n"
      "value that is not a number refuses the row, a frequency off the channel grid is snapped\n"
      "and a value outside its list replaced. Each refused or corrected row is reported on\n"
      "stderr with its line number.");
  app.add_option("FILE.dat", o->file, "the data file the channels go into")->required();
  app.add_option("IN.csv", o->csvPath, "the channels")->required();
  AddValue(app, "-o,--output", o->out, "OUT.dat", "the data file to write (may be FILE.dat itself)")
      ->required();
  app.add_flag("--replace", o->replace,
               "remove the channels 1-202 that IN.csv does not give (CALL and\n"
               "VFO always stay)");
  app.add_flag("--keep-going", o->keepGoing, "write OUT.dat even when rows were refused");
  AddValue(app, "--file-password", o->filePassword, "P",
           "the data file's password, when it has one");
  AddHome(app, o->home);
  app.footer(
      "Exit status: 0 written, 1 failed or rows refused without --keep-going (nothing is\n"
      "written then), 2 usage error.");
  return [o] { return Run(*o); };
}

VerbRegistrar reg{Verb{"csv-import", "take channels from a CSV file into a data file", Declare,
                       "FILE.dat and IN.csv are required"}};

}  // namespace
}  // namespace kvx::cli
