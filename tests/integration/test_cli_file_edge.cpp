// kvx50-cli at the file system's edge, as the built program: every writer replaces its file
// whole or leaves it as it was and says why; odd files given to the readers are refused at
// once; an output that is an input is refused; the verbs that only read leave the program
// folder as it was; the companions of a short name stay in its folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "SimProcess.h"
#include "core/app/FactoryMode.h"
#include "core/util/SafeFile.h"
#include "support/SmallDisk.h"

namespace kvx {
namespace {

namespace fs = std::filesystem;
using test::BinPath;
using test::ProcessResult;
using test::ReadFileText;

class CliFileEdge : public ::testing::Test {
 public:
  std::string Path(const std::string& name) const { return dir / name; }

 protected:
  void SetUp() override {
    ASSERT_EQ(Cli({"new", "--band", "3", "-o", Path("in.dat")}).exitCode, 0);
  }

  // A short time limit: a verb that blocks on a FIFO shows as a time-out, not a hung test.
  ProcessResult Cli(std::vector<std::string> args, int timeoutMs = 60000) {
    args.insert(args.begin(), {BinPath("kvx50-cli"), "--home", home.Path()});
    return test::RunProgram(args, timeoutMs);
  }

  void MakeFactory() {
    test::WriteFileBytes(home / "TestData.ini",
                         std::vector<uint8_t>(kFactoryMarker.begin(), kFactoryMarker.end()));
  }

  test::TempHome home;
  test::TempDir dir;
};

// One writer of the CLI and the file it writes to `out`.
struct Writer {
  const char* name;
  std::function<std::vector<std::string>(const std::string& out)> args;
  bool factory = false;
};

std::vector<Writer> Writers(const CliFileEdge& t) {
  const std::string in = t.Path("in.dat");
  return {
      {"encode",
       [in](const std::string& out) {
         return std::vector<std::string>{"encode", in, "-o", out};
       }},
      {"csv-export",
       [in](const std::string& out) {
         return std::vector<std::string>{"csv-export", in, "-o", out};
       }},
#ifdef KVX50_HAVE_PRINT_VERB
      {"print",
       [in](const std::string& out) {
         return std::vector<std::string>{"print", in, "--pdf", out, "--sections", "9"};
       }},
#endif
      {"epm",
       [in](const std::string& out) {
         return std::vector<std::string>{"epm", in, "-o", out};
       },
       true},
  };
}

std::string Mode(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "missing";
  if (S_ISLNK(st.st_mode)) return "link";
  if (S_ISFIFO(st.st_mode)) return "fifo";
  if (S_ISCHR(st.st_mode)) return "device";
  return std::to_string(st.st_mode & 07777);
}

// Each writer against each kind of target: a FIFO, a link to /dev/null, a read-only file and a
// full disk leave what stands there as it was, with the cause on stderr and exit status 1; a
// link to a file has the file replaced and stays a link.
TEST_F(CliFileEdge, EveryWriterReplacesItsFileWholeOrLeavesItAndSaysWhy) {
  test::SmallDisk disk(256 * 1024);
  const std::string old = "the old file, which must survive";
  for (const Writer& w : Writers(*this)) {
    SCOPED_TRACE(w.name);
    if (w.factory) MakeFactory();
    // A FIFO: refused at once, never opened (a reader-less FIFO would block the writer).
    const std::string fifo = Path(std::string(w.name) + ".fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    ProcessResult r = Cli(w.args(fifo), 20000);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(fifo + ": is not a regular file (a FIFO)"), std::string::npos) << r.err;
    EXPECT_EQ(Mode(fifo), "fifo");

    // A link to a device: the device is never written, the link never replaced.
    const std::string device = Path(std::string(w.name) + ".null");
    fs::create_symlink("/dev/null", device);
    r = Cli(w.args(device));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("is not a regular file (a device)"), std::string::npos) << r.err;
    EXPECT_EQ(Mode(device), "link");

    // A read-only file stays read-only and unchanged.
    const std::string locked = Path(std::string(w.name) + ".locked");
    test::WriteFileBytes(locked, std::vector<uint8_t>(old.begin(), old.end()));
    ::chmod(locked.c_str(), 0444);
    r = Cli(w.args(locked));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(locked + ": is read-only: it was not replaced"), std::string::npos)
        << r.err;
    EXPECT_EQ(ReadFileText(locked), old);
    EXPECT_EQ(Mode(locked), "292");  // 0444

    // A link to a file: the file gets the new content, the link stays.
    const std::string real = Path(std::string(w.name) + ".real");
    const std::string link = Path(std::string(w.name) + ".link");
    test::WriteFileBytes(real, std::vector<uint8_t>(old.begin(), old.end()));
    ::chmod(real.c_str(), 0640);
    fs::create_symlink(real, link);
    r = Cli(w.args(link));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Mode(link), "link");
    EXPECT_NE(ReadFileText(real), old);
    EXPECT_GT(fs::file_size(real), 100u);
    EXPECT_EQ(Mode(real), "416");  // 0640 kept

    // A full disk: the old file whole, the cause said, nothing left beside it.
    if (disk.Mounted()) {
      const std::string full = disk / (std::string(w.name) + ".out");
      test::WriteFileBytes(full, std::vector<uint8_t>(old.begin(), old.end()));
      disk.Fill(512);
      r = Cli(w.args(full));
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_NE(r.err.find(": the disk is full"), std::string::npos) << r.err;
      EXPECT_EQ(ReadFileText(full), old);
      fs::remove(disk / ".filler");
      for (const auto& e : fs::directory_iterator(disk.Path()))
        EXPECT_NE(e.path().filename().string().front(), '.') << "left behind: " << e.path();
    }
    fs::remove(home / "TestData.ini");
  }
  if (!disk.Mounted())
    GTEST_SKIP() << "the full-disk cases need a tmpfs, which cannot be mounted here";
}

// The data pair through decode: on a full disk neither file of the old pair changes.
TEST_F(CliFileEdge, AFullDiskLeavesTheOldDataPair) {
  test::SmallDisk disk(128 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  ASSERT_EQ(Cli({"encode", Path("in.dat"), "-o", Path("in.bin")}).exitCode, 0);
  ASSERT_EQ(Cli({"new", "--band", "48", "-o", disk / "pair.dat"}).exitCode, 0);
  const std::string main = ReadFileText(disk / "pair.dat");
  const std::string channels = ReadFileText(disk / "pair.fre");
  disk.Fill(4096);  // room for the channel file, not for the data file
  const ProcessResult r = Cli({"decode", Path("in.bin"), "--band", "3", "-o", disk / "pair.dat"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("file error."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the disk is full"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFileText(disk / "pair.dat"), main);
  EXPECT_EQ(ReadFileText(disk / "pair.fre"), channels);
}

// Odd files given to the readers: refused at once with the cause, never read whole.
TEST_F(CliFileEdge, ReadersRefuseOddFilesAtOnce) {
  ASSERT_EQ(::mkfifo(Path("fifo.dat").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", Path("zero.dat"));
  ASSERT_EQ(::mkfifo(Path("fifo.csv").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(Path("fifo.bin").c_str(), 0644), 0);
  {
    std::ofstream(Path("huge.csv"));
    fs::resize_file(Path("huge.csv"), kTextFileLimit + 1);
    std::ofstream(Path("huge.bin"));
    fs::resize_file(Path("huge.bin"), 1ll << 30);
  }
  const std::string data = ReadFileText(Path("in.dat"));
  test::WriteFileBytes(Path("cut.dat"), std::vector<uint8_t>(data.begin(), data.begin() + 9000));
  const struct {
    std::vector<std::string> args;
    std::string cause;
  } cases[] = {
      {{"dump", Path("fifo.dat")}, Path("fifo.dat") + ": is not a regular file (a FIFO)"},
      {{"dump", Path("zero.dat")}, Path("zero.dat") + ": is not a regular file (a device)"},
      {{"dump", Path("cut.dat")}, Path("cut.dat") + ": is too short: 9000 bytes, 9133 needed"},
      {{"csv-import", Path("in.dat"), Path("fifo.csv"), "-o", Path("x.dat")},
       Path("fifo.csv") + ": is not a regular file (a FIFO)"},
      {{"csv-import", Path("in.dat"), Path("huge.csv"), "-o", Path("x.dat")},
       Path("huge.csv") + ": is too large: 16777217 bytes, at most 16777216"},
      {{"decode", Path("fifo.bin"), "--band", "3", "-o", Path("x.dat")},
       Path("fifo.bin") + ": is not a regular file (a FIFO)"},
      {{"decode", Path("huge.bin"), "--band", "3", "-o", Path("x.dat")},
       Path("huge.bin") + ": is too large: 1073741824 bytes, at most 16384"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const ProcessResult r = Cli(c.args, 20000);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.cause), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(Path("x.dat")));
}

// An output that is one of the inputs is refused before anything is done; csv-import may write
// its result over the data file it read (that is what it is for).
TEST_F(CliFileEdge, AnOutputThatIsAnInputIsRefused) {
  ASSERT_EQ(Cli({"csv-export", Path("in.dat"), "-o", Path("in.csv")}).exitCode, 0);
  fs::create_symlink("in.dat", Path("alias.dat"));
  const std::string data = ReadFileText(Path("in.dat"));
  const std::string channels = ReadFileText(Path("in.fre"));
  const std::vector<std::vector<std::string>> refused = {
      {"encode", Path("in.dat"), "-o", Path("in.dat")},
      {"encode", Path("in.dat"), "-o", Path("in.fre")},
      {"csv-export", Path("in.dat"), "-o", Path("in.dat")},
      {"csv-export", Path("in.dat"), "-o", Path("alias.dat")},
      {"csv-import", Path("in.dat"), Path("in.csv"), "-o", Path("in.csv")},
  };
  for (const auto& args : refused) {
    SCOPED_TRACE(args[0] + " -o " + args.back());
    const ProcessResult r = Cli(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("is also an input of this command"), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadFileText(Path("in.dat")), data);
  EXPECT_EQ(ReadFileText(Path("in.fre")), channels);
  EXPECT_TRUE(fs::is_symlink(Path("alias.dat")));

  const ProcessResult update =
      Cli({"csv-import", Path("in.dat"), Path("in.csv"), "-o", Path("in.dat")});
  EXPECT_EQ(update.exitCode, 0) << update.err;
}

// The verbs that only read leave the program folder exactly as it was: a stored port that is
// not plugged in now stays stored, IsFirstRun stays, no Setting.ini appears.
TEST_F(CliFileEdge, VerbsThatOnlyReadWriteNothingInTheProgramFolder) {
  const std::string setup = "[language]\r\nIsFirstRun=1\r\ncomPort=/dev/ttyUSB7\r\n";
  test::WriteFileBytes(home / "language/mysetup.ini",
                       std::vector<uint8_t>(setup.begin(), setup.end()));
  fs::remove(home / "Setting.ini");
  fs::remove_all(home / "backups");
  ASSERT_EQ(Cli({"csv-export", Path("in.dat"), "-o", Path("in.csv")}).exitCode, 0);
  ASSERT_EQ(Cli({"new", "--band", "3", "-o", Path("other.dat")}).exitCode, 0);

  auto listing = [&] {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(home.Path())) {
      struct stat st {};
      ::lstat(e.path().c_str(), &st);
      out.push_back(e.path().string() + " " + std::to_string(st.st_size) + " " +
                    std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec));
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto before = listing();
  const std::vector<std::vector<std::string>> verbs = {
      {"dump", Path("in.dat")},
      {"diff", Path("in.dat"), Path("other.dat")},
      {"csv-export", Path("in.dat"), "-o", Path("x.csv")},
      {"encode", Path("in.dat"), "-o", Path("x.bin")},
      {"csv-import", Path("in.dat"), Path("in.csv"), "-o", Path("y.dat")},
      {"ports"},
#ifdef KVX50_HAVE_PRINT_VERB
      {"print", Path("in.dat"), "--pdf", Path("x.pdf"), "--sections", "9"},
#endif
  };
  for (const auto& args : verbs) {
    SCOPED_TRACE(args[0]);
    const ProcessResult r = Cli(args);
    EXPECT_LE(r.exitCode, 1) << r.err;  // diff exits 1 for files that differ
    EXPECT_EQ(listing(), before);
  }
  EXPECT_EQ(ReadFileText(home / "language/mysetup.ini"), setup);
  EXPECT_FALSE(fs::exists(home / "Setting.ini"));
}

// The companions of a name without an extension, or with a short one, are that name with the
// extension added or replaced, in the folder named: never beside the folder.
TEST_F(CliFileEdge, CompanionsOfShortNamesStayInTheirFolder) {
  fs::create_directories(Path("out/sub"));
  ASSERT_EQ(Cli({"new", "--band", "3", "-o", Path("out/sub/ab")}).exitCode, 0);
  MakeFactory();
  ASSERT_EQ(Cli({"new", "--band", "3", "-o", Path("out/sub/c")}).exitCode, 0);
  std::vector<std::string> made;
  for (const auto& e : fs::recursive_directory_iterator(Path("out")))
    made.push_back(e.path().lexically_relative(Path("out")).string());
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"sub", "sub/ab", "sub/ab.fre", "sub/c", "sub/c.fre",
                                            "sub/c.ted"}));
  const ProcessResult dump = Cli({"dump", Path("out/sub/c")});
  EXPECT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_EQ(dump.err, "");
}

// read --image-out writes the image together with the data file, all or nothing: when the data
// file cannot be saved, the image that stood there before is still there.
TEST_F(CliFileEdge, ReadKeepsTheOldImageWhenTheDataFileCannotBeSaved) {
  test::SimProcess sim({});
  ASSERT_TRUE(sim.Ok());
  const std::string old = "an image from an earlier read";
  test::WriteFileBytes(Path("old.bin"), std::vector<uint8_t>(old.begin(), old.end()));
  ProcessResult r = Cli({"read", "--port", sim.Device(), "-o", Path("no/such/folder/x.dat"),
                         "--image-out", Path("old.bin")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no/such/folder: does not exist"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFileText(Path("old.bin")), old);

  // And the image may not be one of the data file's names.
  r = Cli({"read", "--port", sim.Device(), "-o", Path("in.dat"), "--image-out", Path("in.fre")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("is also an input of this command"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kvx
