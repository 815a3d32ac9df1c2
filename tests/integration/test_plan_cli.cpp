// Plans as text through the built programs: dump | load gives the same files, a hand-written
// plan loads, a refused plan names its path and writes nothing, git's textconv shows a renamed
// channel as exactly its line, and diff --json lists differences by path.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/FileBytes.h"
#include "SimProcess.h"
#include "core/files/DataFile.h"
#include "core/files/Workspace.h"
#include "support/ScriptedPrompts.h"

namespace kvx {
namespace {

namespace fs = std::filesystem;
using test::ProcessResult;
using test::RunProgram;

// Fixture giving each test its own program home and scratch folder. Cli runs the built program
// against that home, while Open and Save go through the core reader and writer directly, so a file
// written one way can be checked the other way.
class PlanCli : public ::testing::Test {
 protected:
  // Puts the program path and --home first so every run reads its setup from the temporary home.
  // The exit code is returned unchecked, because some cases expect 1 or 2.
  ProcessResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), {test::BinPath("kvx50-cli"), "--home", home.Path()});
    return RunProgram(args);
  }
  // A shell line, for the pipes.
  ProcessResult Shell(const std::string& line) { return RunProgram({"/bin/sh", "-c", line}); }
  // The same prefix as one string for Shell lines. Paths are joined with plain spaces, unquoted,
  // so they must hold no spaces or shell characters.
  std::string CliLine() const { return test::BinPath("kvx50-cli") + " --home " + home.Path(); }

  std::string Bytes(const std::string& path) { return test::ReadBytes(path).value_or("<none>"); }

  // The password is set on the workspace before the read rather than answered through the prompts.
  std::unique_ptr<Workspace> Open(const std::string& path, const std::string& password = "") {
    auto ws = std::make_unique<Workspace>();
    ws->app.ProgramFolder = home.Path();
    ResetWorkingData(*ws);
    ws->CurrentFilePassword = password;
    test::ScriptedPrompts p;
    EXPECT_TRUE(ReadDataFile(*ws, p, path)) << path;
    return ws;
  }
  // The path and the password are queued as the prompts' answers for the file name and the file
  // password that SaveAs asks for.
  void Save(Workspace& ws, const std::string& path, const std::string& password = "") {
    test::ScriptedPrompts p;
    p.saveNames.push_back(path);
    p.filePasswords.push_back(password);
    ASSERT_TRUE(SaveAs(ws, p));
  }

  test::TempHome home;
  test::TempDir dir;
};

// A last line without a newline is still kept, and a trailing newline adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A new band-48 file is dumped to stdout and piped into load reading "-". Load must print nothing,
// and both the main file and the channel file must come out byte-equal.
TEST_F(PlanCli, DumpPipedIntoLoadGivesTheSameFiles) {
  const std::string a = dir / "a.dat", b = dir / "b.dat";
  ASSERT_EQ(Cli({"new", "--band", "48", "-o", a}).exitCode, 0);
  ProcessResult r = Shell(CliLine() + " dump " + a + " | " + CliLine() + " load - -o " + b);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Bytes(b), Bytes(a));
  EXPECT_EQ(Bytes(dir / "b.fre"), Bytes(dir / "a.fre"));

  // A protected file with some unusual bytes comes back protected by the same password.
  auto ws = Open(a);
  // A control byte, 0xFF and an embedded NUL in a name, spare bytes and a fractional FM frequency
  // are all values the text plan must carry exactly for the bytes to match after the round trip.
  ws->channels.Used()[0].Name.bytes = {'\x01', 'A', '\xff', '\0', ' ', ' ', 'z'};
  ws->settings.Spare = {1, 2, 3};
  ws->settings.Fm.entries[3].Frequency = 101.7;
  Save(*ws, dir / "p.dat", "P4SS");
  // Both sides need --file-password: dump to open p.dat, load so that q.dat is written protected
  // and its bytes can equal p.dat's.
  r = Shell(CliLine() + " dump --file-password P4SS " + (dir / "p.dat") + " | " + CliLine() +
            " load --file-password P4SS - -o " + (dir / "q.dat"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Bytes(dir / "q.dat"), Bytes(dir / "p.dat"));
  EXPECT_EQ(Bytes(dir / "q.fre"), Bytes(dir / "p.fre"));
  // And the radio image encoded from it is the same.
  ASSERT_EQ(Cli({"encode", "--file-password", "P4SS", dir / "p.dat", "-o", dir / "p.bin"}).exitCode,
            0);
  // Encoding both files to radio images checks that the loaded data gives the same memory, not
  // only the same file bytes.
  ASSERT_EQ(Cli({"encode", "--file-password", "P4SS", dir / "q.dat", "-o", dir / "q.bin"}).exitCode,
            0);
  EXPECT_EQ(Bytes(dir / "q.bin"), Bytes(dir / "p.bin"));
}

TEST_F(PlanCli, AHandWrittenPlanLoads) {
  std::ofstream(dir / "minimal.json") << R"({
  "format": "kvx50-data",
  "version": 1,
  "ChannelList": [
    { "Number": 1, "RxFreq": "044600625", "Name": "PMR1" },
    { "Number": 203 },
    { "Number": 204 }
  ]
})";
  // The plan holds no band, so --band supplies it. Channels 203 and 204 give only their number,
  // and their other fields must still load.
  const ProcessResult r = Cli({"load", dir / "minimal.json", "--band", "48", "-o", dir / "m.dat"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto ws = Open(dir / "m.dat");
  EXPECT_EQ(ws->app.BandCode, 48);
  ASSERT_EQ(ws->channels.Count(), 3u);
  EXPECT_EQ(ws->channels.Used()[0].Name.Clean(), "PMR1");
  EXPECT_EQ(ws->channels.Used()[0].RxFreq.Clean(), "044600625");
  EXPECT_EQ(ws->channels.Used()[1].Number, 203);
  EXPECT_EQ(ws->channels.Used()[2].Number, 204);
  // The channel file holds one fixed-size record per channel: 3 channels give 3 ×
  // kChannelFileRecordSize bytes.
  EXPECT_EQ(fs::file_size(dir / "m.fre"), 3 * kChannelFileRecordSize);
}

TEST_F(PlanCli, ARefusedPlanNamesThePathAndWritesNothing) {
  const std::string a = dir / "a.dat";
  ASSERT_EQ(Cli({"new", "--band", "3", "-o", a}).exitCode, 0);
  std::string plan = Cli({"dump", a}).out;
  const std::string name = "\"Name\": ";
  // The second "Name": key belongs to the error path .ChannelList[1]. Inserting there makes that
  // name the 9 characters of TOO LONG!, and the old value follows under the key "was".
  const auto second = plan.find(name, plan.find(name) + 1);
  ASSERT_NE(second, std::string::npos);
  plan.replace(second + name.size(), 0, "\"TOO LONG!\", \"was\": ");
  std::ofstream(dir / "bad.json") << plan;
  std::ofstream(dir / "text.json") << "{\n";

  // Snapshot of a's two files, so the case loading into -o a can show that a refused load leaves
  // an existing output as it was.
  const std::string before = Bytes(a) + Bytes(dir / "a.fre");
  struct Case {
    std::vector<std::string> args;
    int exit;
    std::string err;
  } cases[] = {
      {{"load", dir / "bad.json", "-o", dir / "new.dat"},
       1,
       "kvx50-cli load: " + (dir / "bad.json") +
           ": .ChannelList[1].Name: is 9 characters long; the field holds 7\n"},
      {{"load", dir / "bad.json", "-o", a},
       1,
       "kvx50-cli load: " + (dir / "bad.json") +
           ": .ChannelList[1].Name: is 9 characters long; the field holds 7\n"},
      {{"load", dir / "text.json", "-o", dir / "new.dat"},
       1,
       "kvx50-cli load: " + (dir / "text.json") +
           ": is not JSON: parse error at line 2, column 1: syntax error while parsing object key "
           "- "
           "unexpected end of input; expected string literal\n"},
      {{"load", dir / "missing.json", "-o", dir / "new.dat"},
       1,
       "kvx50-cli load: " + (dir / "missing.json") + ": cannot be opened\n"},
      {{"load", dir.Path(), "-o", dir / "new.dat"},
       1,
       "kvx50-cli load: " + dir.Path() + ": is not a file\n"},
  };
  // Each refused case must end in exit 1 with exactly the one-line error naming the input path,
  // and create neither new.dat nor new.fre.
  for (const Case& c : cases) {
    const ProcessResult r = Cli(c.args);
    EXPECT_EQ(r.exitCode, c.exit) << c.args[1];
    EXPECT_EQ(r.err, c.err);
    EXPECT_FALSE(fs::exists(dir / "new.dat"));
    EXPECT_FALSE(fs::exists(dir / "new.fre"));
    EXPECT_EQ(Bytes(a) + Bytes(dir / "a.fre"), before);  // an existing output stays as it was
  }

  // Usage errors: exit 2 with the help.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"load", dir / "x.json"},
           {"load", "-o", dir / "x.dat"},
           {"load", dir / "x.json", "-o", dir / "x.dat", "--file-password", "secret"},
           {"load", dir / "x.json", "-o", dir / "x.dat", "--band", "99"},
       }) {
    // Each of these argument sets must end in exit 2 with the load usage text, rather than in the
    // exit 1 of a refused plan.
    const ProcessResult r = Cli(args);
    EXPECT_EQ(r.exitCode, 2) << args.back();
    EXPECT_NE(r.err.find("Usage: kvx50-cli load"), std::string::npos) << r.err;
  }
}

// The three lines of docs/json-format.md make git show a renamed channel as one changed line.
TEST_F(PlanCli, GitTextconvShowsARenamedChannelAsItsLine) {
  const std::string git = "/usr/bin/git";
  ASSERT_TRUE(fs::exists(git)) << "no git (make deps installs it)";
  const std::string repo = dir / "repo";
  // Runs git in the repository with a fixed identity and cat as the pager, so commit works without
  // a user git config and diff writes straight to the captured output.
  auto Git = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {git, "-C", repo, "-c", "user.name=t", "-c", "user.email=t@t", "-c",
                               "core.pager=cat"});
    return RunProgram(args);
  };
  ASSERT_EQ(RunProgram({git, "init", "-q", repo}).exitCode, 0);
  // Routes .dat and .fre files through the kvx50 diff driver. Its textconv, set below, is dump
  // --single-file, so git compares each file's text plan instead of its bytes.
  std::ofstream(repo + "/.gitattributes") << "*.dat diff=kvx50\n*.fre diff=kvx50\n";
  ASSERT_EQ(Git({"config", "diff.kvx50.textconv", CliLine() + " dump --single-file"}).exitCode, 0);

  ASSERT_EQ(Cli({"new", "--band", "3", "-o", repo + "/radio.dat"}).exitCode, 0);
  auto ws = Open(repo + "/radio.dat");
  ws->channels.Used()[0].Name = "OLD";
  Save(*ws, repo + "/radio.dat");
  ASSERT_EQ(Git({"add", "."}).exitCode, 0);
  ASSERT_EQ(Git({"commit", "-q", "-m", "plan"}).exitCode, 0);

  ws->channels.Used()[0].Name = "NEW";
  Save(*ws, repo + "/radio.dat");
  const ProcessResult r = Git({"diff"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<std::string> changed;
  // Keeps only added and removed lines, dropping the +++ and --- headers, so the one renamed
  // channel must show as exactly one - line and one + line.
  for (const auto& line : Lines(r.out)) {
    if ((line.starts_with("+") || line.starts_with("-")) && !line.starts_with("+++") &&
        !line.starts_with("---"))
      changed.push_back(line);
  }
  EXPECT_EQ(changed,
            std::vector<std::string>({"-      \"Name\": \"OLD\",", "+      \"Name\": \"NEW\","}))
      << r.out;
  // The renamed channel lives in the channel file, so that file's diff section must be present.
  EXPECT_NE(r.out.find("diff --git a/radio.fre b/radio.fre"), std::string::npos) << r.out;

  // The main file alone shows its settings, the channel file alone its channels.
  const std::string mainAlone = Cli({"dump", "--single-file", repo + "/radio.dat"}).out;
  EXPECT_NE(mainAlone.find("\"DtmfSettings\""), std::string::npos);
  EXPECT_EQ(mainAlone.find("\"ChannelList\""), std::string::npos);
  const std::string channelsAlone = Cli({"dump", "--single-file", repo + "/radio.fre"}).out;
  EXPECT_TRUE(channelsAlone.starts_with(
      "{\n  \"format\": \"kvx50-data\",\n  \"version\": 1,\n  \"ChannelList\": [\n"));
  EXPECT_TRUE(channelsAlone.ends_with("  ]\n}\n"));
}

TEST_F(PlanCli, DiffJsonListsTheDifferencesByPath) {
  const std::string a = dir / "a.dat", b = dir / "b.dat";
  ASSERT_EQ(Cli({"new", "--band", "3", "-o", a}).exitCode, 0);
  // A file compared with itself gives an empty JSON array and exit 0. Files that differ give exit
  // 1 and one entry per differing path.
  ProcessResult r = Cli({"diff", "--json", a, a});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "[]\n");

  auto ws = Open(a);
  ws->channels.Used()[1].Name = "A SIDE";
  Save(*ws, a);
  ws->channels.Used()[1].Name = "B SIDE";
  Save(*ws, b);
  r = Cli({"diff", "--json", a, b});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out,
            "[\n  {\n    \"path\": \".ChannelList[1].Name\",\n    \"a\": \"A SIDE\",\n"
            "    \"b\": \"B SIDE\"\n  }\n]\n");
  // With -q nothing is printed, even though the files differ.
  EXPECT_EQ(Cli({"diff", "--json", "-q", a, b}).out, "");
}

}  // namespace
}  // namespace kvx
