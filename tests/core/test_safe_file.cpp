/*
 * Tests the file layer: whole-file writes that either replace a target fully or leave it as it
 * was, staged files, size-limited readers, same-file checks, and multi-file saves. Faults are
 * injected through a FileStepHook that sees each step of a write and returns an errno to fail it,
 * or 0 to go on; HookGuard installs one and clears it on leaving scope. Interrupted saves are
 * simulated in child processes killed before a counted step. The parent then checks what
 * FindInterruptedSave reports and that no temporaries are left. The last tests parse save-fault
 * texts and fail a named save at each step in turn.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/util/SafeFile.h"
#include "support/SmallDisk.h"
#include "test_files_support.h"

namespace kvx {
namespace {

namespace fs = std::filesystem;
using test::ScratchFolder;

// A missing or unreadable file reads as an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// chmod runs after writing, so the mode is exactly `mode`, whatever the umask.
void Put(const std::string& path, std::string_view bytes, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  ::chmod(path.c_str(), mode);
}

// Names in `folder` that are not the test's own: temporaries left behind would show here.
std::vector<std::string> Leftovers(const std::string& folder, const std::vector<std::string>& own) {
  // Also ignores ".filler", so leftover checks see only temporaries a write left behind.
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (std::find(own.begin(), own.end(), name) == own.end() && name != ".filler")
      out.push_back(name);
  }
  return out;
}

// Clearing the hook in the destructor keeps a hook from staying installed for later cases, even
// when an ASSERT returns early.
class HookGuard {
 public:
  explicit HookGuard(FileStepHook hook) { SetFileStepHook(std::move(hook)); }
  ~HookGuard() { SetFileStepHook({}); }
};

// One case of the writer: how the target is prepared, what the write must report, and what
// must then stand at the target.
struct WriteCase {
  const char* name;
  std::function<void(const ScratchFolder&)> prepare;
  FileStepHook hook;
  FileFault fault;
  // Checked after the write; the target is "t".
  std::function<void(const ScratchFolder&)> check;
};

TEST(SafeFileWrite, EveryKindOfTargetIsWrittenWholeOrLeftAsItWas) {
  const std::string kNew = "new content";
  const std::string kOld = "the old content, longer than the new one";
  auto oldKept = [&](const ScratchFolder& f) { EXPECT_EQ(Slurp(f / "t"), kOld); };
  // Builds a hook that fails only the step `at` with `err` and lets every other step go on by
  // returning 0.
  auto failAt = [](FileStep at, int err) {
    return [at, err](FileStep step, const std::string&) { return step == at ? err : 0; };
  };
  const WriteCase cases[] = {
      {"new file",
       [](const ScratchFolder&) {},
       {},
       FileFault::None,
       [&](const ScratchFolder& f) {
         EXPECT_EQ(Slurp(f / "t"), kNew);
         // Reads the umask by setting it and putting it back; a new file must get 0666 minus the
         // masked bits, as open would give it.
         const mode_t mask = ::umask(0);
         ::umask(mask);
         struct stat st {};
         ::stat((f / "t").c_str(), &st);
         EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
       }},
      {"existing file keeps its permissions",
       [&](const ScratchFolder& f) { Put(f / "t", kOld, 0640); },
       {},
       FileFault::None,
       [&](const ScratchFolder& f) {
         EXPECT_EQ(Slurp(f / "t"), kNew);
         struct stat st {};
         ::stat((f / "t").c_str(), &st);
         // An existing file keeps its permission bits after being replaced, here 0640.
         EXPECT_EQ(st.st_mode & 07777, 0640u);
       }},
      {"read-only file",
       [&](const ScratchFolder& f) { Put(f / "t", kOld, 0444); },
       {},
       FileFault::ReadOnly,
       [&](const ScratchFolder& f) {
         // The read-only target is neither replaced nor changed in mode.
         oldKept(f);
         struct stat st {};
         ::stat((f / "t").c_str(), &st);
         EXPECT_EQ(st.st_mode & 07777, 0444u);
       }},
      {"FIFO",
       [](const ScratchFolder& f) { ::mkfifo((f / "t").c_str(), 0644); },
       {},
       FileFault::NotRegular,
       [](const ScratchFolder& f) { EXPECT_TRUE(fs::is_fifo(f / "t")); }},
      {"folder",
       [](const ScratchFolder& f) { fs::create_directory(f / "t"); },
       {},
       FileFault::NotRegular,
       [](const ScratchFolder& f) { EXPECT_TRUE(fs::is_directory(f / "t")); }},
      {"device (a link to /dev/null)",
       [](const ScratchFolder& f) { fs::create_symlink("/dev/null", f / "t"); },
       {},
       FileFault::NotRegular,
       [](const ScratchFolder& f) { EXPECT_TRUE(fs::is_character_file(f / "t")); }},
      {"socket",
       [](const ScratchFolder& f) {
         // Binding leaves a socket file at `t`, which stays after the socket is closed.
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un a{};
         a.sun_family = AF_UNIX;
         const std::string p = f / "t";
         std::snprintf(a.sun_path, sizeof a.sun_path, "%s", p.c_str());
         ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
         ::close(s);
       },
       {},
       FileFault::NotRegular,
       [](const ScratchFolder& f) { EXPECT_TRUE(fs::is_socket(f / "t")); }},
      {"link to a file: the file is replaced, the link stays",
       [&](const ScratchFolder& f) {
         Put(f / "real", kOld, 0600);
         fs::create_symlink("real", f / "t");
       },
       {},
       FileFault::None,
       [&](const ScratchFolder& f) {
         // The link itself stays and the file it names gets the new content. Its 0600 mode is
         // kept.
         EXPECT_TRUE(fs::is_symlink(f / "t"));
         EXPECT_EQ(Slurp(f / "real"), kNew);
         EXPECT_EQ(fs::status(f / "real").permissions() & fs::perms::all,
                   fs::perms::owner_read | fs::perms::owner_write);
       }},
      {"dangling link: the file it names is made",
       [](const ScratchFolder& f) { fs::create_symlink("made", f / "t"); },
       {},
       FileFault::None,
       [&](const ScratchFolder& f) {
         // A write through a dangling link creates the file the link names, next to the link.
         EXPECT_TRUE(fs::is_symlink(f / "t"));
         EXPECT_EQ(Slurp(f / "made"), kNew);
       }},
      {"link to a FIFO",
       [](const ScratchFolder& f) {
         ::mkfifo((f / "fifo").c_str(), 0644);
         fs::create_symlink("fifo", f / "t");
       },
       {},
       FileFault::NotRegular,
       [](const ScratchFolder& f) { EXPECT_TRUE(fs::is_fifo(f / "fifo")); }},
      {"missing folder",
       [](const ScratchFolder& f) { fs::create_symlink("no/such/t", f / "t"); },
       {},
       FileFault::Missing,
       [](const ScratchFolder&) {}},
      {"folder refuses new files", [&](const ScratchFolder& f) { Put(f / "t", kOld); },
       failAt(FileStep::CreateTemporary, EACCES), FileFault::Permission, oldKept},
      {"disk full while writing", [&](const ScratchFolder& f) { Put(f / "t", kOld); },
       failAt(FileStep::Write, ENOSPC), FileFault::DiskFull, oldKept},
      {"quota exceeded on sync", [&](const ScratchFolder& f) { Put(f / "t", kOld); },
       failAt(FileStep::Sync, EDQUOT), FileFault::DiskFull, oldKept},
      {"rename refused", [&](const ScratchFolder& f) { Put(f / "t", kOld); },
       failAt(FileStep::Rename, EBUSY), FileFault::Other, oldKept},
  };
  // Each case gets its own fresh folder, so cases cannot see each other's files.
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    c.prepare(folder);
    // Lists the folder before the write, so anything extra afterwards was left by the write.
    const auto before = Leftovers(folder.Path(), {});
    FileStatus status;
    {
      // The guard's scope ends before the check, so the hook is cleared when the case is checked.
      HookGuard hook(c.hook);
      status = WriteFileSafely(folder / "t", kNew);
    }
    EXPECT_EQ(status.fault, c.fault) << DescribeFileStatus(status);
    if (c.fault != FileFault::None) {
      EXPECT_FALSE(FileFaultReason(status).empty());
      // Every failure gives a reason, and its description names the folder path.
      EXPECT_NE(DescribeFileStatus(status).find(folder.Path()), std::string::npos);
    }
    c.check(folder);
    // No temporary is left beside it, whatever happened.
    auto after = Leftovers(folder.Path(), {});
    // When `t` did not exist and the write succeeded, `t` is the one expected new entry. "made"
    // from the dangling-link case is removed too.
    if (std::find(before.begin(), before.end(), "t") == before.end() && c.fault == FileFault::None)
      after.erase(std::remove(after.begin(), after.end(), std::string("t")), after.end());
    after.erase(std::remove(after.begin(), after.end(), std::string("made")), after.end());
    EXPECT_EQ(after, before);
  }
}

TEST(SafeFileWrite, FullAndReadOnlyFileSystemsLeaveTheOldFile) {
  // A 64 KiB tmpfs; when it cannot be mounted the test is skipped rather than failed.
  test::SmallDisk disk(64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  const std::string old(20000, 'o');
  ASSERT_TRUE(WriteFileSafely(disk / "f", old).ok());
  // After filling the disk, a write of 30000 bytes cannot fit, while the old 20000-byte file must
  // stay whole.
  disk.Fill();

  FileStatus s = WriteFileSafely(disk / "f", std::string(30000, 'n'));
  EXPECT_EQ(s.fault, FileFault::DiskFull) << DescribeFileStatus(s);
  EXPECT_NE(FileFaultReason(s).find("disk is full"), std::string::npos);
  EXPECT_EQ(Slurp(disk / "f"), old);
  // A write that fails for lack of space leaves no temporary on the disk.
  EXPECT_EQ(Leftovers(disk.Path(), {"f"}), std::vector<std::string>{});

  // On a read-only file system the write reports Permission, and the old content stays.
  ASSERT_TRUE(disk.MakeReadOnly());
  s = WriteFileSafely(disk / "f", "small");
  EXPECT_EQ(s.fault, FileFault::Permission) << DescribeFileStatus(s);
  EXPECT_EQ(Slurp(disk / "f"), old);
}

TEST(SafeFileWrite, StagedFileAppearsOnlyOnCommit) {
  ScratchFolder folder;
  Put(folder / "log", "old log");
  {
    // Appends go to a staging place, so the target keeps its old content until Commit.
    StagedFile f;
    ASSERT_TRUE(f.Open(folder / "log").ok());
    ASSERT_TRUE(f.Append("line 1\n"));
    EXPECT_EQ(Slurp(folder / "log"), "old log");
  }  // not committed: dropped
  // Leaving scope without Commit drops the staged data and leaves no temporary behind.
  EXPECT_EQ(Slurp(folder / "log"), "old log");
  EXPECT_EQ(Leftovers(folder.Path(), {"log"}), std::vector<std::string>{});

  StagedFile f;
  ASSERT_TRUE(f.Open(folder / "log").ok());
  ASSERT_TRUE(f.Append("line 1\n"));
  ASSERT_TRUE(f.Append("line 2\n"));
  // Commit replaces the whole file with the appended lines in order.
  ASSERT_TRUE(f.Commit().ok());
  EXPECT_EQ(Slurp(folder / "log"), "line 1\nline 2\n");

  ::mkfifo((folder / "fifo").c_str(), 0644);
  StagedFile g;
  // Open already refuses a target that is not a regular file.
  EXPECT_EQ(g.Open(folder / "fifo").fault, FileFault::NotRegular);
}

// --- readers ------------------------------------------------------------------------------------

TEST(SafeFileRead, OddFilesAreRefusedWithoutBlockingOrReadingThemWhole) {
  ScratchFolder folder;
  Put(folder / "small", "0123456789");
  ::mkfifo((folder / "fifo").c_str(), 0644);
  fs::create_directory(folder / "dir");
  fs::create_symlink("/dev/zero", folder / "zero");
  // A sparse file of 1 GiB: refused by its size, never read.
  {
    // ftruncate makes a sparse 1 GiB file, so the test is cheap unless the reader tries to read it
    // whole.
    const int fd = ::open((folder / "huge").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(::ftruncate(fd, 1ll << 30), 0);
    ::close(fd);
  }
  struct Case {
    const char* name;
    uint64_t limit;
    Oversize oversize;
    FileFault fault;
    std::string bytes;
  };
  // A limit equal to the size, 10, is accepted; 9 is refused with no bytes. ReadPrefix instead
  // returns the first `limit` bytes, so "0123" comes back for 4, and 16 zero bytes come from the
  // sparse file.
  const Case cases[] = {
      {"small", 100, Oversize::Refuse, FileFault::None, "0123456789"},
      {"small", 10, Oversize::Refuse, FileFault::None, "0123456789"},
      {"small", 9, Oversize::Refuse, FileFault::TooLarge, ""},
      {"small", 4, Oversize::ReadPrefix, FileFault::None, "0123"},
      {"fifo", 100, Oversize::Refuse, FileFault::NotRegular, ""},
      {"dir", 100, Oversize::Refuse, FileFault::NotRegular, ""},
      {"zero", 100, Oversize::Refuse, FileFault::NotRegular, ""},
      {"huge", kTextFileLimit, Oversize::Refuse, FileFault::TooLarge, ""},
      {"huge", 16, Oversize::ReadPrefix, FileFault::None, std::string(16, '\0')},
      {"missing", 100, Oversize::Refuse, FileFault::Missing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " limit " + std::to_string(c.limit));
    const FileRead r = ReadRegularFile(folder / c.name, c.limit, c.oversize);
    EXPECT_EQ(r.status.fault, c.fault) << DescribeFileStatus(r.status);
    EXPECT_EQ(r.bytes, c.bytes);
  }
  // The two-argument call refuses oversized files. The reason gives the size, 1 << 30 =
  // 1073741824, and the limit.
  const FileRead huge = ReadRegularFile(folder / "huge", 9133);
  EXPECT_EQ(FileFaultReason(huge.status), "is too large: 1073741824 bytes, at most 9133");
  EXPECT_EQ(FileFaultReason(ReadRegularFile(folder / "fifo", 1).status),
            "is not a regular file (a FIFO)");
}

// A link and its target are the same file. Two files with equal content are not, and a missing
// path is never the same file as another.
TEST(SafeFileRead, SameFileThroughALink) {
  ScratchFolder folder;
  Put(folder / "a", "x");
  Put(folder / "b", "x");
  fs::create_symlink("a", folder / "link");
  EXPECT_TRUE(IsSameFile(folder / "a", folder / "link"));
  EXPECT_FALSE(IsSameFile(folder / "a", folder / "b"));
  EXPECT_FALSE(IsSameFile(folder / "a", folder / "missing"));
}

// --- a save of several files ------------------------------------------------------------------

// A child process saves the pair and is killed (_exit) just before step `killAt` of the save;
// the parent then finds the old pair, the new pair, or a save FindInterruptedSave reports, whose
// files are the new pair.
TEST(SafeFileSave, KilledAtEveryStepLeavesTheOldPairTheNewPairOrAReportedSave) {
  ScratchFolder folder;
  // A main file and one companion, saved together as a pair.
  const std::string dat = folder / "p.dat", fre = folder / "p.fre";
  const std::vector<FileContent> oldPair = {{dat, "OLD-MAIN"}, {fre, "OLD-CHANNELS-LONGER"}};
  const std::vector<FileContent> newPair = {{dat, "NEW-MAIN-LONGER"}, {fre, "NEW-CH"}};

  // The steps of one save, counted.
  ASSERT_TRUE(WriteFilesSafely(oldPair).ok());
  // Counts the steps of one full save of the pair, so every kill point can be tried.
  const int steps = test::CountFileSteps([&] { ASSERT_TRUE(WriteFilesSafely(newPair).ok()); });
  // At least nine steps: two each of create, write, sync and rename, plus the folder's sync.
  ASSERT_GE(steps, 9);  // 2 creates, 2 writes, 2 syncs, 2 renames, the folder's sync

  int interrupted = 0;
  // Killing before step 0 through before step `steps` covers a kill before the first step up to
  // one after the last.
  for (int killAt = 0; killAt <= steps; ++killAt) {
    SCOPED_TRACE("killed before step " + std::to_string(killAt));
    // The old pair is restored and earlier temporaries removed, so each kill starts from the same
    // state.
    ASSERT_TRUE(WriteFilesSafely(oldPair).ok());
    RemoveLeftoverTemporaries({dat, fre});
    test::RunKilledAtStep(killAt, [&] { WriteFilesSafely(newPair); });
    const std::string main = Slurp(dat), channels = Slurp(fre);
    const auto found = FindInterruptedSave(dat, {fre});
    // A reported save leaves the main file old, while its temporaries hold the complete new pair.
    if (found) {
      ++interrupted;
      EXPECT_EQ(main, "OLD-MAIN");
      EXPECT_EQ(Slurp(found->mainSource), "NEW-MAIN-LONGER");
      ASSERT_EQ(found->companionSources.size(), 1u);
      EXPECT_EQ(Slurp(found->companionSources[0]), "NEW-CH");
    } else {
      const bool oldOne = main == "OLD-MAIN" && channels == "OLD-CHANNELS-LONGER";
      const bool newOne = main == "NEW-MAIN-LONGER" && channels == "NEW-CH";
      EXPECT_TRUE(oldOne || newOne) << main << " / " << channels;
    }
  }
  // Exactly the kill between the two renames is a save to report.
  EXPECT_EQ(interrupted, 1);
  // After the last kill, removing temporaries leaves only the pair.
  RemoveLeftoverTemporaries({dat, fre});
  EXPECT_EQ(Leftovers(folder.Path(), {"p.dat", "p.fre"}), std::vector<std::string>{});
}

// A killed single-file write leaves a complete temporary, but it is not reported as an interrupted
// save of the pair.
TEST(SafeFileSave, OneFilesWriteIsNeverTakenForAnInterruptedSave) {
  ScratchFolder folder;
  const std::string dat = folder / "p.dat", fre = folder / "p.fre";
  ASSERT_TRUE(WriteFilesSafely({{dat, "OLD"}, {fre, "OLD"}}).ok());
  // Killed just before its rename (create, write, sync, rename): its complete temporary stays.
  test::RunKilledAtStep(3, [&] { WriteFileSafely(dat, "NEW"); });
  EXPECT_FALSE(FindInterruptedSave(dat, {fre}));
  EXPECT_EQ(Slurp(dat), "OLD");
}

TEST(SafeFileSave, TheLockKeepsTwoSavesApart) {
  ScratchFolder folder;
  const std::string dat = folder / "p.dat";
  // The exclusive lock must be held before forking, so the child meets it.
  SaveLock first(dat, SaveLock::Mode::Exclusive);
  ASSERT_TRUE(first.Held());
  // Another program (a child) cannot take it while it is held, shared or not.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child tries, with a timeout of 0, a shared lock on the same file and an exclusive lock
  // under another name in the same folder. It exits 0 only if neither is held and the shared one
  // reports a timeout; _exit leaves gtest's state in the child alone.
  if (child == 0) {
    SaveLock shared(dat, SaveLock::Mode::Shared, 0);
    SaveLock other(folder / "q.dat", SaveLock::Mode::Exclusive, 0);
    ::_exit(!shared.Held() && shared.TimedOut() && !other.Held() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The parent checks that the child exited normally with status 0.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace kvx

namespace kvx {
namespace {

// The save fault the tests of whole programs set (KVX50_SAVE_FAULT): parsed from its text, and
// counting the steps of one save as SaveStepCount says.
TEST(SaveFault, ParsedFromItsText) {
  using A = SaveFault::Action;
  const struct {
    const char* text;
    bool ok;
    A action;
    int step;
    const char* name;
  } cases[] = {
      {"kill:5:keep.dat", true, A::Kill, 5, "keep.dat"},
      {"fail:12", true, A::Fail, 12, ""},
      {"kill:0", false, A::Kill, 0, ""},
      {"stop:3", false, A::Kill, 0, ""},
      {"kill:", false, A::Kill, 0, ""},
      {"kill:3x", false, A::Kill, 0, ""},
      {"kill:3:", false, A::Kill, 0, ""},
      {"kill:3:a/b.dat", false, A::Kill, 0, ""},
      {"", false, A::Kill, 0, ""},
  };
  for (const auto& c : cases) {
    const auto f = ParseSaveFault(c.text);
    ASSERT_EQ(f.has_value(), c.ok) << c.text;
    if (!f) continue;
    EXPECT_EQ(f->action, c.action) << c.text;
    EXPECT_EQ(f->step, c.step) << c.text;
    EXPECT_EQ(f->fileName, c.name) << c.text;
  }
}

TEST(SaveFault, FailsTheNamedSaveAtItsStep) {
  ScratchFolder folder;
  const std::string dat = folder / "a.dat", fre = folder / "a.fre";
  ASSERT_TRUE(WriteFilesSafely({{dat, "OLD"}, {fre, "OLD"}}).ok());
  // SaveStepCount(2) must equal the steps the hook counts for a real two-file save.
  const int steps = SaveStepCount(2);
  int seen = 0;
  {
    // The hook counts every step and fails none, since it always returns 0.
    HookGuard count([&](FileStep, const std::string&) { return ++seen, 0; });
    ASSERT_TRUE(WriteFilesSafely({{dat, "OLD"}, {fre, "OLD"}}).ok());
  }
  EXPECT_EQ(seen, steps);
  // Fails the save of "a.dat" at each step in turn, counting from 1, and clears the fault right
  // after each save.
  for (int step = 1; step <= steps; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    SetSaveFault(SaveFault{SaveFault::Action::Fail, step, "a.dat"});
    const FileStatus s = WriteFilesSafely({{dat, "NEW"}, {fre, "NEW"}});
    SetSaveFault(std::nullopt);
    // Up to the renames the old pair stands; the last step (the folder's sync) cannot undo the
    // save and does not fail it.
    EXPECT_EQ(s.ok(), step == steps);
    // Steps 1 to 6 are the creates, writes and syncs; step 7 = 3 × 2 + 1 is the first rename.
    // Failing at any of these leaves both old files.
    if (step <= 3 * 2 + 1) {
      EXPECT_EQ(Slurp(dat), "OLD");
      EXPECT_EQ(Slurp(fre), "OLD");
    }
    // Removes temporaries and restores the old pair before the next step.
    RemoveLeftoverTemporaries({dat, fre});
    ASSERT_TRUE(WriteFilesSafely({{dat, "OLD"}, {fre, "OLD"}}).ok());
  }
  // A save of another name is left alone.
  SetSaveFault(SaveFault{SaveFault::Action::Fail, 1, "other.dat"});
  // A fault naming "other.dat" leaves this save untouched, so it succeeds and writes the new
  // content.
  EXPECT_TRUE(WriteFilesSafely({{dat, "NEW"}, {fre, "NEW"}}).ok());
  SetSaveFault(std::nullopt);
  EXPECT_EQ(Slurp(dat), "NEW");
}

}  // namespace
}  // namespace kvx
