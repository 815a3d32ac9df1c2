// kvx50-cli read: a full read from a radio into a data file (and the raw image on request).
#include <cstdio>
#include <memory>

#include "cli/CliCommon.h"
#include "cli/LinkRunner.h"
#include "cli/Verb.h"
#include "core/files/Backups.h"

namespace kvx::cli {
namespace {

struct Options {
  LinkArgs link;
  std::string out, imageOut;
};

int Run(const Options& o) {
  // The image is written with the data file, all or nothing; one name for both would lose one.
  if (!RefuseOutputOverInput("read", {o.imageOut, o.link.serialLog}, DataFileNames(o.out)) ||
      !RefuseOutputOverInput("read", {o.link.serialLog}, {o.imageOut}))
    return kExitFailure;
  auto ws = std::make_unique<Workspace>();
  CliPrompts prompts("read", o.link.port, o.link.retry);
  if (!StartSession("read", o.link.home, *ws, prompts)) return kExitFailure;
  auto raw = std::make_unique<RadioImage>();
  if (RunTransfer(*ws, prompts, CommMode::Read, o.link, nullptr, raw.get()) !=
      LinkResult::Succeeded)
    return kExitFailure;
  if (const auto backup = BackupAfterRead(*ws, *raw); !backup.ok) Fail("read", BackupNote(backup));

  std::vector<FileContent> image;
  if (!o.imageOut.empty()) {
    const auto bytes = raw->Span();
    image.push_back(
        {o.imageOut, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size())});
  }
  if (!SaveDataFile("read", *ws, o.out, "", image)) return kExitFailure;
  return kExitOk;
}

VerbRun Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.description(
      "Reads the whole memory of the radio on PATH (a device such as /dev/ttyUSB0, or the\n"
      "pseudo-terminal of kvx50-radiosim) and saves the decoded data as a data file with its\n"
      "channel file.");
  AddPort(app, o->link);
  AddValue(app, "-o,--output", o->out, "OUT.dat",
           "the data file to write (with an empty file password)")
      ->required();
  AddValue(app, "--image-out", o->imageOut, "IMAGE.bin",
           "also write the 16384 bytes as read (the calibration block\n"
           "keeps 0xFF: its values go to the test data)");
  AddLinkOptions(app, o->link);
  app.footer("Exit status: 0 read and saved, 1 failed (nothing is written), 2 usage error.");
  return [o] { return Run(*o); };
}

VerbRegistrar reg{Verb{.name = "read",
                       .summary = "read a radio into a data file",
                       .declare = Declare,
                       .unknownIsUnexpected = true}};

}  // namespace
}  // namespace kvx::cli
