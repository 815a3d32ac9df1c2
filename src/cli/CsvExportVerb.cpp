// kvx50-cli csv-export: the channels of a data file as CSV.
#include <cstdio>
#include <memory>

#include "cli/CliCommon.h"
#include "cli/Verb.h"
#include "core/files/ChannelCsv.h"

namespace kvx::cli {
namespace {

// The command line of csv-export, filled by CLI11 in Declare and read by Run through the one
// shared pointer that both hold.
struct Options {
  std::string file;
  std::string out;
  std::optional<std::string> filePassword;
  std::string home;
};

// Each failing step has already printed its own line on stderr, so Run only turns it into the exit
// status; the output is checked against the inputs first, so a refused command opens nothing.
int Run(const Options& o) {
  auto ws = std::make_unique<Workspace>();
  FilePrompts prompts("csv-export", o.file);
  // OUT.csv is compared with every name FILE.dat is read from, so "-o FILE.fre" is refused as well
  // as "-o FILE.dat"; "-" passes this check because standard output is skipped.
  if (!RefuseOutputOverInput("csv-export", {o.out}, DataFileNames(o.file))) return kExitFailure;
  if (!StartFileSession("csv-export", o.home, *ws, prompts)) return kExitFailure;
  if (!OpenDataFile("csv-export", *ws, o.file, o.filePassword)) return kExitFailure;
  const std::string csv = ExportChannelCsv(ws->channels, ws->app);
  // Standard output is written directly, not through the safe writer; a short write or a failed
  // flush, such as on a closed pipe, ends in failure instead of a silent success.
  if (o.out == "-") {
    if (std::fwrite(csv.data(), 1, csv.size(), stdout) != csv.size() || std::fflush(stdout) != 0)
      return Fail("csv-export", "cannot write to standard output");
    return kExitOk;
  }
  return WriteOutputFile("csv-export", o.out, csv) ? kExitOk : kExitFailure;
}

VerbRun Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.description(
      "Opens FILE.dat as Open does and writes its channels as CSV, one line per channel by\n"
      "number (-o - writes to standard output). The first columns are the generic ones other\n"
      "programmers exchange:\n"
      "  Location, Name, Frequency, Duplex, Offset, Tone, rToneFreq, cToneFreq, DtcsCode,\n"
      "  DtcsPolarity, Mode, TStep, Skip, Power, Comment\n"
      "then one column per remaining channel field (InUse, Step, TxInhibit, Bandwidth, the\n"
      "tone settings A (decode) and B (encode), ..., PttIdCode), so that csv-import gives the\n"
      "same channels back. Location is the channel number: 1-200 memory channels, 201 PA,\n"
      "202 PB, 203 CALL, 204 VFO. Frequencies are in MHz, texts in UTF-8.");
  app.add_option("FILE.dat", o->file, "the data file")->required();
  AddValue(app, "-o,--output", o->out, "OUT.csv", "the CSV file to write (- standard output)")
      ->required();
  AddValue(app, "--file-password", o->filePassword, "P",
           "the data file's password, when it has one");
  AddHome(app, o->home);
  app.footer("Exit status: 0 written, 1 failed, 2 usage error.");
  // The lambda keeps its own copy of the shared pointer, so the options outlive Declare and stay
  // filled until the parsed verb runs.
  return [o] { return Run(*o); };
}

VerbRegistrar reg{Verb{"csv-export", "write the channels of a data file as CSV", Declare,
                       "one data file is required"}};

}  // namespace
}  // namespace kvx::cli
