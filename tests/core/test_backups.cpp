// Backups of reads and writes: what a backup holds, its name, and the rotation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/files/Backups.h"
#include "core/files/DataDiff.h"
#include "core/files/Workspace.h"
#include "support/ScriptedPrompts.h"
#include "test_files_support.h"

namespace kvx {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh scratch folder and a workspace prepared on it, with memory channel 7
// added. Backups therefore land under that folder, and the data always hold one ordinary channel
// to encode.
class BackupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws_ = std::make_unique<Workspace>();
    test::PrepareWorkspace(*ws_, folder_.Path());
    ws_->channels.AppendChannel(test::MemoryChannel(7));
  }
  // This is the backup folder that the code under test uses for this scratch folder. The tests
  // compare stems and list files against it.
  std::string Folder() const { return BackupFolderPath(folder_.Path()); }
  // A time a given number of minutes after a fixed moment.
  static BackupClock::time_point At(int minutes) {
    // A fixed second count keeps the names reproducible. One minute per step gives each of the 51
    // backups in the rotation test a later time than the one before it.
    return BackupClock::from_time_t(1'700'000'000) + std::chrono::minutes(minutes);
  }

  test::ScratchFolder folder_;
  std::unique_ptr<Workspace> ws_;
};

TEST_F(BackupsTest, AReadKeepsTheRawImageAndDataThatOpenLoads) {
  ws_->app.BandCode = 16;  // KP-510 on band 16 is shown as KV-520
  auto raw = std::make_unique<RadioImage>();
  for (size_t i = 0; i < raw->bytes.size(); ++i) raw->bytes[i] = static_cast<uint8_t>(i * 7);
  const BackupResult r = BackupAfterRead(*ws_, *raw, At(0));
  ASSERT_TRUE(r.ok) << r.error;

  const std::string name = fs::path(r.stem).filename().string();
  // Only the tail of the name is pinned: character 10 must be an underscore, the six characters
  // after it are free, and the rest must read "_KV-520_read". The first ten characters are not
  // checked here.
  EXPECT_EQ(name.substr(10), "_" + name.substr(11, 6) + "_KV-520_read");
  EXPECT_EQ(fs::path(r.stem).parent_path().string(), Folder());
  // The image is read back with the image size as its limit and must equal the raw bytes one for
  // one; for example, byte 3 holds 21 from the i * 7 pattern.
  const FileRead image = ReadRegularFile(r.stem + ".img", kImageSize);
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(image.bytes, std::string(reinterpret_cast<const char*>(raw->bytes.data()), kImageSize));

  // A second workspace on the same folder loads the saved data. No prompt may appear, and its
  // working data must match the source exactly.
  auto loaded = std::make_unique<Workspace>();
  test::PrepareWorkspace(*loaded, folder_.Path());
  test::ScriptedPrompts prompts;
  ASSERT_TRUE(ReadDataFile(*loaded, prompts, r.stem + ".dat"));
  EXPECT_TRUE(prompts.shown.empty());
  const auto diffs = DiffData(WorkingDataOf(*ws_), WorkingDataOf(*loaded));
  // The streamed message is built only when the expectation fails, so diffs.front() is never taken
  // on an empty list.
  EXPECT_TRUE(diffs.empty()) << FormatDifference(diffs.front());
  EXPECT_TRUE(ws_->Untitled);  // the workspace itself is not touched
}

TEST_F(BackupsTest, AWriteKeepsTheImageItWillSendOrTheDataAloneWhenTheyCannotBeEncoded) {
  BackupResult r = BackupBeforeWrite(*ws_, At(0));
  ASSERT_TRUE(r.ok) << r.error;
  // The encoded channel 7 (145 MHz, step code 5, power 1, CTCSS 12, "CH7") in its record at
  // 0x2000 + 6 * 32, worked out by hand from the record layout.
  const std::string image = test::FileBytes(r.stem + ".img");
  ASSERT_EQ(image.size(), kImageSize);
  // The record starts at 0x2000 + 6 * 32 = 0x20C0, and 32 bytes are taken for the field checks
  // below.
  const std::string record = image.substr(0x20C0, 32);
  EXPECT_EQ(record.substr(0, 4), std::string("\x01\x45\x00\x00", 4));
  EXPECT_EQ(record[8], '\x05');
  EXPECT_EQ(record[10], '\x04');
  EXPECT_EQ(record[13], '\x0C');
  EXPECT_EQ(record.substr(19, 7), "CH7    ");
  EXPECT_EQ(image[0x0100] & 0x40, 0);  // present
  EXPECT_TRUE(r.stem.ends_with("_write"));

  ws_->channels.Find(7)->Step = 300;  // the write will refuse these data
  // The second backup, one minute later, meets data the encoder refuses, so it leaves the .dat and
  // .fre files but no .img.
  r = BackupBeforeWrite(*ws_, At(1));
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(fs::exists(r.stem + ".dat"));
  EXPECT_TRUE(fs::exists(r.stem + ".fre"));
  EXPECT_FALSE(fs::exists(r.stem + ".img"));
}

TEST_F(BackupsTest, TheFiftyFirstBackupRemovesTheOldestAndNothingElse) {
  // Two files placed in the backup folder by hand must neither be counted by ListBackups nor
  // removed by the rotation.
  fs::create_directories(Folder());
  std::ofstream(Folder() + "/notes.txt") << "mine";
  std::ofstream(Folder() + "/0000-my-own.dat") << "mine";
  RadioImage raw;
  std::vector<std::string> stems;
  for (int i = 0; i < 51; ++i) {
    const BackupResult r = BackupAfterRead(*ws_, raw, At(i));
    ASSERT_TRUE(r.ok) << r.error;
    stems.push_back(fs::path(r.stem).filename().string());
    // The count grows by one per backup until it reaches kBackupsKept and then stays there. After
    // the 51st backup (i = 50) it is still 50, and the two foreign files never add to it.
    EXPECT_EQ(ListBackups(Folder()).size(), std::min<size_t>(i + 1, kBackupsKept));
  }
  const auto kept = ListBackups(Folder());
  ASSERT_EQ(kept.size(), 50u);
  // ListBackups returns the oldest first, so the first entry is now the second backup made. The
  // first backup, stems[0], is the one removed, together with all three of its files.
  EXPECT_EQ(kept.front(), stems[1]);
  EXPECT_EQ(kept.back(), stems[50]);
  for (const char* ext : {".img", ".dat", ".fre"})
    EXPECT_FALSE(fs::exists(Folder() + "/" + stems[0] + ext)) << ext;
  EXPECT_TRUE(fs::exists(Folder() + "/notes.txt"));
  EXPECT_TRUE(fs::exists(Folder() + "/0000-my-own.dat"));
}

TEST_F(BackupsTest, TwoBackupsInOneSecondGetNamesOfTheirOwn) {
  RadioImage raw;
  const BackupResult first = BackupAfterRead(*ws_, raw, At(0));
  // Both backups use the same time point, so their names cannot differ by time alone; the stems
  // must still differ, and both must be listed.
  const BackupResult second = BackupAfterRead(*ws_, raw, At(0));
  ASSERT_TRUE(first.ok && second.ok);
  EXPECT_NE(first.stem, second.stem);
  EXPECT_EQ(ListBackups(Folder()).size(), 2u);
}

// The data of a protected file stay protected in its backups: Open asks for the same password.
TEST_F(BackupsTest, ABackupOfAProtectedFileKeepsItsPassword) {
  ws_->CurrentFilePassword = "12AB";
  const BackupResult r = BackupBeforeWrite(*ws_, At(0));
  ASSERT_TRUE(r.ok) << r.error;
  auto loaded = std::make_unique<Workspace>();
  test::PrepareWorkspace(*loaded, folder_.Path());
  test::ScriptedPrompts wrong;
  // The one scripted answer is no password, so the read must fail after exactly one password
  // prompt.
  wrong.filePasswords = {std::nullopt};
  EXPECT_FALSE(ReadDataFile(*loaded, wrong, r.stem + ".dat"));
  ASSERT_EQ(wrong.passwordCaptions.size(), 1u);
  test::ScriptedPrompts right;
  right.filePasswords = {"12AB"};
  EXPECT_TRUE(ReadDataFile(*loaded, right, r.stem + ".dat"));
  EXPECT_NE(loaded->channels.Find(7), nullptr);
}

TEST_F(BackupsTest, AFolderThatCannotBeMadeIsReportedNotHidden) {
  // A plain file named backups sits under the scratch folder where the folder would be made, so
  // making the backup folder fails.
  std::ofstream(folder_ / "backups") << "a file where the folder should be";
  RadioImage raw;
  const BackupResult r = BackupAfterRead(*ws_, raw, At(0));
  EXPECT_FALSE(r.ok);
  // The failure must reach the user: the note built from the result names the backups folder.
  EXPECT_NE(BackupNote(r).find("backups"), std::string::npos);
}

}  // namespace
}  // namespace kvx
