// kvx50-cli verify: a radio read and compared with a data file, field by field.
#include <cstdio>
#include <memory>

#include "cli/CliCommon.h"
#include "cli/LinkRunner.h"
#include "cli/Verb.h"
#include "core/files/Backups.h"
#include "core/files/DataDiff.h"

namespace kvx::cli {
namespace {

constexpr int kExitDiffer = 1;
constexpr int kExitTrouble = 2;

struct Options {
  LinkArgs link;
  std::string file;
  bool brief = false;
  std::optional<std::string> filePassword;
};

int Run(const Options& o) {
  auto fileData = std::make_unique<Workspace>();
  CliPrompts prompts("verify", o.link.port, o.link.retry);
  if (!StartSession("verify", o.link.home, *fileData, prompts)) return kExitTrouble;
  auto radio = std::make_unique<Workspace>(*fileData);
  if (!OpenDataFile("verify", *fileData, o.file, o.filePassword)) return kExitTrouble;

  auto raw = std::make_unique<RadioImage>();
  if (RunTransfer(*radio, prompts, CommMode::Read, o.link, nullptr, raw.get()) !=
      LinkResult::Succeeded)
    return kExitTrouble;
  if (const auto backup = BackupAfterRead(*radio, *raw); !backup.ok)
    Fail("verify", BackupNote(backup));

  std::vector<FieldDifference> differences;
  prompts.SetSubject(o.file);
  if (!VerifyRadio(fileData->settings, fileData->channels, fileData->app, *raw, radio->app,
                   differences, &prompts))
    return kExitTrouble;  // the encoder's message is on stderr
  if (!o.brief) {
    for (const auto& d : differences) std::printf("%s\n", FormatDifference(d).c_str());
    std::fflush(stdout);
  }
  return differences.empty() ? kExitOk : kExitDiffer;
}

VerbRun Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.description(
      "Reads the whole memory of the radio on PATH and compares it with what writing FILE.dat\n"
      "would leave there: one line per field that differs, by area, channel number and field\n"
      "name, the file's value first (see kvx50-cli diff --help for the form). Fields the radio\n"
      "does not hold (spare fields, list numbering, ...) are left out. The read is kept in\n"
      "backups/ like every read.");
  AddPort(app, o->link);
  app.add_option("FILE.dat", o->file, "the data file to compare with")->required();
  app.add_flag("-q,--brief", o->brief, "print nothing; only the exit status tells");
  AddValue(app, "--file-password", o->filePassword, "P",
           "the data file's password, when it has one");
  AddLinkOptions(app, o->link);
  app.footer(
      "Exit status: 0 the radio holds the file's data, 1 it differs, 2 the file or the radio\n"
      "could not be read, or a usage error.");
  return [o] { return Run(*o); };
}

VerbRegistrar reg{Verb{.name = "verify",
                       .summary = "compare a radio with a data file field by field",
                       .declare = Declare,
                       .unknownIsUnexpected = true}};

}  // namespace
}  // namespace kvx::cli
