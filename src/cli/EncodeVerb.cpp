// kvx50-cli encode: a data file encoded into the 16384-byte radio image, as a write sends it.
#include <memory>

#include "cli/CliCommon.h"
#include "cli/Verb.h"

namespace kvx::cli {
namespace {

// The command line of encode.
struct Options {
  std::string file;
  std::string out;
  std::optional<std::string> filePassword;
  std::string home;
};

// Steps: refusal check, start-up, open, fresh image, pack, write; no image file is written unless
// every step succeeds.
int Run(const Options& o) {
  auto ws = std::make_unique<Workspace>();
  FilePrompts prompts("encode", o.file);
  // IMAGE.bin may not be any name FILE.dat is read from, such as its channel file.
  if (!RefuseOutputOverInput("encode", {o.out}, DataFileNames(o.file))) return kExitFailure;
  if (!StartFileSession("encode", o.home, *ws, prompts)) return kExitFailure;
  if (!OpenDataFile("encode", *ws, o.file, o.filePassword)) return kExitFailure;

  // The image is reset and then prepared by ClearImage before packing, so nothing from the
  // start-up or from opening remains in it.
  ws->image = RadioImage{};
  ClearImage(ws->image);
  // PackAll reports its own failure through the prompts, so only the exit status is returned here.
  if (!PackAll(*ws, &prompts)) return kExitFailure;  // the encoder's message is on stderr
  // The image bytes are viewed as chars for the writer, without a copy.
  const auto bytes = ws->image.Span();
  return WriteOutputFile(
             "encode", o.out,
             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
             ? kExitOk
             : kExitFailure;
}

VerbRun Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.description(
      "Opens FILE.dat as Open does, prepares the radio image from its template, encodes every\n"
      "area into it and writes the 16384 bytes (addresses 0x0000-0x3FFF; 0x0000-0x000F are 0).\n"
      "When an encoder fails, its message is printed and no image is written.");
  app.add_option("FILE.dat", o->file, "the data file")->required();
  AddValue(app, "-o,--output", o->out, "IMAGE.bin", "the image file to write")->required();
  AddValue(app, "--file-password", o->filePassword, "P",
           "the data file's password, when it has one");
  AddHome(app, o->home);
  app.footer("Exit status: 0 written, 1 failed, 2 usage error.");
  return [o] { return Run(*o); };
}

VerbRegistrar reg{
    Verb{"encode", "encode a data file into a radio image", Declare, "one data file is required"}};

}  // namespace
}  // namespace kvx::cli
