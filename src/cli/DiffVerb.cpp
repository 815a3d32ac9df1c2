// kvx50-cli diff: two data files compared field by field.
#include <cstdio>
#include <memory>

#include "cli/CliCommon.h"
#include "cli/Verb.h"
#include "core/files/DataDiff.h"
#include "plan/PlanDiff.h"

namespace kvx::cli {
namespace {

// Exit codes of diff: 1 means the files differ, so a file that cannot be read or written out uses
// 2 instead of the usual failure code.
constexpr int kExitDiffer = 1;
constexpr int kExitTrouble = 2;

// The command line of diff; the per-file passwords take precedence over the shared
// --file-password.
struct Options {
  std::string fileA, fileB;
  bool brief = false;
  bool json = false;
  std::optional<std::string> filePassword, passwordA, passwordB;
  std::string home;
};

int Run(const Options& o) {
  // Example: "--file-password X --file-password-b Y" opens A.dat with X and B.dat with Y.
  const auto passwordA = o.passwordA ? o.passwordA : o.filePassword;
  const auto passwordB = o.passwordB ? o.passwordB : o.filePassword;

  auto a = std::make_unique<Workspace>();
  FilePrompts prompts("diff", o.fileA);
  // The start-up runs once, into a; b is copied from it before either file opens, so both files
  // open from the same start-up state.
  if (!StartFileSession("diff", o.home, *a, prompts)) return kExitTrouble;
  auto b = std::make_unique<Workspace>(*a);
  // A opens only after the copy; copying later would give b the data of A.dat as its starting
  // point.
  if (!OpenDataFile("diff", *a, o.fileA, passwordA)) return kExitTrouble;
  if (!OpenDataFile("diff", *b, o.fileB, passwordB)) return kExitTrouble;

  // With --json the two plans are compared by path and DiffPlans counts the differences into
  // count, which alone decides the exit status.
  if (o.json) {
    size_t count = 0;
    const std::string text = DiffPlans(PlanOf(*a), PlanOf(*b), count);
    // --brief skips printing, but the comparison still runs so the exit status can tell.
    if (!o.brief && (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
                     std::fflush(stdout) != 0)) {
      Fail("diff", "cannot write to standard output");
      return kExitTrouble;
    }
    return count == 0 ? kExitOk : kExitDiffer;
  }
  // Without --json the working data are compared field by field, one difference per printed line.
  const auto differences = DiffData(WorkingDataOf(*a), WorkingDataOf(*b));
  if (!o.brief) {
    for (const auto& d : differences) std::printf("%s\n", FormatDifference(d).c_str());
    // printf failures show up only at the flush, so a failed flush is reported as trouble rather
    // than a difference.
    if (std::fflush(stdout) != 0) {
      Fail("diff", "cannot write to standard output");
      return kExitTrouble;
    }
  }
  // An empty list means equal data, exit 0; one or more differences give 1.
  return differences.empty() ? kExitOk : kExitDiffer;
}

VerbRun Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.description(
      "Opens both data files as Open does and prints one line per field that differs, by\n"
      "area, channel number and field name, the value in A.dat first:\n"
      "  Band BandCode: 3 | 48\n"
      "  Channel 12 RxFreq: \"014500000\" | \"014600000\"\n"
      "  Channel 15: present | absent\n"
      "  DtmfSettings Codes[2].Text: \"123\" | \"124\"\n"
      "Channels are matched by number, not by their place in the list; entries of a list are\n"
      "counted from 0. Texts are compared after removing trailing blanks and everything from\n"
      "the first NUL, numbers by value.");
  app.add_option("A.dat", o->fileA, "the first data file")->required();
  app.add_option("B.dat", o->fileB, "the second data file")->required();
  app.add_flag("-q,--brief", o->brief, "print nothing; only the exit status tells");
  app.add_flag("--json", o->json,
               "print the differences as a JSON list, by their paths in\nthe files' plans "
               "(see dump): every field as the plan\nshows it, texts byte for byte");
  AddValue(app, "--file-password", o->filePassword, "P",
           "the password of both files, when they have one");
  AddValue(app, "--file-password-a", o->passwordA, "P", "the password of A.dat");
  AddValue(app, "--file-password-b", o->passwordB, "P", "the password of B.dat");
  AddHome(app, o->home);
  app.footer(
      "Exit status: 0 the files hold the same data, 1 they differ, 2 a file could not be read\n"
      "or a usage error.");
  return [o] { return Run(*o); };
}

VerbRegistrar reg{
    Verb{"diff", "compare two data files field by field", Declare, "two data files are required"}};

}  // namespace
}  // namespace kvx::cli
