// kvx50-cli decode: a 16384-byte radio image decoded into a data file, as a completed read
// decodes it.
#include <memory>

#include "cli/CliCommon.h"
#include "cli/Verb.h"
#include "core/image/PackAll.h"
#include "core/util/SafeFile.h"

namespace kvx::cli {
namespace {

// The command line of decode; band is optional only in type, since --band is declared required and
// a missing band is a usage error before Run.
struct Options {
  std::string image;
  std::optional<int> band;
  std::optional<std::string> type;
  std::string base;
  std::optional<std::string> filePassword;
  std::string out;
  std::string home;
};

// The image is read and its size checked before the start-up, so a wrong file fails without
// touching the program folder.
int Run(const Options& o) {
  // The data file may replace BASE.dat (that is what --base is for), never the image.
  if (!RefuseOutputOverInput("decode", DataFileNames(o.out), {o.image})) return kExitFailure;
  // The read is limited to kImageSize; the exact size is checked just below.
  const FileRead file = ReadRegularFile(o.image, kImageSize);
  if (!file.ok()) return Fail("decode", DescribeFileStatus(file.status));
  const std::string* bytes = &file.bytes;
  // Example: a 16000-byte file fails with "(16000 bytes, 16384 expected)"; only exactly 16384
  // bytes go on.
  if (bytes->size() != kImageSize) {
    return Fail("decode", o.image + ": not a radio image (" + std::to_string(bytes->size()) +
                              " bytes, 16384 expected)");
  }

  auto ws = std::make_unique<Workspace>();
  FilePrompts prompts("decode", o.image);
  if (!StartFileSession("decode", o.home, *ws, prompts)) return kExitFailure;
  // Without --base the workspace keeps the data the start-up prepared; with it, BASE.dat opens as
  // Open does, password included.
  if (!o.base.empty() && !OpenDataFile("decode", *ws, o.base, o.filePassword)) return kExitFailure;

  // The type defaults to KP-510 when --type is absent; *o.band is always set because --band is
  // required.
  AdoptTypeAndBand(*ws, o.type.value_or("KP-510"), *o.band);
  // The checked bytes replace the workspace image, and UnpackAll decodes every area from them,
  // with the file prompts answering its questions.
  std::copy(bytes->begin(), bytes->end(), ws->image.bytes.begin());
  UnpackAll(*ws, &prompts);
  // The result is marked untitled and its saved copy set equal to the working data before it is
  // written as OUT.dat with an empty password.
  ws->Untitled = true;
  CopyWorkingToSaved(*ws);
  if (!SaveDataFile("decode", *ws, o.out)) return kExitFailure;
  return kExitOk;
}

VerbRun Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.description(
      "Decodes a radio image (exactly 16384 bytes) into a data file. It starts from the data\n"
      "start-up prepares, or from BASE.dat opened as Open does, takes the radio type and band as "
      "a\n"
      "completed read does, decodes every area and saves the result with an empty file password,\n"
      "with the channel file OUT.fre (and OUT.ted in factory mode).");
  app.add_option("IMAGE.bin", o->image, "the radio image")->required();
  AddBand(app, o->band, "the band the radio reports (3 is 136-174 MHz, 48 is 400-470 MHz)")
      ->required();
  AddType(app, o->type, "the radio type the radio reports (default KP-510)");
  AddValue(app, "--base", o->base, "BASE.dat",
           "start from this data file instead of the start-up data");
  AddValue(app, "--file-password", o->filePassword, "P",
           "the password of BASE.dat, when it has one");
  AddValue(app, "-o,--output", o->out, "OUT.dat", "the data file to write")->required();
  AddHome(app, o->home);
  app.footer("Exit status: 0 written, 1 failed, 2 usage error.");
  return [o] { return Run(*o); };
}

VerbRegistrar reg{
    Verb{"decode", "decode a radio image into a data file", Declare, "one image file is required"}};

}  // namespace
}  // namespace kvx::cli
