// kvx50-cli write: a data file written to a radio.
#include <cstdio>
#include <memory>

#include "cli/CheckReport.h"
#include "cli/CliCommon.h"
#include "cli/LinkRunner.h"
#include "cli/Verb.h"
#include "core/files/Backups.h"

namespace kvx::cli {
namespace {

struct Options {
  LinkArgs link;
  std::optional<std::string> filePassword;
  std::string imageOut;
  std::string file;
  bool force = false;
};

// The data check before anything is sent: every finding goes to stderr; errors stop the write
// unless --force, and values the radio's memory cannot hold stop it always.
bool CheckBeforeWrite(const Workspace& ws, const Options& o) {
  const CheckResult result = CheckData(ws);
  for (const Finding& f : result.findings)
    if (f.severity != Severity::Hint)
      std::fprintf(stderr, "kvx50-cli write: %s: %s\n", o.file.c_str(), FindingLine(f).c_str());
  if (result.errors == 0) return true;
  const std::string count =
      std::to_string(result.errors) + (result.errors == 1 ? " error" : " errors");
  if (result.EncodeFails()) {
    Fail("write", o.file + ": " + count +
                      "; nothing was written: the radio's memory cannot hold these values, not "
                      "even with --force");
    return false;
  }
  if (!o.force) {
    Fail("write", o.file + ": " + count + "; nothing was written (--force writes anyway)");
    return false;
  }
  Fail("write", o.file + ": " + count + "; written anyway (--force)");
  return true;
}

int Run(const Options& o) {
  if (!RefuseOutputOverInput("write", {o.imageOut, o.link.serialLog}, DataFileNames(o.file)) ||
      !RefuseOutputOverInput("write", {o.link.serialLog}, {o.imageOut}))
    return kExitFailure;
  auto ws = std::make_unique<Workspace>();
  CliPrompts prompts("write", o.link.port, o.link.retry);
  if (!StartSession("write", o.link.home, *ws, prompts)) return kExitFailure;
  if (!OpenDataFile("write", *ws, o.file, o.filePassword)) return kExitFailure;
  if (!CheckBeforeWrite(*ws, o)) return kExitFailure;
  if (const auto backup = BackupBeforeWrite(*ws); !backup.ok) Fail("write", BackupNote(backup));
  if (RunTransfer(*ws, prompts, CommMode::Write, o.link) != LinkResult::Succeeded)
    return kExitFailure;
  if (!o.imageOut.empty() && !WriteBinaryFile("write", o.imageOut, ws->image.Span()))
    return kExitFailure;
  return kExitOk;
}

VerbRun Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.description(
      "Opens the data file as Open does, checks it (see kvx50-cli check --help), encodes it and\n"
      "writes it to the radio on PATH. Errors and warnings of the check go to stderr; errors\n"
      "stop the write unless --force. The radio's information area (0x0000-0x00FF) and\n"
      "calibration block are never written.");
  AddPort(app, o->link);
  AddValue(app, "--file-password", o->filePassword, "P",
           "the data file's password, when it has one");
  AddValue(app, "--image-out", o->imageOut, "IMAGE.bin",
           "also write the 16384-byte image that was encoded and sent");
  app.add_flag("--force", o->force,
               "write although the check found errors (not those the radio's memory cannot "
               "hold)");
  AddLinkOptions(app, o->link);
  app.add_option("FILE.dat", o->file, "the data file to write to the radio")->required();
  app.footer("Exit status: 0 written, 1 failed, 2 usage error.");
  return [o] { return Run(*o); };
}

VerbRegistrar reg{Verb{.name = "write",
                       .summary = "write a data file to a radio",
                       .declare = Declare,
                       .unknownIsUnexpected = true}};

}  // namespace
}  // namespace kvx::cli
