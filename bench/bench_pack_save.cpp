// Encoding and decoding a full data set (PackAll, UnpackAll) and saving and opening it as data
// files. Prints the median and the fastest time of each; no assertions.
//
// Usage: bench_pack_save [ROUNDS]   (default 2000; Save and Open use ROUNDS / 10)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_data_set.h"
#include "core/files/DataFile.h"
#include "core/files/PasswordBlock.h"
#include "core/files/Workspace.h"
#include "core/image/PackAll.h"

namespace kvx {
namespace {

// Every message is dropped; file dialogs and passwords answer with what they were given.
class QuietPrompts : public Prompts {
 public:
  Answer Message(std::string_view, Icon, Buttons buttons, std::string_view) override {
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
  }
  std::optional<std::string> OpenFileName(std::string_view, std::string_view,
                                          std::string_view initial) override {
    return std::string(initial);
  }
  std::optional<std::string> SaveFileName(std::string_view, std::string_view,
                                          std::string_view initial) override {
    return std::string(initial);
  }
  std::optional<std::string> FilePassword(std::string_view, std::string_view current) override {
    return std::string(current);
  }
  std::optional<std::string> ProgramPassword(std::string_view) override { return std::nullopt; }
};

}  // namespace
}  // namespace kvx

int main(int argc, char** argv) {
  using namespace kvx;
  const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
  const int fileRounds = std::max(10, rounds / 10);

  Workspace ws;
  ws.app.ProgramFolder = KVX50_BIN_DIR;
  ResetWorkingData(ws);
  FillFullDataSet(ws);
  QuietPrompts prompts;

  bool packOk = true;
  Print("ClearImage + PackAll (204 channels, all areas)", rounds, Measure(rounds, [&] {
          ClearImage(ws.image);
          packOk = PackAll(ws, &prompts) && packOk;
        }));
  if (!packOk) std::printf("  (PackAll reported a failure)\n");

  const RadioImage packed = ws.image;
  Workspace decoded;
  decoded.app = ws.app;
  Print("UnpackAll", rounds, Measure(rounds, [&] {
          decoded.image = packed;
          UnpackAll(decoded, &prompts);
        }));
  std::printf("  decoded channels: %d\n", static_cast<int>(decoded.channels.ChannelCount));

  // The bytes of a save without the file system: what Save costs besides writing and fsync.
  Print("serialise main and channel file (no I/O)", rounds, Measure(rounds, [&] {
          std::string main, fre;
          ByteWriter wm(main), wf(fre);
          ws.settings.Write(wm);
          for (const auto& c : ws.channels.Used()) c.Write(wf);
        }));

  std::string folder = (std::filesystem::temp_directory_path() / "kvx50-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  // The same files written and renamed without fsync: the part of Save that is ours.
  Print("write temp files + rename, no fsync", fileRounds, Measure(fileRounds, [&] {
          std::string main, fre;
          ByteWriter wm(main), wf(fre);
          const PasswordBlock block = MakePasswordBlock("");
          wm.Raw(block.data(), block.size());
          ws.settings.Write(wm);
          for (const auto& c : ws.channels.Used()) c.Write(wf);
          for (const auto* f : {&main, &fre}) {
            const std::string path = folder + (f == &main ? "/plain.dat" : "/plain.fre");
            std::ofstream(path + ".tmp", std::ios::binary)
                .write(f->data(), static_cast<long>(f->size()));
            std::filesystem::rename(path + ".tmp", path);
          }
        }));
  ws.CurrentFileName = folder + "/full.dat";
  ws.Untitled = false;
  bool saved = true;
  Print("Save (temp files, fsync, rename)", fileRounds,
        Measure(fileRounds, [&] { saved = WriteDataFile(ws, prompts) && saved; }));
  bool opened = true;
  Workspace reader;
  reader.app = ws.app;
  Print("Open (main and channel file)", fileRounds, Measure(fileRounds, [&] {
          opened = ReadDataFile(reader, prompts, ws.CurrentFileName) && opened;
        }));
  std::printf("  save %s, open %s, %d channels read back\n", saved ? "ok" : "FAILED",
              opened ? "ok" : "FAILED", static_cast<int>(reader.channels.ChannelCount));
  std::printf("  files written in %s\n", folder.c_str());
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return 0;
}
