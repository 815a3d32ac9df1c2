#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "core/app/BandTable.h"
#include "core/files/DataFile.h"
#include "core/files/PasswordBlock.h"
#include "core/files/Workspace.h"
#include "support/ScriptedPrompts.h"
#include "test_files_support.h"

namespace kvx {
namespace {

using test::MemoryChannel;
using test::ScratchFolder;
using test::ScriptedPrompts;

class WorkspaceFiles : public ::testing::Test {
 protected:
  void SetUp() override { test::PrepareWorkspace(ws, folder.Path()); }

  // Makes the data modified and distinct: a few channels, a DTMF code, a book entry.
  void Edit(Workspace& w) {
    w.channels.AppendChannel(MemoryChannel(1));
    w.channels.AppendChannel(MemoryChannel(17, "015012500"));
    w.settings.Dtmf.Codes[3].Text = "123E";
    w.settings.Dtmf.Codes[3].Length = 4;
    SetBookText(w.settings.Book.entries[0].CallId, "12345");
    w.settings.Alert.AlarmTime = 30;
  }

  // Save As `name` with the given password answer.
  bool SaveAsFile(Workspace& w, const std::string& name, std::optional<std::string> pw = "") {
    ScriptedPrompts p;
    p.saveNames.push_back(name);
    p.filePasswords.push_back(pw);
    return SaveAs(w, p);
  }

  ScratchFolder folder;
  Workspace ws;
};

TEST_F(WorkspaceFiles, SaveThenOpenGivesTheSameDataAndTheFileBand) {
  Edit(ws);
  SetBandText(ws.app, BandTextOfCode(5));
  ASSERT_TRUE(SaveAsFile(ws, folder / "a.dat"));
  EXPECT_FALSE(ws.Untitled);
  EXPECT_FALSE(IsModified(ws));
  EXPECT_EQ(test::FileBytes(folder / "a.dat").size(), kMainFileSize);
  EXPECT_EQ(test::FileBytes(folder / "a.fre").size(), 4u * ChannelRecord::kFileSize);

  Workspace other;
  test::PrepareWorkspace(other, folder.Path());
  ASSERT_EQ(other.app.BandCode, 3);
  ScriptedPrompts p;
  ASSERT_TRUE(ReadDataFile(other, p, folder / "a.dat"));
  EXPECT_TRUE(p.shown.empty());
  EXPECT_EQ(other.settings, ws.settings);
  EXPECT_EQ(other.channels.ChannelCount, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(other.channels.Slots[i], ws.channels.Slots[i]);
  EXPECT_EQ(other.app.BandCode, 5);
  EXPECT_EQ(other.app.BandText, BandTextOfCode(5));
  EXPECT_DOUBLE_EQ(other.app.TxHigh, 147.9975);
  EXPECT_EQ(other.CurrentFileName, folder / "a.dat");
  EXPECT_FALSE(other.Untitled);
  EXPECT_FALSE(IsModified(other));
}

TEST_F(WorkspaceFiles, ProtectedFileAsksUntilTheRightPasswordOrCancel) {
  Edit(ws);
  ASSERT_TRUE(SaveAsFile(ws, folder / "p.dat", "ab12"));  // CleanText only: the dialog filters
  EXPECT_EQ(ws.CurrentFilePassword, "ab12");

  Workspace other;
  test::PrepareWorkspace(other, folder.Path());
  {
    ScriptedPrompts p;
    p.filePasswords = {"WRONG", std::nullopt};
    EXPECT_FALSE(ReadDataFile(other, p, folder / "p.dat"));
    EXPECT_EQ(p.passwordCaptions.size(), 2u);
    EXPECT_TRUE(p.Saw(other.lang.BuiltIn().FilePasswordError));
    EXPECT_EQ(other.CurrentFileName, "new.dat");  // nothing loaded
    EXPECT_EQ(other.channels.ChannelCount, 2);
    EXPECT_EQ(other.CurrentFilePassword, "WRONG");  // the last entry confirmed with OK
  }
  {
    ScriptedPrompts p;
    p.filePasswords = {"ab12"};
    EXPECT_TRUE(ReadDataFile(other, p, folder / "p.dat"));
    EXPECT_EQ(other.channels.ChannelCount, 4);
  }
  {
    // Once the password is current, the same file opens without a question.
    ScriptedPrompts p;
    EXPECT_TRUE(ReadDataFile(other, p, folder / "p.dat"));
    EXPECT_TRUE(p.passwordCaptions.empty());
  }
}

TEST_F(WorkspaceFiles, UnprotectedFileOpensWithoutQuestionWhateverThePassword) {
  ASSERT_TRUE(SaveAsFile(ws, folder / "u.dat", ""));
  Workspace other;
  test::PrepareWorkspace(other, folder.Path());
  other.CurrentFilePassword = "SECRET";
  ScriptedPrompts p;
  EXPECT_TRUE(ReadDataFile(other, p, folder / "u.dat"));
  EXPECT_TRUE(p.passwordCaptions.empty());
}

TEST_F(WorkspaceFiles, CancelledPasswordDialogKeepsThePreviousPassword) {
  ASSERT_TRUE(SaveAsFile(ws, folder / "k.dat", "KEEP1"));
  ScriptedPrompts p;
  p.answers = {Answer::Ok};  // overwrite question
  p.filePasswords = {std::nullopt};
  ASSERT_TRUE(Save(ws, p));
  PasswordBlock block{};
  const std::string bytes = test::FileBytes(folder / "k.dat");
  std::copy_n(bytes.begin(), 16, block.begin());
  EXPECT_EQ(DecodePasswordBlock(block), "KEEP1");
}

TEST_F(WorkspaceFiles, BlocklessFileIsReadFromOffsetZero) {
  Edit(ws);
  ws.settings.BandCode = 4;
  ws.settings.ChannelCount = static_cast<int16_t>(ws.channels.ChannelCount);
  std::string bytes;
  ByteWriter w(bytes);
  ws.settings.Write(w);
  std::string fre;
  ByteWriter wf(fre);
  for (const auto& c : ws.channels.Used()) c.Write(wf);
  ASSERT_TRUE(WriteFileSafely(folder / "b.dat", bytes));
  ASSERT_TRUE(WriteFileSafely(folder / "b.fre", fre));

  Workspace other;
  test::PrepareWorkspace(other, folder.Path());
  ScriptedPrompts p;
  ASSERT_TRUE(ReadDataFile(other, p, folder / "b.dat"));
  EXPECT_TRUE(p.passwordCaptions.empty());
  EXPECT_EQ(other.app.BandCode, 4);
  EXPECT_EQ(other.settings.Dtmf, ws.settings.Dtmf);
  EXPECT_EQ(other.channels.ChannelCount, 4);
}

TEST_F(WorkspaceFiles, UnreadableMainFileShowsFileErrorWithTheCauseAndChangesNothing) {
  namespace fs = std::filesystem;
  Edit(ws);
  ASSERT_TRUE(SaveAsFile(ws, folder / "good.dat"));
  ws.settings.Alert.AlarmTime = 99;  // modified, unsaved
  const SettingsRecord working = ws.settings;
  const SavedCopy saved = ws.saved;
  const std::string good = test::FileBytes(folder / "good.dat");
  fs::create_directory(folder / "dir.dat");
  ::mkfifo((folder / "fifo.dat").c_str(), 0644);
  fs::create_symlink("/dev/zero", folder / "zero.dat");
  ASSERT_TRUE(WriteFileSafely(folder / "short.dat", std::string(100, 'x')));
  ASSERT_TRUE(WriteFileSafely(folder / "shortblock.dat", good.substr(0, 9120)));
  ASSERT_TRUE(WriteFileSafely(folder / "long.dat", good + "x"));
  // A data file of the right size whose band code no radio has: some other file.
  std::string foreign = good;
  foreign[16] = 0x7F;
  ASSERT_TRUE(WriteFileSafely(folder / "foreign.dat", foreign));
  {
    const int fd = ::open((folder / "huge.dat").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(::ftruncate(fd, 1ll << 30), 0);  // sparse: refused by its size, never read
    ::close(fd);
  }

  const struct {
    const char* name;
    const char* cause;
  } cases[] = {
      {"missing.dat", "does not exist"},
      {"dir.dat", "is not a regular file (a folder)"},
      {"fifo.dat", "is not a regular file (a FIFO)"},
      {"zero.dat", "is not a regular file (a device)"},
      {"short.dat", "is too short: 100 bytes, 9117 needed"},
      {"shortblock.dat", "is too short: 9120 bytes, 9133 needed"},
      {"long.dat", "is too large: 9134 bytes, at most 9133"},
      {"huge.dat", "is too large: 1073741824 bytes, at most 9133"},
      {"foreign.dat", "is not a file of this kind"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompts p;
    EXPECT_FALSE(ReadDataFile(ws, p, folder / c.name));
    ASSERT_EQ(p.shown.size(), 1u);
    // The system's text, then the file and the cause.
    EXPECT_EQ(p.shown[0].text, std::string(ws.lang.BuiltIn().FileError) + "\r\n" +
                                   (folder / c.name) + ": " + c.cause);
    EXPECT_EQ(ws.settings, working);
    EXPECT_EQ(ws.saved.settings, saved.settings);
    EXPECT_EQ(ws.CurrentFileName, folder / "good.dat");
    EXPECT_TRUE(IsModified(ws));
  }
}

TEST_F(WorkspaceFiles, OddChannelFileIsReadAsFarAsItGoesWithoutHanging) {
  namespace fs = std::filesystem;
  Edit(ws);
  ASSERT_TRUE(SaveAsFile(ws, folder / "odd.dat"));
  const std::string fre = test::FileBytes(folder / "odd.fre");
  struct Case {
    const char* name;
    std::function<void()> make;
    int channels;      // read back
    const char* note;  // in the message, or "" for none
  };
  const Case cases[] = {
      {"FIFO",
       [&] {
         fs::remove(folder / "odd.fre");
         ::mkfifo((folder / "odd.fre").c_str(), 0644);
       },
       2, "is not a regular file (a FIFO)"},
      {"/dev/zero",
       [&] {
         fs::remove(folder / "odd.fre");
         fs::create_symlink("/dev/zero", folder / "odd.fre");
       },
       2, "is not a regular file (a device)"},
      // Longer than its count: only the records counted are read.
      {"longer",
       [&] {
         fs::remove(folder / "odd.fre");
         ASSERT_TRUE(WriteFileSafely(folder / "odd.fre", fre + std::string(1 << 20, 'x')));
       },
       4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    Workspace other;
    test::PrepareWorkspace(other, folder.Path());
    ScriptedPrompts p;
    ASSERT_TRUE(ReadDataFile(other, p, folder / "odd.dat"));
    EXPECT_EQ(other.channels.ChannelCount, c.channels);
    if (*c.note) {
      EXPECT_TRUE(p.Saw(c.note));
      EXPECT_TRUE(p.Saw("channels could not be read"));
    } else {
      EXPECT_TRUE(p.shown.empty());
    }
  }
}

TEST_F(WorkspaceFiles, FailedSaveKeepsOldFilesAndTheDataModified) {
  Edit(ws);
  ASSERT_TRUE(SaveAsFile(ws, folder / "keep.dat"));
  const std::string oldMain = test::FileBytes(folder / "keep.dat");
  const std::string oldFre = test::FileBytes(folder / "keep.fre");
  ws.channels.AppendChannel(MemoryChannel(50));
  ASSERT_TRUE(IsModified(ws));

  // A folder that refuses new files: read-only for an ordinary user; for root, which may write
  // anyway, the channel file's name is taken by a folder so that the second file fails.
  const bool root = ::geteuid() == 0;
  if (root) {
    std::filesystem::remove(folder / "keep.fre");
    std::filesystem::create_directory(folder / "keep.fre");
  } else {
    std::filesystem::permissions(
        folder.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  }
  ScriptedPrompts p;
  p.answers = {Answer::Ok};
  EXPECT_FALSE(Save(ws, p));
  EXPECT_TRUE(p.Saw(ws.lang.BuiltIn().FileError));
  EXPECT_TRUE(IsModified(ws));
  EXPECT_FALSE(ws.Untitled);
  EXPECT_EQ(test::FileBytes(folder / "keep.dat"), oldMain);
  if (!root) {
    EXPECT_EQ(test::FileBytes(folder / "keep.fre"), oldFre);
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
  }
  // No temporary files are left behind.
  for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(WorkspaceFiles, FailedSaveAsKeepsTheFileNameAndUntitled) {
  ScriptedPrompts p;
  p.saveNames.push_back("/proc/kvx50-no-such-folder/x.dat");
  EXPECT_FALSE(SaveAs(ws, p));
  EXPECT_TRUE(p.Saw(ws.lang.BuiltIn().FileError));
  EXPECT_EQ(ws.CurrentFileName, "new.dat");
  EXPECT_TRUE(ws.Untitled);
}

bool SameChannels(const ChannelList& a, const ChannelList& b) {
  return a.Count() == b.Count() && std::equal(a.Used().begin(), a.Used().end(), b.Used().begin());
}

// Two versions of the data saved under one name; a child saves the second over the first and
// is killed (by the file layer's hook, no timing) before each step of the save in turn. Open
// then finds the whole old pair, the whole new pair, or a save it reports and repairs: it opens
// the new data whole, and a save makes the files whole again.
TEST_F(WorkspaceFiles, SaveKilledAtEveryStepLeavesAPairOpenTakesWhole) {
  for (bool factory : {false, true}) {
    SCOPED_TRACE(factory ? "factory mode" : "ordinary");
    const std::string name = folder / (factory ? "kill-f.dat" : "kill.dat");
    auto wsA = std::make_unique<Workspace>();
    test::PrepareWorkspace(*wsA, folder.Path());
    wsA->app.FactoryMode = factory;
    Edit(*wsA);
    auto wsB = std::make_unique<Workspace>(*wsA);
    wsB->channels.AppendChannel(MemoryChannel(99));
    wsB->settings.Dtmf.OwnId = "987";
    wsB->testValues[5] = 77;
    ASSERT_TRUE(SaveAsFile(*wsB, name));
    const std::string mainB = test::FileBytes(name);
    auto saveA = [&] { ASSERT_TRUE(SaveAsFile(*std::make_unique<Workspace>(*wsA), name)); };

    saveA();
    const int steps = test::CountFileSteps(
        [&] { ASSERT_TRUE(SaveAsFile(*std::make_unique<Workspace>(*wsB), name)); });

    int reported = 0;
    for (int killAt = 0; killAt <= steps; ++killAt) {
      SCOPED_TRACE("killed before step " + std::to_string(killAt));
      saveA();
      test::RunKilledAtStep(killAt, [&] {
        ScriptedPrompts p;
        p.answers = {Answer::Ok};
        Save(*wsB, p);
      });

      auto opened = std::make_unique<Workspace>();
      test::PrepareWorkspace(*opened, folder.Path());
      opened->app.FactoryMode = factory;
      ScriptedPrompts p;
      ASSERT_TRUE(ReadDataFile(*opened, p, name));
      const bool isA = !IsModified(*opened) && SameChannels(opened->channels, wsA->channels) &&
                       opened->testValues == (factory ? wsA->testValues : opened->testValues);
      const bool isB = SameChannels(opened->channels, wsB->channels) &&
                       opened->settings.Dtmf.OwnId.Clean() == "987" &&
                       (!factory || opened->testValues == wsB->testValues);
      EXPECT_TRUE(isA || isB);
      if (p.Saw("do not belong together")) {
        ++reported;
        EXPECT_TRUE(isB);
        EXPECT_TRUE(IsModified(*opened));  // not on the disk as a pair yet
        ScriptedPrompts q;
        q.answers = {Answer::Ok};
        ASSERT_TRUE(Save(*opened, q));
        EXPECT_EQ(test::FileBytes(name), mainB);
      } else {
        EXPECT_TRUE(p.shown.empty());
      }
      // Whatever was left beside the files, a save removes it.
      saveA();
      for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_EQ(e.path().filename().string().front(), 'k') << e.path();
    }
    // The kills between the renames (one per companion) are the saves Open reports.
    EXPECT_EQ(reported, factory ? 2 : 1);
  }
}

// Two programs save one name at once. The first stops between its renames until the second has
// saved (or, as the lock makes it, has waited long enough); then it goes on. Without the lock the
// second's whole save would land between the first's renames: one's data file, the other's
// channel file, both saves successful.
TEST_F(WorkspaceFiles, TwoProgramsSavingOneNameLeaveOneWholePair) {
  Edit(ws);
  auto wsB = std::make_unique<Workspace>(ws);
  for (int n = 20; n < 60; ++n) wsB->channels.AppendChannel(MemoryChannel(n));
  ASSERT_TRUE(SaveAsFile(ws, folder / "both.dat"));
  const std::string mainA = test::FileBytes(folder / "both.dat");
  const std::string freA = test::FileBytes(folder / "both.fre");
  ASSERT_TRUE(SaveAsFile(*wsB, folder / "both.dat"));
  const std::string mainB = test::FileBytes(folder / "both.dat");
  const std::string freB = test::FileBytes(folder / "both.fre");
  ASSERT_TRUE(SaveAsFile(ws, folder / "both.dat"));

  int paused[2], done[2];
  ASSERT_EQ(::pipe(paused), 0);
  ASSERT_EQ(::pipe(done), 0);
  auto waitFor = [](int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) == 1) {
      char c;
      return ::read(fd, &c, 1) == 1;
    }
    return false;
  };
  auto saveIn = [&](Workspace& w, std::function<void()> hookAtMainRename) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    SetFileStepHook([&](FileStep step, const std::string& target) {
      if (step == FileStep::Rename && target.ends_with(".dat")) hookAtMainRename();
      return 0;
    });
    ScriptedPrompts p;
    p.answers = {Answer::Ok};
    ::_exit(Save(w, p) ? 0 : 1);
  };
  const pid_t first = saveIn(*wsB, [&] {
    [[maybe_unused]] ssize_t n = ::write(paused[1], "p", 1);
    waitFor(done[0], 500);  // the other save, if it can run now
  });
  ASSERT_GE(first, 0);
  ASSERT_TRUE(waitFor(paused[0], 30000));
  const pid_t second = saveIn(ws, [] {});
  ASSERT_GE(second, 0);
  int status = 0;
  ::waitpid(second, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  [[maybe_unused]] ssize_t n = ::write(done[1], "d", 1);
  ::waitpid(first, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {paused[0], paused[1], done[0], done[1]}) ::close(fd);

  const std::string main = test::FileBytes(folder / "both.dat");
  const std::string fre = test::FileBytes(folder / "both.fre");
  EXPECT_TRUE((main == mainA && fre == freA) || (main == mainB && fre == freB))
      << "one program's data file with the other's channel file";
}

// The companions of a name are that name with its extension replaced (or added), in its own
// folder; files paired by the older rule (the last characters replaced) are still read.
TEST_F(WorkspaceFiles, CompanionNamesStayInTheFolderAndOlderPairsAreStillRead) {
  namespace fs = std::filesystem;
  const struct {
    const char* main;
    const char* channels;
    const char* testData;
  } names[] = {
      {"abc.dat", "abc.fre", "abc.ted"},
      {"out/sub/ab", "out/sub/ab.fre", "out/sub/ab.ted"},
      {"out/sub/c", "out/sub/c.fre", "out/sub/c.ted"},
      {"x.data", "x.fre", "x.ted"},
      {"a.b/c", "a.b/c.fre", "a.b/c.ted"},
      {"d/.hidden", "d/.hidden.fre", "d/.hidden.ted"},
      {"x.DAT", "x.fre", "x.ted"},
  };
  for (const auto& n : names) {
    EXPECT_EQ(ChannelFilePath(n.main), n.channels);
    EXPECT_EQ(TestDataPathFor(n.main), n.testData);
  }

  // A save in factory mode as out/sub/c writes its three files there and nothing beside "sub".
  ws.app.FactoryMode = true;
  Edit(ws);
  fs::create_directories(folder / "out/sub");
  ASSERT_TRUE(SaveAsFile(ws, folder / "out/sub/c"));
  std::vector<std::string> made;
  for (const auto& e : fs::recursive_directory_iterator(folder / "out"))
    made.push_back(e.path().lexically_relative(folder.Path()).string());
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made,
            (std::vector<std::string>{"out/sub", "out/sub/c", "out/sub/c.fre", "out/sub/c.ted"}));

  // x.data with the channel and test-data files of the older rule: x.dfre and x.ted.
  fs::copy_file(folder / "out/sub/c", folder / "x.data");
  fs::copy_file(folder / "out/sub/c.fre", folder / "x.dfre");
  Workspace other;
  other.app.FactoryMode = true;
  test::PrepareWorkspace(other, folder.Path());
  ScriptedPrompts p;
  ASSERT_TRUE(ReadDataFile(other, p, folder / "x.data"));
  EXPECT_TRUE(p.shown.empty());
  EXPECT_EQ(other.channels.ChannelCount, ws.channels.ChannelCount);
}

TEST_F(WorkspaceFiles, SaveKeepsPermissionsAndRefusesClashingNames) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(SaveAsFile(ws, folder / "m.dat"));
  fs::permissions(folder / "m.dat", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(SaveAsFile(ws, folder / "m.dat"));
  EXPECT_EQ(fs::status(folder / "m.dat").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // A main file named like its own channel file would be overwritten by it.
  ScriptedPrompts p;
  p.saveNames.push_back(folder / "m.fre");
  EXPECT_FALSE(SaveAs(ws, p));
  EXPECT_TRUE(p.Saw(ws.lang.BuiltIn().FileError));
  EXPECT_TRUE(p.Saw("is also another file of this command"));
  EXPECT_EQ(test::FileBytes(folder / "m.fre").size(), 2 * ChannelRecord::kFileSize);
}

TEST_F(WorkspaceFiles, ShorterSaveLeavesNoStaleBytes) {
  for (int n = 1; n <= 10; ++n) ws.channels.AppendChannel(MemoryChannel(n));
  ASSERT_TRUE(SaveAsFile(ws, folder / "s.dat"));
  EXPECT_EQ(test::FileBytes(folder / "s.fre").size(), 12 * ChannelRecord::kFileSize);
  for (int n = 1; n <= 10; ++n) ws.channels.DeleteChannel(n);
  ASSERT_TRUE(SaveAsFile(ws, folder / "s.dat"));
  EXPECT_EQ(test::FileBytes(folder / "s.fre").size(), 2 * ChannelRecord::kFileSize);

  // An empty list writes an empty channel file and reads back empty, without a message.
  ws.channels.ChannelCount = 0;
  ASSERT_TRUE(SaveAsFile(ws, folder / "s.dat"));
  EXPECT_TRUE(std::filesystem::exists(folder / "s.fre"));
  EXPECT_EQ(test::FileBytes(folder / "s.fre").size(), 0u);
  Workspace other;
  test::PrepareWorkspace(other, folder.Path());
  ScriptedPrompts p;
  ASSERT_TRUE(ReadDataFile(other, p, folder / "s.dat"));
  EXPECT_EQ(other.channels.ChannelCount, 0);
  EXPECT_TRUE(p.shown.empty());
}

TEST_F(WorkspaceFiles, ShortChannelFileIsReadAndTheLossReported) {
  // Count 6: CALL, VFO and channels 1 to 4; the file keeps only the first three records.
  ws.channels.ChannelCount = 0;
  for (int n : {1, 2, 203, 3, 4, 204}) {
    ChannelRecord c = n > 200 ? DefaultChannel(n, ws.app) : MemoryChannel(n);
    ws.channels.AppendChannel(c);
  }
  ASSERT_TRUE(SaveAsFile(ws, folder / "c.dat"));
  std::filesystem::resize_file(folder / "c.fre", 3 * ChannelRecord::kFileSize + 50);

  Workspace other;
  test::PrepareWorkspace(other, folder.Path());
  ScriptedPrompts p;
  ASSERT_TRUE(ReadDataFile(other, p, folder / "c.dat"));
  ASSERT_EQ(p.shown.size(), 1u);
  EXPECT_NE(p.shown[0].text.find("3 channels"), std::string::npos) << p.shown[0].text;
  EXPECT_NE(p.shown[0].text.find("c.fre"), std::string::npos);
  // The records read, then VFO, which was among the lost ones.
  ASSERT_EQ(other.channels.ChannelCount, 4);
  EXPECT_EQ(other.channels.Slots[0].Number, 1);
  EXPECT_EQ(other.channels.Slots[2].Number, 203);
  EXPECT_EQ(other.channels.Slots[3], DefaultChannel(204, other.app));

  // A missing channel file: every record is lost.
  std::filesystem::remove(folder / "c.fre");
  ScriptedPrompts q;
  ASSERT_TRUE(ReadDataFile(other, q, folder / "c.dat"));
  EXPECT_TRUE(q.Saw("6 channels"));
}

TEST_F(WorkspaceFiles, FactoryModeCarriesTheTestDataFile) {
  ws.app.FactoryMode = true;
  ws.testValues[3] = -2;
  ws.testValues[31] = 0x1234;
  ASSERT_TRUE(SaveAsFile(ws, folder / "f.dat"));
  const std::string ted = test::FileBytes(folder / "f.ted");
  ASSERT_EQ(ted.size(), 64u);
  EXPECT_EQ(static_cast<uint8_t>(ted[6]), 0xFE);
  EXPECT_EQ(static_cast<uint8_t>(ted[63]), 0x12);

  Workspace other;
  other.app.FactoryMode = true;
  test::PrepareWorkspace(other, folder.Path());
  ScriptedPrompts p;
  ASSERT_TRUE(ReadDataFile(other, p, folder / "f.dat"));
  EXPECT_EQ(other.testValues, ws.testValues);
  other.testValues[0] = 1;
  EXPECT_TRUE(IsModified(other));

  // Outside factory mode no test-data file is written.
  ws.app.FactoryMode = false;
  ASSERT_TRUE(SaveAsFile(ws, folder / "g.dat"));
  EXPECT_FALSE(std::filesystem::exists(folder / "g.ted"));
}

TEST_F(WorkspaceFiles, SaveAsksForANameOnlyWhenUntitledAndOverwriteOtherwise) {
  ScriptedPrompts p;
  p.saveNames.push_back(folder / "t.dat");
  ASSERT_TRUE(Save(ws, p));
  EXPECT_TRUE(p.shown.empty());  // no overwrite question for a new name
  EXPECT_EQ(p.passwordCaptions, std::vector<std::string>{"File Password Set"});

  ScriptedPrompts q;
  q.answers = {Answer::Cancel};
  EXPECT_FALSE(Save(ws, q));
  ASSERT_EQ(q.shown.size(), 1u);
  EXPECT_EQ(q.shown[0].text, "\"t.dat\"file will be Overwrite,Continue?");
  EXPECT_EQ(q.shown[0].buttons, Buttons::OkCancel);
  EXPECT_TRUE(q.passwordCaptions.empty());
}

TEST_F(WorkspaceFiles, NewAndOpenQuestions) {
  Edit(ws);
  {
    // Cancel on New's save question goes on; Cancel on "All data will be cleared" stops.
    ScriptedPrompts p;
    p.answers = {Answer::Cancel, Answer::Cancel};
    EXPECT_FALSE(New(ws, p));
    ASSERT_EQ(p.shown.size(), 2u);
    EXPECT_EQ(p.shown[0].buttons, Buttons::YesNoCancel);
    EXPECT_EQ(p.shown[1].text, ws.lang.BuiltIn().AllDataCleared);
    EXPECT_TRUE(IsModified(ws));
  }
  {
    // Cancel on Open's save question stops Open before the file dialog.
    ScriptedPrompts p;
    p.answers = {Answer::Cancel};
    p.openNames.push_back(folder / "never.dat");
    EXPECT_FALSE(Open(ws, p));
    EXPECT_EQ(p.openNames.size(), 1u);
    EXPECT_EQ(p.shown[0].text, ws.lang.BuiltIn().SaveModifiedConfirm);
  }
  {
    // The initialisation command skips the clearing question.
    ws.app.InitInProgress = true;
    ScriptedPrompts p;
    p.answers = {Answer::No};
    EXPECT_TRUE(New(ws, p));
    EXPECT_EQ(p.shown.size(), 1u);
    EXPECT_FALSE(IsModified(ws));
    EXPECT_EQ(ws.channels.ChannelCount, 2);
    EXPECT_TRUE(ws.Untitled);
    ws.app.InitInProgress = false;
  }
  {
    // Yes saves first; a save that fails stops New and keeps the data.
    Edit(ws);
    ScriptedPrompts p;
    p.answers = {Answer::Yes};
    p.saveNames.push_back("/proc/kvx50-no-such-folder/x.dat");
    EXPECT_FALSE(New(ws, p));
    EXPECT_TRUE(IsModified(ws));
    EXPECT_EQ(ws.channels.ChannelCount, 4);
  }
}

TEST_F(WorkspaceFiles, OpenReadsTheChosenFile) {
  Edit(ws);
  ASSERT_TRUE(SaveAsFile(ws, folder / "o.dat"));
  Workspace other;
  test::PrepareWorkspace(other, folder.Path());
  ScriptedPrompts p;
  p.openNames.push_back(folder / "o.dat");
  ASSERT_TRUE(Open(other, p));
  EXPECT_TRUE(p.shown.empty());  // unmodified data: no save question
  EXPECT_EQ(other.channels.ChannelCount, 4);
  EXPECT_EQ(other.CurrentFileName, folder / "o.dat");
}

// --- default data ------------------------------------------------------------------------------

class DefaultData : public ::testing::Test {
 protected:
  // A block-less default file with `channels` memory channels besides CALL and VFO.
  void WriteInit(const std::string& name, int channels, uint8_t alarmTime) {
    std::filesystem::create_directories(folder / "Init");
    Workspace w;
    test::PrepareWorkspace(w, folder / "none");
    for (int n = 1; n <= channels; ++n) w.channels.AppendChannel(MemoryChannel(n));
    w.settings.Alert.AlarmTime = alarmTime;
    w.settings.BandCode = 99;  // ignored when loading
    w.settings.ChannelCount = w.channels.ChannelCount;
    std::string dat, fre;
    ByteWriter wd(dat), wf(fre);
    w.settings.Write(wd);
    for (const auto& c : w.channels.Used()) c.Write(wf);
    ASSERT_TRUE(WriteFileSafely(folder / ("Init/" + name + ".dat"), dat));
    ASSERT_TRUE(WriteFileSafely(folder / ("Init/" + name + ".fre"), fre));
  }
  ScratchFolder folder;
};

TEST_F(DefaultData, BandFileGivesItsChannelsFallbackOnlyItsSettings) {
  WriteInit("KP-510_48", 5, 40);
  WriteInit("KP-510_3", 7, 50);
  Workspace ws;
  ws.app.ProgramFolder = folder.Path();
  SetBandText(ws.app, BandTextOfCode(48));
  ResetWorkingData(ws);
  EXPECT_EQ(ws.channels.ChannelCount, 7);
  EXPECT_EQ(ws.settings.Alert.AlarmTime, 40);
  EXPECT_EQ(ws.app.BandCode, 48);
  EXPECT_FALSE(IsModified(ws));

  std::filesystem::remove(folder / "Init/KP-510_48.dat");
  ResetWorkingData(ws);
  EXPECT_EQ(ws.channels.ChannelCount, 2);  // the two default channels
  EXPECT_EQ(ws.channels.Slots[0].Number, 203);
  EXPECT_EQ(ws.settings.Alert.AlarmTime, 50);
  EXPECT_EQ(ws.app.BandCode, 48);
  EXPECT_EQ(ws.saved.settings.BandCode, 48);
  EXPECT_FALSE(IsModified(ws));
  // Broadcast entries are numbered 1-21.
  EXPECT_EQ(ws.settings.Fm.entries[0].Position, 1);
  EXPECT_EQ(ws.settings.Am.entries[20].Position, 21);
}

TEST_F(DefaultData, MissingInitFolderGivesTheBuiltInDefaults) {
  Workspace ws;
  ws.app.ProgramFolder = folder / "nothing-here";
  ws.settings.Alert.AlarmTime = 77;
  ws.channels.AppendChannel(MemoryChannel(1));
  ResetWorkingData(ws);
  EXPECT_EQ(ws.settings.Alert, AlertSettings{});
  EXPECT_EQ(ws.channels.ChannelCount, 2);
  EXPECT_EQ(ws.channels.Slots[0].RxFreq.Clean(), "015500000");
  EXPECT_FALSE(IsModified(ws));
}

}  // namespace
}  // namespace kvx
