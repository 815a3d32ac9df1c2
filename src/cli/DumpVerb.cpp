// kvx50-cli dump: a data file as the text of its plan (docs/json-format.md).
#include <cstdio>
#include <memory>
#include <string>

#include "cli/CliCommon.h"
#include "cli/Verb.h"
#include "core/util/SafeFile.h"
#include "core/files/DataFile.h"
#include "plan/PlanJson.h"

namespace kvx::cli {
namespace {

// The command line of dump; singleFile selects DumpSingleFile, which reads one file without its
// companions.
struct Options {
  std::string file;
  std::optional<std::string> filePassword;
  bool singleFile = false;
  std::string home;
};

// All output of dump goes through here; a short write or a failed flush becomes exit 1 with a
// stderr line.
int Print(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    return Fail("dump", "cannot write to standard output");
  return kExitOk;
}

// What the one file holds, its companions unread: the channels of a channel file (every whole
// record as it stands), or the settings of a main file.
int DumpSingleFile(const Options& o) {
  // The file is read whole up to kTextFileLimit, without the Open path, so no channel or test-data
  // file is read with it.
  const FileRead read = ReadRegularFile(o.file, kTextFileLimit);
  if (!read.ok()) return Fail("dump", "file error. " + DescribeFileStatus(read.status));
  const std::string* bytes = &read.bytes;
  PlanContent content;
  // The kind is chosen by the name alone: a name ending in .fre is read as channel records, any
  // other name as a main file.
  if (o.file.ends_with(".fre")) {
    // Only whole records count; example: bytes for 2.5 records give 2 channels, and the tail is
    // ignored.
    std::vector<ChannelRecord> channels(bytes->size() / ChannelRecord::kFileSize);
    for (size_t i = 0; i < channels.size(); ++i) {
      // Each reader sees only its own record's slice, so a record cannot read past its own bytes.
      ByteReader r(
          std::string_view(*bytes).substr(i * ChannelRecord::kFileSize, ChannelRecord::kFileSize));
      channels[i].Read(r);
    }
    // The span points into channels, which lives until Print returns in this same branch.
    content.channels = std::span<const ChannelRecord>(channels);
    return Print(WritePlan(content));
  }
  const auto main = ParseMainFile(*bytes);
  if (!main) return Fail("dump", o.file + ": file error.");
  // A password in the file must match the given one after CleanText; with no --file-password the
  // given one is empty, and "(the one given is wrong)" is added only when one was given.
  if (!main->password.empty() && main->password != CleanText(o.filePassword.value_or("")))
    return Fail("dump", o.file +
                            ": the file is protected by a password; give it with "
                            "--file-password P" +
                            (o.filePassword ? " (the one given is wrong)" : ""));
  // A main file gives only the band code and settings; the plan then has no channels.
  content.bandCode = main->settings.BandCode;
  content.settings = &main->settings;
  return Print(WritePlan(content));
}

int Run(const Options& o) {
  auto ws = std::make_unique<Workspace>();
  FilePrompts prompts("dump", o.file);
  if (!StartFileSession("dump", o.home, *ws, prompts)) return kExitFailure;
  // The single-file path returns here, after the start-up, so its output is built without
  // OpenDataFile.
  if (o.singleFile) return DumpSingleFile(o);
  if (!OpenDataFile("dump", *ws, o.file, o.filePassword)) return kExitFailure;
  // Otherwise FILE.dat opens as Open does and the plan of the whole workspace is printed.
  return Print(WritePlan(PlanOf(*ws)));
}

VerbRun Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.description(
      "Opens FILE.dat as Open does and prints its data as a plan: one JSON document with the\n"
      "band, the channels in list order and every field of the settings (and the test values\n"
      "in factory mode), described in docs/json-format.md. kvx50-cli load makes the data file\n"
      "back from it, unchanged. Equal data print equal texts, so a change of one field changes\n"
      "one line.");
  app.add_option("FILE.dat", o->file, "the data file")->required();
  AddValue(app, "--file-password", o->filePassword, "P",
           "the data file's password, when it has one");
  app.add_flag("--single-file", o->singleFile,
               "print only what FILE itself holds, its companion files unread:\n"
               "the channels of a channel file (*.fre), else the settings of a\n"
               "main file (git's textconv, see docs/json-format.md)");
  AddHome(app, o->home);
  app.footer("Exit status: 0 printed, 1 failed, 2 usage error.");
  return [o] { return Run(*o); };
}

VerbRegistrar reg{Verb{"dump", "print a data file as the JSON text of its plan", Declare,
                       "one data file is required"}};

}  // namespace
}  // namespace kvx::cli
