// kvx50-cli fleet against several kvx50-radiosim radios told apart by their serial numbers:
// units by serial, port and order leaving each radio with the plan's encoding except exactly
// its unit's fields; a radio of the wrong band and a silent one failing alone, as the log says;
// a refused units table touching no radio; Ctrl+C between radios.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "SimProcess.h"
#include "core/files/ChannelCsv.h"
#include "core/files/Workspace.h"
#include "core/fleet/UnitsTable.h"
#include "support/ProgrammedRadio.h"
#include "support/ScriptedPrompts.h"

using namespace kvx;
using namespace kvx::test;

namespace {

constexpr int kTimeoutMs = 180000;

// Turns the log's text into rows of fields with ParseCsv. The Ctrl+C test polls it until it sees
// exactly two rows: the header and one radio.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  for (auto& r : ParseCsv(text)) rows.push_back(std::move(r.fields));
  return rows;
}

// Waits (without a fixed sleep) until `done` holds or the time is up.
template <class F>
bool WaitUntil(F done, int timeoutMs) {
  // The deadline is taken from the steady clock, so a change of the wall clock cannot shorten or
  // stretch the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    // poll with a count of zero and a 20 ms timeout is only a 20 ms pause. The pollfd with fd -1
    // is never looked at.
    pollfd none{-1, 0, 0};
    ::poll(&none, 0, 20);
  }
  // One last check after the deadline, so a condition that came true during the final pause still
  // counts.
  return done();
}

class FleetCli : public ::testing::Test {
 protected:
  // Builds the plan in memory and writes it to plan.dat, with an empty file password supplied by
  // ScriptedPrompts. Every test hands plan.dat to fleet, and the same `plan` object is later the
  // reference the radios are compared against.
  void SetUp() override {
    plan.app.ProgramFolder = home.Path();
    plan.lang.SetProgramFolder(home.Path());
    ResetWorkingData(plan);
    NewDefaultChannels(plan.channels, plan.app);  // the shipped default data hold channels
    for (int n : {1, 5, 150}) {
      ChannelRecord c = DefaultChannel(n, plan.app);
      c.Name = "PL" + std::to_string(n);
      plan.channels.AppendChannel(c);
    }
    plan.settings.FiveTone.OwnId = "12345";
    plan.settings.FiveTone.IdLength = 5;
    plan.CurrentFileName = dir / "plan.dat";
    ScriptedPrompts prompts;
    prompts.filePasswords.push_back(std::string());
    ASSERT_TRUE(WriteDataFile(plan, prompts));
  }

  // Puts the program, --home and the fleet subcommand in front of the arguments. The exit code is
  // left to each test, because the tests expect 0, 1 or 2.
  ProcessResult Fleet(std::vector<std::string> args) {
    args.insert(args.begin(), {BinPath("kvx50-cli"), "--home", home.Path(), "fleet"});
    ProcessResult r = RunProgram(args, kTimeoutMs);
    EXPECT_FALSE(r.timedOut) << "kvx50-cli fleet hung";
    return r;
  }

  // Overwrites units.csv in the temporary folder with the given text and returns its path for
  // --units.
  std::string Units(const std::string& csv) {
    const std::string path = dir / "units.csv";
    WriteFileBytes(path, std::vector<uint8_t>(csv.begin(), csv.end()));
    return path;
  }

  // The fields the simulator's memory holds beyond the plan (see CheckProgrammedRadio).
  std::set<std::string> FieldsSet(const SimProcess& sim, const Unit* unit) {
    // A non-empty mismatch means the memory differs from the plan in a way the unit does not
    // account for, and that fails the test.
    const auto r = CheckProgrammedRadio(plan, unit, sim.SavedMemory());
    EXPECT_EQ(r.mismatch, "");
    return r.fields;
  }

  // Parses the same CSV and checks it against the plan's settings and channels. The units come
  // back in table row order, so units[0] is U-A.
  std::vector<Unit> Checked(const std::string& csv) {
    UnitsTable table;
    std::string why;
    EXPECT_TRUE(ParseUnitsTable(csv, table, why));
    return CheckUnitsTable(table, plan.settings, plan.channels).units;
  }

  TempHome home;
  TempDir dir;
  Workspace plan;
};

TEST_F(FleetCli, ThreeRadiosGetTheirUnitsBySerialPortAndOrder) {
  SimProcess a({"--info", "serial=SER-A"}), b({"--info", "serial=SER-B"}),
      c({"--info", "serial=SER-C", "--w-headers"});
  ASSERT_TRUE(a.Ok() && b.Ok() && c.Ok());
  // Each unit is bound differently. U-B is bound by port b and U-C by serial SER-C. U-A names
  // neither, so it gets the one radio left, which is a. An empty cell keeps the plan's value: U-B
  // has no power-on message and U-C no channel 5 name.
  const std::string csv =
      "Unit,Serial,Port,FiveToneSettings.OwnId,DtmfSettings.OwnId,ChannelList[#5].Name,"
      "OptionSettings.PowerOnMessage\n"
      "U-A,,,10001,101,ALPHA,HELLO A\n"
      "U-B,," +
      b.Device() +
      ",10002,102,BRAVO,\n"
      "U-C,SER-C,,10003,103,,HI C\n";
  // The ports are given in the order c, a, b, which differs from the table order. Matching
  // therefore has to go by serial and port, not by position.
  const auto r = Fleet({dir / "plan.dat", "--port", c.Device(), "--port", a.Device(), "--port",
                        b.Device(), "--units", Units(csv), "--log", dir / "log.csv"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "fleet: 3 radios, 3 ok, 0 failed\n");

  // The log has a header row followed by one row per radio. Column 3 holds the serial, 7 the unit
  // and 9 the result.
  const auto rows = CsvRows(ReadFileText(dir / "log.csv"));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0][0], "started");
  std::map<std::string, std::string> unitOf;
  for (size_t i = 1; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][9], "ok") << rows[i][11];
    unitOf[rows[i][3]] = rows[i][7];
  }
  EXPECT_EQ(unitOf, (std::map<std::string, std::string>{
                        {"SER-A", "U-A"}, {"SER-B", "U-B"}, {"SER-C", "U-C"}}));

  const auto units = Checked(csv);
  ASSERT_EQ(units.size(), 3u);
  // The simulators are stopped before their saved memory is checked.
  a.Stop();
  b.Stop();
  c.Stop();
  // Every unit sets both own IDs, so those two fields differ on every radio. The other fields
  // differ only where the unit's cell is filled.
  const std::set<std::string> ids = {"FiveToneSettings OwnId", "DtmfSettings OwnId"};
  auto with = [&](std::initializer_list<const char*> more) {
    std::set<std::string> s = ids;
    for (const char* m : more) s.insert(m);
    return s;
  };
  EXPECT_EQ(FieldsSet(a, &units[0]), with({"Channel 5 Name", "OptionSettings PowerOnMessage"}));
  EXPECT_EQ(FieldsSet(b, &units[1]), with({"Channel 5 Name"}));
  EXPECT_EQ(FieldsSet(c, &units[2]), with({"OptionSettings PowerOnMessage"}));
  // The radios' own areas were never written.
  for (const SimProcess* s : {&a, &b, &c})
    for (const auto& line : s->JournalLines())
      EXPECT_EQ(line.find("protected=1"), std::string::npos) << line;
}

TEST_F(FleetCli, WrongBandAndSilentRadiosFailAloneAndTheLogSaysWhy) {
  // Four radios in a row. The one reporting band 0x10 and the silent one must fail without
  // stopping the other two.
  SimProcess good1({"--info", "serial=G1"}), wrong({"--info", "serial=WB", "--band", "0x10"}),
      silent({"--silent"}), good2({"--info", "serial=G2"});
  ASSERT_TRUE(good1.Ok() && wrong.Ok() && silent.Ok() && good2.Ok());
  const auto r = Fleet({dir / "plan.dat", "--port", good1.Device(), "--port", wrong.Device(),
                        "--port", silent.Device(), "--port", good2.Device(), "--log",
                        dir / "log.jsonl", "--json", "--no-verify"});
  // Exit code 1 when at least one radio failed, even though others succeeded.
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, "fleet: 4 radios, 2 ok, 2 failed\n");
  // The JSON log has one object per line, keyed here by port. A size of 4 means every port got
  // exactly one entry.
  std::map<std::string, nlohmann::json> byPort;
  std::istringstream lines(ReadFileText(dir / "log.jsonl"));
  for (std::string line; std::getline(lines, line);) {
    const auto j = nlohmann::json::parse(line);
    byPort[j["port"].get<std::string>()] = j;
  }
  ASSERT_EQ(byPort.size(), 4u);
  EXPECT_EQ(byPort[good1.Device()]["result"], "ok");
  EXPECT_EQ(byPort[good2.Device()]["result"], "ok");
  const auto& w = byPort[wrong.Device()];
  EXPECT_EQ(w["result"], "failed");
  EXPECT_EQ(w["stage"], "identify");
  EXPECT_EQ(w["serial"], "WB");
  // Band 0x10 is 16 in decimal, and the reason names it that way.
  EXPECT_NE(w["reason"].get<std::string>().find("band 16"), std::string::npos) << w.dump();
  const auto& s = byPort[silent.Device()];
  EXPECT_EQ(s["stage"], "identify");
  EXPECT_EQ(s["reason"], "the radio does not answer");
  EXPECT_GT(s["tries"].get<int>(), 0);
  // The wrong-band radio failed before any write frame was sent, while a good radio did receive
  // writes.
  EXPECT_EQ(wrong.Journal().find("frame=write"), std::string::npos);
  EXPECT_NE(good1.Journal().find("frame=write"), std::string::npos);
  // Without a terminal each radio's end is one line.
  EXPECT_NE(r.err.find(wrong.Device() + ": serial WB: failed at identify: "), std::string::npos)
      << r.err;
}

// The table has three problems: a DTMF ID of "12x", five-tone ID 10001 given twice, and an unknown
// column. All three must be reported together with exit code 2. The empty journal and the missing
// log show that the table is refused before any port is used.
TEST_F(FleetCli, RefusedTableTouchesNoRadio) {
  SimProcess sim({"--info", "serial=S1"});
  ASSERT_TRUE(sim.Ok());
  const auto r =
      Fleet({dir / "plan.dat", "--port", sim.Device(), "--log", dir / "log.csv", "--units",
             Units("Unit,FiveToneSettings.OwnId,DtmfSettings.OwnId,Nothing.Here\n"
                   "A,10001,12x,\n"
                   "B,10001,2,\n")});
  EXPECT_EQ(r.exitCode, 2) << r.err;
  for (const char* problem :
       {"row 2, column DtmfSettings.OwnId: the DTMF own ID must be 1 to 3 digits",
        "row 3, column FiveToneSettings.OwnId: five-tone own ID 10001 is also given in row 2",
        "row 1, column Nothing.Here: unknown field"})
    EXPECT_NE(r.err.find(problem), std::string::npos) << problem << "\n" << r.err;
  EXPECT_EQ(sim.Journal(), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "log.csv"));

  // Leaving out --port, or naming the same port twice, is a usage error (exit code 2) that still
  // touches no radio.
  const auto usage = Fleet({dir / "plan.dat"});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_NE(usage.err.find("--port PATH is required"), std::string::npos) << usage.err;
  const auto twice = Fleet({dir / "plan.dat", "--port", sim.Device(), "--port", sim.Device()});
  EXPECT_EQ(twice.exitCode, 2);
  EXPECT_EQ(sim.Journal(), "");
}

TEST_F(FleetCli, CtrlCBetweenRadiosEndsWithTheSummary) {
  SimProcess sim({"--info", "serial=W1"});
  ASSERT_TRUE(sim.Ok());
  TempDir io;
  // The test forks and execs directly so that it has the child's pid to send SIGINT to.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Output goes to files so the parent can read it after the child ends. Stdin comes from
    // /dev/null, so the child has no terminal.
    const int out = ::open((io / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open((io / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // --wait keeps the program watching the port for the next radio after the first one is done.
    const std::string bin = BinPath("kvx50-cli"), plan = dir / "plan.dat", log = dir / "log.csv";
    ::execl(bin.c_str(), bin.c_str(), "--home", home.Path().c_str(), "fleet", plan.c_str(),
            "--port", sim.Device().c_str(), "--wait", "--log", log.c_str(), "--no-verify",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // A failed fork returns -1.
  ASSERT_GT(pid, 0);
  // The radio is written; the port then watches for the next one.
  const bool recorded =
      WaitUntil([&] { return CsvRows(ReadFileText(dir / "log.csv")).size() == 2; }, kTimeoutMs);
  // Two log rows, the header plus one radio, mean the first radio has been written.
  EXPECT_TRUE(recorded) << ReadFileText(io / "err");
  ::kill(pid, SIGINT);
  int status = 0;
  rusage usage{};
  // The child gets up to 30 s to end. If it does not, it is killed and reaped so no process
  // outlives the test, and the test then fails.
  const bool ended = detail::WaitFor(pid, 30000, status, usage);
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(ended) << "Ctrl+C did not end the fleet";
  // A normal exit, rather than death by SIGINT, shows the program caught Ctrl+C and finished by
  // printing its summary.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFileText(io / "err");
  EXPECT_EQ(ReadFileText(io / "out"), "fleet: 1 radio, 1 ok, 0 failed\n");
  EXPECT_NE(ReadFileText(io / "err").find("stopping at the next safe point"), std::string::npos);
  // The same radio was not written a second time while it stayed on the port.
  const auto journal = sim.Journal();
  // Counts write frames to address 0x0100 as a measure of how many times the radio was programmed.
  // Moving `at` on by one after each hit stops the same match from being counted twice.
  size_t writesOf0100 = 0;
  for (size_t at = 0; (at = journal.find("frame=write addr=0x0100", at)) != std::string::npos; ++at)
    ++writesOf0100;
  EXPECT_EQ(writesOf0100, 1u);
}

}  // namespace
