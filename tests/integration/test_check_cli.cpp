// kvx50-cli check and the check that write runs first, as the built programs: the line and
// JSON forms of the findings parsed from outside, the exit status, and write refusing data with
// errors (nothing reaches kvx50-radiosim) unless --force, never past values the radio's memory
// cannot hold.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "SimProcess.h"
#include "core/files/Workspace.h"
#include "support/ScriptedPrompts.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// Each test gets its own program folder (TempHome, copied from the build) and its own data folder,
// so parallel tests never share a setup file or data files.
class CheckCli : public ::testing::Test {
 protected:
  // Runs kvx50-cli with --home set to this test's own program folder. A hang is reported as a test
  // failure, but the result is still returned: its exitCode stays -1, because RunProgram sets no
  // exit code after a time-out.
  ProcessResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), {BinPath("kvx50-cli"), "--home", home.Path()});
    ProcessResult r = RunProgram(args, 90000);
    EXPECT_FALSE(r.timedOut) << "kvx50-cli hung";
    return r;
  }

  // A band-3 data file: the default data, then what `spoil` does to them.
  std::string DataFile(const std::string& name, const std::function<void(Workspace&)>& spoil,
                       const std::string& password = "") {
    // The program and language folders are set before ResetWorkingData and `spoil`, so the data
    // are made against this test's own program folder.
    Workspace ws;
    ws.app.ProgramFolder = home.Path();
    ws.lang.SetProgramFolder(home.Path());
    ResetWorkingData(ws);
    spoil(ws);
    ws.CurrentFileName = dir / name;
    ScriptedPrompts prompts;
    // One password is queued for WriteDataFile's prompt. locked.dat passes "abc", and the check
    // later needs --file-password abc to read that file.
    prompts.filePasswords.push_back(password);
    EXPECT_TRUE(WriteDataFile(ws, prompts));
    return ws.CurrentFileName;
  }

  TempHome home;
  TempDir dir;
};

// Channel 1 above the band (an error that still encodes, with a fix), channel 2 off the grid
// (a warning), a priority channel that does not exist (a finding without a record).
void Spoil(Workspace& ws) {
  // Find is dereferenced unchecked, so channels 1 and 2 must exist in the default data. The
  // nine-digit string 018000000 is reported as 180.00000 MHz (see the checks below).
  ws.channels.Find(1)->RxFreq = "018000000";
  ws.channels.Find(2)->RxFreq = "014500700";
  // No record backs the finding this raises, so its JSON "record" is null and its text line shows
  // "-" in place of a number.
  ws.settings.Scan.PriorityChannel1 = 150;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// ordered_json is needed to check key order: plain nlohmann::json keeps object keys sorted, which
// would hide a change in the printed order.
TEST_F(CheckCli, JsonNamesEveryFinding) {
  const std::string file = DataFile("spoiled.dat", Spoil);
  const ProcessResult r = Cli({"check", "--json", file});
  // Exit 1 means the findings include errors; 0 means none; 2 means the file could not be read or
  // the usage was wrong.
  ASSERT_EQ(r.exitCode, 1) << r.err;
  const nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.out);

  std::vector<std::string> keys;
  for (const auto& [key, value] : j.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"findings", "errors", "warnings", "hints"}));
  int errors = 0, warnings = 0, hints = 0;
  for (const auto& f : j["findings"]) {
    std::vector<std::string> fields;
    for (const auto& [key, value] : f.items()) fields.push_back(key);
    EXPECT_EQ(fields,
              (std::vector<std::string>{"severity", "area", "record", "field", "message", "fix"}));
    const std::string severity = f["severity"];
    // Each comparison adds 1 when it holds, 0 otherwise.
    errors += severity == "error";
    warnings += severity == "warning";
    hints += severity == "hint";
    EXPECT_TRUE(f["message"].is_string() && !f["message"].get<std::string>().empty());
  }
  // The summary counts must equal what the findings list holds, severity by severity.
  EXPECT_EQ(j["errors"], errors);
  EXPECT_EQ(j["warnings"], warnings);
  EXPECT_EQ(j["hints"], hints);

  // Returns the first finding matching all three keys, or a null JSON value. Passing nullptr as
  // `record` matches findings whose record is null.
  auto find = [&](const std::string& area, const nlohmann::ordered_json& record,
                  const std::string& field) -> nlohmann::ordered_json {
    for (const auto& f : j["findings"])
      if (f["area"] == area && f["record"] == record && f["field"] == field) return f;
    return nullptr;
  };
  const auto band = find("channels", 1, "RxFreq");
  ASSERT_FALSE(band.is_null()) << r.out;
  EXPECT_EQ(band["severity"], "error");
  EXPECT_EQ(band["fix"], "move-into-band");
  EXPECT_NE(band["message"].get<std::string>().find("180.00000"), std::string::npos);
  const auto grid = find("channels", 2, "RxFreq");
  ASSERT_FALSE(grid.is_null()) << r.out;
  EXPECT_EQ(grid["severity"], "warning");
  EXPECT_EQ(grid["fix"], "snap-to-grid");
  const auto priority = find("scan", nullptr, "PriorityChannel1");
  ASSERT_FALSE(priority.is_null()) << r.out;
  EXPECT_EQ(priority["fix"], "clear-reference");
  // Errors come first.
  EXPECT_EQ(j["findings"][0]["severity"], "error");
}

TEST_F(CheckCli, OneFindingALineAndTheExitStatus) {
  const ProcessResult spoiled = Cli({"check", DataFile("spoiled.dat", Spoil)});
  EXPECT_EQ(spoiled.exitCode, 1) << spoiled.err;
  const auto lines = Lines(spoiled.out);
  ASSERT_FALSE(lines.empty());
  // rfind(prefix, 0) == 0 is a prefix test. The error for channel 1 must be the first line,
  // because errors are listed first.
  EXPECT_EQ(lines[0].rfind("error channels 1 RxFreq: The receive frequency 180.00000 MHz", 0), 0u)
      << lines[0];
  bool scan = false;
  for (const auto& l : lines) scan |= l.rfind("warning scan - PriorityChannel1: ", 0) == 0;
  EXPECT_TRUE(scan) << spoiled.out;

  // The shipped default data: hints at most (unnamed channels).
  const std::string defaults = DataFile("defaults.dat", [](Workspace&) {});
  const ProcessResult clean = Cli({"check", defaults});
  EXPECT_EQ(clean.exitCode, 0) << clean.err;
  for (const auto& l : Lines(clean.out)) EXPECT_EQ(l.rfind("hint ", 0), 0u) << l;
  const ProcessResult json = Cli({"check", "--json", defaults});
  EXPECT_EQ(json.exitCode, 0);
  const auto parsed = nlohmann::json::parse(json.out);
  EXPECT_EQ(parsed["errors"], 0);
  EXPECT_EQ(parsed["warnings"], 0);
  // With no errors or warnings, every output line is a hint, so the JSON hint count must equal the
  // line count of the plain check.
  EXPECT_EQ(parsed["hints"], Lines(clean.out).size());

  // A file that cannot be read, or not without its password: 2, and nothing on stdout.
  const ProcessResult missing = Cli({"check", dir / "missing.dat"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.out, "");
  const std::string locked = DataFile("locked.dat", Spoil, "abc");
  EXPECT_EQ(Cli({"check", locked}).exitCode, 2);
  // With the right password the file opens and its Spoil errors give exit status 1.
  EXPECT_EQ(Cli({"check", "--file-password", "abc", locked}).exitCode, 1);
  EXPECT_EQ(Cli({"check"}).exitCode, 2);  // usage
}

TEST_F(CheckCli, WriteRefusesErrorsUnlessForced) {
  struct Case {
    const char* name;
    std::function<void(Workspace&)> spoil;
    bool force;
    int exit;
    bool written;
    const char* said;  // a line on stderr
  };
  // Bandwidth 100 is a value the radio's memory cannot hold, so --force does not get it past the
  // check.
  const Case cases[] = {
      {"errors stop the write", Spoil, false, 1, false, "error channels 1 RxFreq: "},
      {"--force writes them", Spoil, true, 0, true, "written anyway (--force)"},
      {"a value the memory cannot hold stops even --force",
       [](Workspace& ws) { ws.channels.Find(3)->Bandwidth = 100; }, true, 1, false,
       "error channels 3 Bandwidth: "},
      {"warnings do not stop it", [](Workspace& ws) { ws.channels.Find(2)->RxFreq = "014500700"; },
       false, 0, true, "warning channels 2 RxFreq: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case writes to the same data.dat, replacing the previous case's file.
    const std::string file = DataFile("data.dat", c.spoil);
    // A fresh simulator per case keeps its journal to this case alone. Any "frame=write" line in
    // it means data reached the radio.
    SimProcess sim({});
    ASSERT_TRUE(sim.Ok());
    std::vector<std::string> args = {"write", "--port", sim.Device(), file};
    if (c.force) args.push_back("--force");
    const ProcessResult r = Cli(args);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(sim.Journal().find("frame=write") != std::string::npos, c.written) << sim.Journal();
  }
}

}  // namespace
