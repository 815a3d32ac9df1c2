// kvx50-cli ended in the middle of saving what it read (SIGKILL, as a kill or a power cut would
// end it), at each step of the save in turn by the core writer's fault injection
// (KVX50_SAVE_FAULT): until the first file is renamed into place, the data file and channel
// file of the previous save stay as they were and still open together; after it, Open finds
// the new data whole (a save cut between its renames is reported and its data taken).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>

#include "SimProcess.h"
#include "core/files/DataFile.h"
#include "core/files/Workspace.h"
#include "core/util/SafeFile.h"
#include "support/ScriptedPrompts.h"

namespace kvx {
namespace {

using test::BinPath;
using test::ReadFileBytesOf;
using test::WriteFileBytes;

// The temporary files a save left in `folder`.
std::vector<std::string> TempFiles(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().ends_with(".tmp")) found.push_back(e.path().string());
  return found;
}

// A data file of band 3 with a few named channels, written by the core's own writer.
void MakeDataFile(const std::string& home, const std::string& path) {
  auto ws = std::make_unique<Workspace>();
  ws->app.ProgramFolder = home;
  ws->lang.SetProgramFolder(home);
  ResetWorkingData(*ws);
  for (int n : {3, 30, 130}) {
    ChannelRecord c = DefaultChannel(n, ws->app);
    c.Name = "KEEP" + std::to_string(n);
    if (ChannelRecord* existing = ws->channels.Find(n))  // the default data may hold it
      *existing = c;
    else
      ASSERT_TRUE(ws->channels.AppendChannel(c));
  }
  ws->CurrentFileName = path;
  test::ScriptedPrompts prompts;
  prompts.filePasswords.push_back(std::string());
  ASSERT_TRUE(WriteDataFile(*ws, prompts));
}

TEST(InterruptedSave, AKilledReadLeavesThePreviousFilesUntilTheFirstRename) {
  test::TempHome home;
  test::TempDir dir;
  test::SimProcess sim({});
  ASSERT_TRUE(sim.Ok()) << sim.Stderr();

  const std::string keep = dir / "keep.dat", keepChannels = dir / "keep.fre";
  MakeDataFile(home.Path(), keep);
  const auto oldMain = ReadFileBytesOf(keep);
  const auto oldChannels = ReadFileBytesOf(keepChannels);

  // The save of a read writes the channel file and the data file: both temporary files are
  // created (steps 1-2), written and synced (3-6), renamed channel file first (7, 8), and the
  // folder synced (9).
  const int steps = SaveStepCount(2);
  ASSERT_EQ(steps, 9);
  const int firstRename = 7;
  // The temporary files each kill leaves behind.
  const size_t tempsLeft[] = {0, 1, 2, 2, 2, 2, 2, 1, 0};
  for (int step = 1; step <= steps; ++step) {
    SCOPED_TRACE("killed before step " + std::to_string(step));
    WriteFileBytes(keep, oldMain);
    WriteFileBytes(keepChannels, oldChannels);
    for (const auto& t : TempFiles(dir.Path())) std::filesystem::remove(t);

    const test::ProcessResult r = test::RunProgram(
        {"/usr/bin/env", "KVX50_SAVE_FAULT=kill:" + std::to_string(step) + ":keep.dat",
         BinPath("kvx50-cli"), "--home", home.Path(), "read", "--port", sim.Device(), "-o", keep},
        120000);
    ASSERT_FALSE(r.timedOut) << "kvx50-cli hung";
    EXPECT_EQ(r.exitCode, 128 + SIGKILL) << r.err;
    EXPECT_EQ(TempFiles(dir.Path()).size(), tempsLeft[step - 1]);

    auto ws = std::make_unique<Workspace>();
    ws->app.ProgramFolder = home.Path();
    ResetWorkingData(*ws);
    test::ScriptedPrompts prompts;
    prompts.answers.push_back(Answer::Ok);
    ASSERT_TRUE(ReadDataFile(*ws, prompts, keep));
    const ChannelRecord* thirty = ws->channels.Find(30);
    if (step <= firstRename) {
      EXPECT_EQ(ReadFileBytesOf(keep), oldMain);
      EXPECT_EQ(ReadFileBytesOf(keepChannels), oldChannels);
      EXPECT_TRUE(prompts.shown.empty());
      ASSERT_NE(thirty, nullptr);
      EXPECT_EQ(thirty->Name.Clean(), "KEEP30");
    } else {
      // The channel file is the radio's; Open takes the radio's data whole, and says so when
      // the data file was still the old one.
      EXPECT_NE(ReadFileBytesOf(keepChannels), oldChannels);
      EXPECT_EQ(prompts.shown.empty(), step > firstRename + 1);
      EXPECT_TRUE(thirty == nullptr || thirty->Name.Clean() != "KEEP30");
    }
  }

  // Without the fault the read replaces both files with what the radio holds.
  for (const auto& t : TempFiles(dir.Path())) std::filesystem::remove(t);
  const test::ProcessResult done = test::RunProgram(
      {BinPath("kvx50-cli"), "--home", home.Path(), "read", "--port", sim.Device(), "-o", keep},
      120000);
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_NE(ReadFileBytesOf(keep), oldMain);
  EXPECT_NE(ReadFileBytesOf(keepChannels), oldChannels);
  EXPECT_TRUE(TempFiles(dir.Path()).empty());
}

}  // namespace
}  // namespace kvx
