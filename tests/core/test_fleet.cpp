// The fleet job against scripted radios on a fake clock: units chosen by serial, port and
// order, each radio then holding the plan's encoding except exactly its unit's fields; a radio
// of the wrong band and a silent one failing without touching the others; passwords; watching
// a port for the next radio and stopping at a safe point.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/files/Backups.h"
#include "core/files/ChannelCsv.h"
#include "core/fleet/FleetJob.h"
#include "support/ProgrammedRadio.h"
#include "test_files_support.h"
#include "test_link_radio.h"

using namespace kvx;
using kvx::test::ScratchFolder;
using kvx::test::TestRadio;

namespace {

// Ports of scripted radios on one fake clock. Time moves on only when nothing else is due; a
// byte sent reaches the radio at once and its answer comes 2 ms later behind the echo.
class FakeFleet {
 public:
  // Implements the job's port device. Delivered bytes collect in rx until threshold is reached,
  // and then the whole batch goes to the job in one Received call. The job's reply timer and pause
  // are kept here as absolute times on the fleet clock.
  struct Port : FleetPortDevice {
    FakeFleet* fleet = nullptr;
    int index = 0;
    // With no radio, Send still queues the echo of every frame, so the job sees its own bytes but
    // never an answer, as a silent radio would look.
    TestRadio* radio = nullptr;  // null: the cable echoes, nothing answers
    bool openFails = false;
    bool open = false;
    Frame rx;
    // Set by each Send to the byte count the job waits for; while it is zero, delivered bytes only
    // pile up in rx.
    size_t threshold = 0;
    std::vector<Frame> sent;
    // Absolute due times on the fake clock, empty when not armed; Step resets one before calling
    // the job, so the job may arm it again from inside the callback.
    std::optional<long> reply, pause;

    bool Open(std::string& reason) override {
      // openFails lets a test make Open refuse; the reason given here is what the record of that
      // port must carry.
      open = !openFails;
      if (!open) reason = "no such device";
      return open;
    }
    void Close() override {
      open = false;
      rx.clear();
    }
    // Each frame is logged even on a closed port, so WroteAnything also sees frames sent to a port
    // that never opened. Delivery order is echo first at the current time, then the answer.
    void Send(const Frame& bytes, size_t t) override {
      sent.push_back(bytes);
      // Clearing rx drops any bytes left from the previous exchange so they do not count toward
      // the new threshold.
      rx.clear();
      threshold = t;
      if (!open) return;
      fleet->Deliver(index, fleet->now, bytes);
      if (!radio) return;
      // Answer runs before the fault hook, so a hook that edits radio memory sees and can undo
      // what this frame already did.
      const Frame answer = radio->Answer(bytes);
      std::optional<std::vector<kvx::test::Piece>> pieces;
      // A hook returning nullopt keeps the normal answer; otherwise its pieces replace the answer
      // entirely, and an empty list makes the radio silent for this frame.
      if (radio->fault) pieces = radio->fault(bytes, answer);
      if (!pieces) {
        pieces.emplace();
        if (!answer.empty()) pieces->push_back({2, answer});
      }
      // Piece delays add up: pieces {2, a} and {3, b} land at now+2 and now+5.
      long at = fleet->now;
      for (auto& piece : *pieces) {
        at += piece.delayMs;
        fleet->Deliver(index, at, std::move(piece.bytes));
      }
    }
    // Arming again replaces the earlier due time, so only the latest timer of each kind can fire.
    void ArmTimer(int ms) override { reply = fleet->now + ms; }
    void StopTimer() override { reply.reset(); }
    void ArmPause(int ms) override { pause = fleet->now + ms; }
    void StopPause() override { pause.reset(); }

    bool WroteAnything() const {
      // Frames of 22 bytes are taken as block writes, the same test the fault hook in the
      // verification test applies.
      return std::any_of(sent.begin(), sent.end(), [](const Frame& f) { return f.size() == 22; });
    }
  };

  // Fake time in milliseconds; it only jumps to the due time of the event Step picks.
  long now = 0;
  // Held by unique_ptr because the job keeps a reference to each Port, and the address must stay
  // valid while the vector grows.
  std::vector<std::unique_ptr<Port>> ports;
  // Called after every event; a test may stop the job from here.
  std::function<void()> afterEvent;

  Port& Add(FleetJob& job, const std::string& name, TestRadio* radio) {
    auto p = std::make_unique<Port>();
    p->fleet = this;
    p->radio = radio;
    // Step looks ports up by this index, so it relies on AddPort handing out 0, 1, 2… in the order
    // ports are added to this fleet.
    p->index = job.AddPort(name, *p);
    ports.push_back(std::move(p));
    return *ports.back();
  }

  // due_ is unsorted; among events due at the same time the first queued is taken first, which
  // keeps an echo ahead of its answer.
  void Deliver(int port, long at, Frame bytes) { due_.push_back({at, port, std::move(bytes)}); }

  // Runs until the job has ended; false on a hang.
  bool Run(FleetJob& job, long maxEvents = 2000000) {
    // When nothing at all is due, the loop stops and reports whether the job has ended, so a job
    // left running with no timer and no data counts as a hang. Running out of maxEvents counts as
    // a hang too.
    job.Start();
    for (long i = 0; i < maxEvents && job.Running(); ++i) {
      if (!Step(job)) return !job.Running();
      if (afterEvent) afterEvent();
    }
    return !job.Running();
  }

 private:
  struct Due {
    long at;
    int port;
    Frame bytes;
  };

  // The earliest event: bytes before a timer due at the same time.
  bool Step(FleetJob& job) {
    // Data is scanned first and a timer only wins when strictly earlier, so bytes and a reply
    // timer both due at 10 deliver the bytes. Among timers, a reply is checked before a pause and
    // lower port indices before higher ones.
    enum class Kind { None, Data, Reply, Pause } kind = Kind::None;
    long best = 0;
    int port = -1;
    auto data = due_.end();
    for (auto it = due_.begin(); it != due_.end(); ++it) {
      if (kind == Kind::None || it->at < best) {
        kind = Kind::Data;
        best = it->at;
        data = it;
      }
    }
    for (auto& p : ports) {
      if (p->reply && (kind == Kind::None || *p->reply < best)) {
        kind = Kind::Reply;
        best = *p->reply;
        port = p->index;
      }
      if (p->pause && (kind == Kind::None || *p->pause < best)) {
        kind = Kind::Pause;
        best = *p->pause;
        port = p->index;
      }
    }
    if (kind == Kind::None) return false;
    now = best;
    if (kind == Kind::Reply) {
      // The slot is cleared before the callback, so a timer the job arms inside ReplyTimeout is
      // not erased after it.
      ports[static_cast<size_t>(port)]->reply.reset();
      job.ReplyTimeout(port);
      return true;
    }
    if (kind == Kind::Pause) {
      ports[static_cast<size_t>(port)]->pause.reset();
      job.PauseOver(port);
      return true;
    }
    Due d = std::move(*data);
    due_.erase(data);
    Port& p = *ports[static_cast<size_t>(d.port)];
    // Bytes reaching a closed port are still removed from the queue, so stale answers never reach
    // a port once it is closed.
    if (!p.open) return true;
    p.rx.insert(p.rx.end(), d.bytes.begin(), d.bytes.end());
    // The job gets everything gathered so far, which can exceed the threshold: with threshold 5, a
    // 3-byte echo and then a 4-byte answer arrive together as 7 bytes.
    if (p.threshold > 0 && p.rx.size() >= p.threshold) {
      Frame buffer = std::move(p.rx);
      // Clearing after the move leaves rx in a known empty state for the next bytes.
      p.rx.clear();
      job.Received(d.port, buffer);
    }
    return true;
  }

  std::vector<Due> due_;
};

// Writes the 16-byte serial field at 0x20, padding with zeros; a serial longer than 16 characters
// is cut to its first 16.
void SetSerial(TestRadio& radio, std::string_view serial) {
  for (size_t i = 0; i < 16; ++i)
    radio.memory[0x20 + i] = i < serial.size() ? static_cast<uint8_t>(serial[i]) : 0x00;
}

UnitsCheck Units(const Workspace& plan, std::string_view csv) {
  // A parse failure is reported through EXPECT, but the check still runs on whatever the table
  // holds, so the caller's Ok() assertion fails too.
  UnitsTable table;
  std::string why;
  EXPECT_TRUE(ParseUnitsTable(csv, table, why)) << why;
  return CheckUnitsTable(table, plan.settings, plan.channels);
}

std::string Problems(const UnitsCheck& check) {
  // Joins the problems one per line for assertion messages.
  std::string all;
  for (const auto& p : check.problems) all += p + "\n";
  return all;
}

class FleetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The plan gets channels 1, 5 and 9, five-tone own ID 12345 of length 5 and DTMF own ID 111;
    // the table cases rely on these, such as the missing channel 6 and the row that repeats ID
    // 111.
    plan.app.ProgramFolder = folder.Path();
    plan.lang.SetProgramFolder(KVX50_PROGRAM_FOLDER);
    ResetWorkingData(plan);
    for (int n : {1, 5, 9}) plan.channels.AppendChannel(kvx::test::MemoryChannel(n));
    plan.settings.FiveTone.OwnId = "12345";
    plan.settings.FiveTone.IdLength = 5;
    plan.settings.Dtmf.OwnId = "111";
  }

  std::unique_ptr<FleetJob> Job(std::vector<Unit> units, FleetOptions options = {}) {
    auto job = std::make_unique<FleetJob>(plan, std::move(units), options);
    // Records are kept in the order the job reports them, which the waiting-port test relies on.
    job->recorded = [this](const FleetRecord& r) { records.push_back(r); };
    return job;
  }

  // The radio's own areas as they were; the rest as CheckProgrammedRadio wants it. Returns the
  // fields set.
  std::set<std::string> CheckRadio(const TestRadio& radio, const std::array<uint8_t, 16384>& before,
                                   const Unit* unit) {
    // Only addresses below 0x0100 and from 0x0160 to 0x016F are compared, which covers the serial
    // at 0x20. The loop stops at the first changed byte so one fault yields one failure, not
    // thousands.
    for (size_t a = 0; a < 0x4000; ++a) {
      if (a >= 0x0100 && (a < 0x0160 || a >= 0x0170)) continue;
      EXPECT_EQ(radio.memory[a], before[a]) << "the radio's own byte at " << a;
      if (radio.memory[a] != before[a]) break;
    }
    // Everything else must match the plan with the unit's fields applied; a null unit means the
    // plan as it stands.
    const auto r = kvx::test::CheckProgrammedRadio(plan, unit, radio.memory);
    EXPECT_EQ(r.mismatch, "");
    return r.fields;
  }

  const FleetRecord* RecordOf(std::string_view port) const {
    // Gives the first record of that port, or null when the port has none.
    for (const auto& r : records)
      if (r.port == port) return &r;
    return nullptr;
  }

  ScratchFolder folder;
  Workspace plan;
  FakeFleet fleet;
  std::vector<FleetRecord> records;
};

TEST_F(FleetTest, UnitsBySerialByPortAndInOrderLeaveExactlyTheirFields) {
  // Unit A names neither serial nor port, B names only a port and C only a serial, so each of the
  // three ways of choosing a unit is covered once.
  const UnitsCheck check = Units(plan,
                                 "Unit,Serial,Port,FiveToneSettings.OwnId,DtmfSettings.OwnId,"
                                 "ChannelList[#5].Name,OptionSettings.PowerOnMessage\n"
                                 "A,,,10001,101,ALPHA,HELLO A\n"
                                 "B,,port-b,10002,102,BRAVO,\n"
                                 "C,SER-C,,10003,103,,HI C\n");
  ASSERT_TRUE(check.Ok()) << Problems(check);
  TestRadio ra, rb, rc;
  SetSerial(ra, "SER-A");
  SetSerial(rb, "SER-B");
  SetSerial(rc, "SER-C");
  // Snapshots taken before programming, for CheckRadio to compare the radio's own areas against.
  const auto beforeA = ra.memory, beforeB = rb.memory, beforeC = rc.memory;
  auto job = Job(check.units);
  // Port order puts the radio of unit C first: a serial match must not be taken by order.
  fleet.Add(*job, "port-c", &rc);
  fleet.Add(*job, "port-a", &ra);
  fleet.Add(*job, "port-b", &rb);
  ASSERT_TRUE(fleet.Run(*job));

  ASSERT_EQ(records.size(), 3u);
  for (const auto& r : records) EXPECT_TRUE(r.ok) << r.port << ": " << r.stage << " " << r.reason;
  EXPECT_EQ(RecordOf("port-a")->unit, "A");
  EXPECT_EQ(RecordOf("port-b")->unit, "B");
  EXPECT_EQ(RecordOf("port-c")->unit, "C");
  EXPECT_EQ(RecordOf("port-c")->serial, "SER-C");
  // Model and band are what an unchanged TestRadio reports, so they show what the job read while
  // identifying.
  EXPECT_EQ(RecordOf("port-a")->model, "KV-510_WQN7");
  EXPECT_EQ(RecordOf("port-a")->band, "3");
  // Only non-empty cells are listed; B's empty power-on message and C's empty channel name leave
  // the plan's values, so their radios show fewer fields below.
  EXPECT_EQ(RecordOf("port-a")->fields,
            "FiveToneSettings.OwnId=10001; DtmfSettings.OwnId=101; ChannelList[#5].Name=ALPHA; "
            "OptionSettings.PowerOnMessage=HELLO A");
  EXPECT_EQ(job->Summary().ok, 3);

  const std::set<std::string> all = {"FiveToneSettings OwnId", "DtmfSettings OwnId",
                                     "Channel 5 Name", "OptionSettings PowerOnMessage"};
  EXPECT_EQ(CheckRadio(ra, beforeA, &check.units[0]), all);
  EXPECT_EQ(
      CheckRadio(rb, beforeB, &check.units[1]),
      (std::set<std::string>{"FiveToneSettings OwnId", "DtmfSettings OwnId", "Channel 5 Name"}));
  EXPECT_EQ(CheckRadio(rc, beforeC, &check.units[2]),
            (std::set<std::string>{"FiveToneSettings OwnId", "DtmfSettings OwnId",
                                   "OptionSettings PowerOnMessage"}));
  // Every write kept its backup, as the write command does.
  EXPECT_EQ(ListBackups(BackupFolderPath(folder.Path())).size(), 3u);
}

TEST_F(FleetTest, WrongBandAndSilentRadiosFailAloneWithoutAWrite) {
  // Four units but only two radios that can be programmed, so C and D stay unused.
  const UnitsCheck check = Units(plan, "Unit,DtmfSettings.OwnId\nA,201\nB,202\nC,203\nD,204\n");
  ASSERT_TRUE(check.Ok()) << Problems(check);
  TestRadio good1, wrongBand, good2;
  SetSerial(good1, "G1");
  SetSerial(wrongBand, "WB");
  SetSerial(good2, "G2");
  // Band byte 0x10 is reported in decimal, hence "band 16" in the reason.
  wrongBand.band = 0x10;
  auto job = Job(check.units);
  auto& p1 = fleet.Add(*job, "p1", &good1);
  auto& pw = fleet.Add(*job, "pw", &wrongBand);
  auto& ps = fleet.Add(*job, "ps", nullptr);
  auto& p2 = fleet.Add(*job, "p2", &good2);
  ASSERT_TRUE(fleet.Run(*job));

  ASSERT_EQ(records.size(), 4u);
  EXPECT_TRUE(RecordOf("p1")->ok);
  EXPECT_TRUE(RecordOf("p2")->ok);
  const FleetRecord* w = RecordOf("pw");
  EXPECT_FALSE(w->ok);
  EXPECT_EQ(w->stage, "identify");
  EXPECT_NE(w->reason.find("band 16"), std::string::npos) << w->reason;
  EXPECT_EQ(w->serial, "WB");
  // A radio refused while identifying is given no unit, so A and B both remain for the good
  // radios.
  EXPECT_TRUE(w->unit.empty());
  const FleetRecord* s = RecordOf("ps");
  EXPECT_FALSE(s->ok);
  EXPECT_EQ(s->stage, "identify");
  EXPECT_EQ(s->reason, "the radio does not answer");
  // tries above zero shows the silent radio was asked again before the job gave up.
  EXPECT_GT(s->tries, 0);
  EXPECT_FALSE(pw.WroteAnything());
  EXPECT_FALSE(ps.WroteAnything());
  EXPECT_TRUE(p1.WroteAnything());
  EXPECT_TRUE(p2.WroteAnything());
  // Units go to the radios that were programmed, in order.
  std::set<std::string> given = {RecordOf("p1")->unit, RecordOf("p2")->unit};
  EXPECT_EQ(given, (std::set<std::string>{"A", "B"}));
  const FleetSummary sum = job->Summary();
  EXPECT_EQ(sum.radios, 4);
  EXPECT_EQ(sum.ok, 2);
  EXPECT_EQ(sum.failed, 2);
}

TEST_F(FleetTest, RadioWithoutAUnitLeftAndAPortThatCannotOpen) {
  // "Kept" is tied to serial NOT-HERE, which no radio carries, so it is never handed out by order
  // and only "Only" is free.
  const UnitsCheck check = Units(plan, "Unit,Serial\nOnly,\nKept,NOT-HERE\n");
  ASSERT_TRUE(check.Ok()) << Problems(check);
  TestRadio r1, r2;
  SetSerial(r1, "S1");
  SetSerial(r2, "S2");
  auto job = Job(check.units);
  auto& a = fleet.Add(*job, "a", &r1);
  auto& b = fleet.Add(*job, "b", &r2);
  auto& c = fleet.Add(*job, "c", nullptr);
  // Port c cannot open, and its failure still yields a record at the identify stage carrying the
  // reason Open gave.
  c.openFails = true;
  ASSERT_TRUE(fleet.Run(*job));
  ASSERT_EQ(records.size(), 3u);
  // One radio got "Only"; the other finds no unit (the one for serial NOT-HERE is kept).
  const FleetRecord* left = RecordOf("a")->ok ? RecordOf("b") : RecordOf("a");
  EXPECT_EQ(left->stage, "unit");
  EXPECT_EQ(left->reason, "no unit left");
  EXPECT_FALSE((RecordOf("a")->ok ? b : a).WroteAnything());
  EXPECT_EQ(RecordOf("c")->stage, "identify");
  EXPECT_NE(RecordOf("c")->reason.find("no such device"), std::string::npos);
}

TEST_F(FleetTest, PasswordsFromTheTableAndForAll) {
  // A's password comes from its row; B's empty cell falls back to options.password 7777, which
  // matches its radio.
  const UnitsCheck check = Units(plan, "Unit,Serial,Password\nA,PA,ab12\nB,PB,\n");
  ASSERT_TRUE(check.Ok()) << Problems(check);
  TestRadio withUnitPassword, withCommon, unknown;
  SetSerial(withUnitPassword, "PA");
  withUnitPassword.SetPassword("ab12");
  SetSerial(withCommon, "PB");
  withCommon.SetPassword("7777");
  SetSerial(unknown, "PX");
  // Radio x has no row and its password matches neither, so it must fail at identify without any
  // write.
  unknown.SetPassword("9999");
  FleetOptions options;
  options.password = "7777";
  auto job = Job(check.units, options);
  fleet.Add(*job, "a", &withUnitPassword);
  fleet.Add(*job, "b", &withCommon);
  auto& x = fleet.Add(*job, "x", &unknown);
  ASSERT_TRUE(fleet.Run(*job));
  EXPECT_TRUE(RecordOf("a")->ok) << RecordOf("a")->reason;
  EXPECT_TRUE(RecordOf("b")->ok) << RecordOf("b")->reason;
  EXPECT_FALSE(RecordOf("x")->ok);
  EXPECT_EQ(RecordOf("x")->stage, "identify");
  EXPECT_NE(RecordOf("x")->reason.find("password"), std::string::npos);
  EXPECT_FALSE(x.WroteAnything());
}

TEST_F(FleetTest, VerificationFindsWhatTheRadioDidNotKeep) {
  TestRadio radio;
  SetSerial(radio, "V1");
  // The radio acknowledges the blocks of channel 5's record but keeps its old bytes.
  const size_t record = ChannelRecordAddress(5);
  const auto old = radio.memory;
  radio.fault = [&](const Frame& f, const Frame&) -> std::optional<std::vector<kvx::test::Piece>> {
    if (f.size() != 22) return std::nullopt;
    const size_t at = static_cast<size_t>((f[1] << 8) | f[2]);
    if (at >= record && at < record + kChannelImageSize)
      std::copy_n(old.begin() + static_cast<long>(at), 16,
                  radio.memory.begin() + static_cast<long>(at));
    return std::nullopt;
  };
  const UnitsCheck check = Units(plan, "Unit,ChannelList[#5].Name\nA,NEWNAME\n");
  ASSERT_TRUE(check.Ok());
  auto job = Job(check.units);
  fleet.Add(*job, "p", &radio);
  ASSERT_TRUE(fleet.Run(*job));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_FALSE(records[0].ok);
  EXPECT_EQ(records[0].stage, "verify");
  EXPECT_NE(records[0].reason.find("Channel 5"), std::string::npos) << records[0].reason;

  // Without verification the same radio passes.
  records.clear();
  // A fresh FakeFleet is needed because the first one's ports are tied to the first job; the radio
  // keeps its memory and hook, so it still drops channel 5's bytes.
  FakeFleet again;
  FleetOptions options;
  options.verify = false;
  auto job2 = Job(check.units, options);
  again.Add(*job2, "p", &radio);
  ASSERT_TRUE(again.Run(*job2));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].ok);
}

TEST_F(FleetTest, WaitingPortProgramsTheNextRadioAndStopsBetweenRadios) {
  const UnitsCheck check = Units(plan, "Unit,FiveToneSettings.OwnId\nA,20001\nB,20002\nC,20003\n");
  ASSERT_TRUE(check.Ok());
  TestRadio first, second;
  SetSerial(first, "W1");
  SetSerial(second, "W2");
  FleetOptions options;
  options.wait = true;
  auto job = Job(check.units, options);
  // With a null radio the port only echoes, which the job in wait mode must treat as an empty port
  // to keep watching.
  auto& port = fleet.Add(*job, "p", nullptr);  // nothing on the port at the start
  int looksWhileEmpty = 0, looksAtFirst = 0;
  // Runs after every event and moves through three phases by how many records exist: plug in the
  // first radio, swap to the second, then stop while the port pauses.
  fleet.afterEvent = [&] {
    const FleetPortView& v = job->View(0);
    if (records.empty()) {
      // An empty port is watched, not failed; then the first radio is plugged in.
      if (v.stage == FleetStage::Watch && port.pause && port.radio == nullptr &&
          ++looksWhileEmpty == 3)
        port.radio = &first;
    } else if (records.size() == 1 && port.radio == &first && port.pause) {
      // The same radio still on the port is not programmed again; then it is swapped.
      if (++looksAtFirst == 3) port.radio = &second;
    } else if (records.size() == 2 && port.pause && !job->Stopping()) {
      job->Stop();  // between radios: ends at once
    }
  };
  // Stopping while paused between radios leaves unit C unused and cuts nothing short, so cutShort
  // stays 0.
  ASSERT_TRUE(fleet.Run(*job));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].serial, "W1");
  EXPECT_EQ(records[0].unit, "A");
  EXPECT_EQ(records[1].serial, "W2");
  EXPECT_EQ(records[1].unit, "B");
  EXPECT_TRUE(records[0].ok && records[1].ok);
  EXPECT_EQ(job->Summary().cutShort, 0);
  EXPECT_EQ(job->View(0).stage, FleetStage::Done);
}

TEST_F(FleetTest, StopDuringAWriteFinishesThatRadio) {
  TestRadio writing;
  SetSerial(writing, "S1");
  // With an empty units list the radio is still written and passes, so no unit is needed for this
  // check.
  auto job = Job({});
  auto& busy = fleet.Add(*job, "busy", &writing);
  auto& idle = fleet.Add(*job, "idle", nullptr);  // silent: still identifying when stopped
  fleet.afterEvent = [&] {
    // Stop is asked once, partway through port 0's write; the busy port must still finish and
    // pass, while the silent idle port ends with no record and is counted in cutShort.
    if (!job->Stopping() && job->View(0).stage == FleetStage::Write && job->View(0).percent > 10)
      job->Stop();
  };
  ASSERT_TRUE(fleet.Run(*job));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].port, "busy");
  EXPECT_TRUE(records[0].ok) << records[0].reason;
  EXPECT_TRUE(busy.WroteAnything());
  EXPECT_FALSE(idle.WroteAnything());
  EXPECT_EQ(job->Summary().cutShort, 1);
}

// ---- the units table ----------------------------------------------------------------------

TEST_F(FleetTest, RefusedTablesNameRowAndColumn) {
  plan.channels.AppendChannel(kvx::test::MemoryChannel(7));
  // Row 1 is the header and data starts at row 2. DTMF IDs collide after padding: "5" and "500"
  // are the same ID, as "7" becoming "700" in the next test shows.
  const struct {
    const char* csv;
    const char* problem;  // a part of the one problem expected
  } cases[] = {
      {"Unit,FiveToneSettings.OwnId\nA,10001\nB,10001\n",
       "row 3, column FiveToneSettings.OwnId: five-tone own ID 10001 is also given in row 2"},
      {"Unit,DtmfSettings.OwnId\nA,5\nB,500\n",
       "row 3, column DtmfSettings.OwnId: DTMF own ID 500 is also given in row 2"},
      // An empty cell keeps the plan's own ID, which another unit gives.
      {"Unit,DtmfSettings.OwnId\nA,111\nB,\n", "row 3, column DtmfSettings.OwnId: DTMF own ID 111"},
      {"Unit,FiveToneSettings.OwnId\nA,1234\n",
       "row 2, column FiveToneSettings.OwnId: the five-tone own ID must be 5 digits"},
      {"Unit,FiveToneSettings.OwnId\nA,12a45\n", "row 2, column FiveToneSettings.OwnId"},
      {"Unit,DtmfSettings.OwnId\nA,1234\n", "row 2, column DtmfSettings.OwnId"},
      {"Unit,ChannelList[#5].Name\nA,TOOLONGX\n", "longer than 7 characters"},
      {"Unit,ChannelList[#5].Name\nA,A\\B\n", "a channel name cannot hold \"\\\""},
      {"Unit,ChannelList[#6].Name\nA,X\n",
       "row 2, column ChannelList[#6].Name: the plan has no channel 6"},
      {"Unit,ChannelList[#203].Name\nA,X\n", "CALL and VFO have no name"},
      {"Unit,OptionSettings.PowerOnMessage\nA,HI\\\n", "the power-on message cannot hold"},
      {"Unit,BookEntries[2].EntryName\nA,a-b\n", "row 2, column BookEntries[2].EntryName"},
      {"Unit,BookEntries[128].EntryName\nA,X\n", "the book has entries 0 to 127"},
      {"Unit,OptionSettings.Nothing\nA,1\n", "row 1, column OptionSettings.Nothing: unknown field"},
      {"Unit,ChannelList[#5].RxFreq\nA,145.5\n", "unknown field"},
      {"Unit,Password\nA,12345\n", "row 2, column Password: a programming password has at most 4"},
      {"Unit,Serial\nA,S1\nB,S1\n", "row 3, column Serial: serial \"S1\" is also in row 2"},
      {"Unit\nA\nA\n", "row 3, column Unit: unit \"A\" is also in row 2"},
      {"Unit,Serial\n,S1\n", "row 2, column Unit: a unit needs a name"},
      {"Serial\nS1\n", "no Unit column"},
      {"Unit,unit\nA,B\n", "row 1, column unit: the column appears twice"},
      // Blank lines count as rows, as a spreadsheet shows them.
      {"Unit,DtmfSettings.OwnId\n\nA,x\n", "row 3, column DtmfSettings.OwnId"},
  };
  // Each table must be refused with exactly one problem, and a refused table gives no units at
  // all.
  for (const auto& c : cases) {
    const UnitsCheck check = Units(plan, c.csv);
    EXPECT_FALSE(check.Ok()) << c.csv;
    EXPECT_TRUE(check.units.empty());
    ASSERT_EQ(check.problems.size(), 1u) << c.csv << Problems(check);
    EXPECT_NE(check.problems[0].find(c.problem), std::string::npos) << c.csv << "\n"
                                                                    << check.problems[0];
  }
}

TEST_F(FleetTest, TableValuesTakeTheFormTheirWindowGivesThem) {
  // Covers a byte-order mark, spaces trimmed around unquoted cells, spaces kept inside a quoted
  // cell, and a trailing empty column in both the header and the row.
  const UnitsCheck check =
      Units(plan,
            "\xEF\xBB\xBFUnit,Serial,Port,Password,DtmfSettings.OwnId,BookEntries[3].Name,"
            "BookEntries[3].CallId,OptionSettings.PowerOnPassword,ChannelList[2].Name,\n"
            " A , S1 , ttyUSB0 ,pw,7,abc 1,42,1234,\" X \",\n");
  ASSERT_TRUE(check.Ok()) << Problems(check);
  ASSERT_EQ(check.units.size(), 1u);
  const Unit& u = check.units[0];
  EXPECT_EQ(u.name, "A");
  EXPECT_EQ(u.serial, "S1");
  EXPECT_EQ(u.password, "pw");
  // A bare device name is matched to its /dev path.
  EXPECT_TRUE(SamePort(u.port, "/dev/ttyUSB0"));
  auto settings = std::make_unique<SettingsRecord>(plan.settings);
  auto channels = std::make_unique<ChannelList>(plan.channels);
  ApplyUnit(u, *settings, *channels);
  EXPECT_EQ(settings->Dtmf.OwnId.Clean(), "700");
  // Book entry names are stored in upper case, so "abc 1" becomes "ABC 1".
  EXPECT_EQ(settings->Book.entries[3].EntryName.Clean(), "ABC 1");
  // The raw field keeps a NUL after the digits and then space fill, so CallId "42" reads back as 5
  // bytes.
  EXPECT_EQ(std::string(settings->Book.entries[3].CallId.Raw()), std::string("42\0  ", 5));
  EXPECT_EQ(std::string(settings->Options.PowerOnPassword.Raw()), std::string("1234\0 ", 6));
  // Position 2 of the list: after CALL and VFO, channel 1.
  EXPECT_EQ(std::string(channels->Find(1)->Name.Raw()), " X     ");
}

TEST_F(FleetTest, OwnIdChangesCarryIntoTheCodesThatHoldThem) {
  // Codes that carry the old own ID 12345 after a prefix must follow the change: E612345 becomes
  // E654321, while 9876 does not hold the ID and stays.
  FiveToneSettings& f = plan.settings.FiveTone;
  f.PttIdBegin.Digits = "E612345";
  f.PttIdBegin.Length = 7;
  f.Codes[4].Digits = "E212345";
  f.Codes[4].Length = 7;
  f.Codes[5].Digits = "9876";  // an ordinary code stays
  f.Codes[5].Length = 4;
  DtmfSettings& d = plan.settings.Dtmf;
  d.Separator = 14;  // "*"
  d.Codes[0].Text = DtmfToStored("123*111");
  d.Codes[0].Length = 7;
  d.PttIdBegin.Text = DtmfToStored("*111");
  d.PttIdBegin.Length = 4;
  d.Codes[1].Text = "4567";
  d.Codes[1].Length = 4;
  // DTMF ID 22 is padded to 220, and every stored code holding 111 after the separator is
  // rewritten, so 123*111 becomes 123*220.
  const UnitsCheck check =
      Units(plan, "Unit,FiveToneSettings.OwnId,DtmfSettings.OwnId\nA,54321,22\n");
  ASSERT_TRUE(check.Ok()) << Problems(check);
  auto s = std::make_unique<SettingsRecord>(plan.settings);
  auto c = std::make_unique<ChannelList>(plan.channels);
  ApplyUnit(check.units[0], *s, *c);
  EXPECT_EQ(s->FiveTone.OwnId.Clean(), "54321");
  EXPECT_EQ(s->FiveTone.IdLength, 5);
  EXPECT_EQ(s->FiveTone.PttIdBegin.Digits.Clean(), "E654321");
  EXPECT_EQ(s->FiveTone.Codes[4].Digits.Clean(), "E254321");
  EXPECT_EQ(s->FiveTone.Codes[5].Digits.Clean(), "9876");
  EXPECT_EQ(s->Dtmf.OwnId.Clean(), "220");
  EXPECT_EQ(DtmfToDisplay(s->Dtmf.Codes[0].Valid()), "123*220");
  EXPECT_EQ(DtmfToDisplay(s->Dtmf.PttIdBegin.Valid()), "*220");
  EXPECT_EQ(s->Dtmf.Codes[1].Valid(), "4567");
}

TEST_F(FleetTest, TableRoundTripsThroughItsCsv) {
  UnitsTable table;
  table.columns = {"Unit", "OptionSettings.PowerOnMessage"};
  // Values hold a comma, quotes and leading and trailing spaces, which the CSV must quote and
  // bring back unchanged.
  table.rows = {{"A, the first", " HI \"X\""}, {"B", ""}};
  std::string why;
  UnitsTable back;
  ASSERT_TRUE(ParseUnitsTable(FormatUnitsTable(table), back, why));
  EXPECT_EQ(back.columns, table.columns);
  EXPECT_EQ(back.rows, table.rows);
  // Row numbers count the header as row 1, as in the refusal messages.
  EXPECT_EQ(back.rowNumbers, (std::vector<int>{2, 3}));
}

// ---- the log and the serial number ----------------------------------------------------------

TEST(FleetLog, AppendsWithOneHeaderAndRefusesWhatIsNoFile) {
  ScratchFolder folder;
  const std::string path = folder / "log.csv";
  FleetRecord r;
  r.started = "2024-05-01 10:00:00";
  r.port = "/dev/ttyUSB0";
  r.serial = "S,1";
  r.fields = "ChannelList[#5].Name=\"Q\"";
  r.ok = false;
  r.stage = "write";
  r.reason = "the radio stopped answering";
  r.tries = 3;
  r.seconds = 12.34;
  std::string why;
  // The first append writes the header and the line; the second adds only its line, so three CSV
  // records result.
  ASSERT_TRUE(AppendFleetLog(path, FleetLogLine(r), FleetLogHeader(), why)) << why;
  r.ok = true;
  ASSERT_TRUE(AppendFleetLog(path, FleetLogLine(r), FleetLogHeader(), why)) << why;
  const std::string text = kvx::test::FileBytes(path);
  const auto records = ParseCsv(text);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].fields.size(), FleetLogColumns().size());
  EXPECT_EQ(records[0].fields[0], "started");
  // The serial holding a comma comes back as one field, so it was quoted.
  EXPECT_EQ(records[1].fields[3], "S,1");
  EXPECT_EQ(records[1].fields[8], "ChannelList[#5].Name=\"Q\"");
  EXPECT_EQ(records[1].fields[9], "failed");
  EXPECT_EQ(records[1].fields[10], "write");
  EXPECT_EQ(records[1].fields[12], "3");
  // Seconds are written with one decimal, so 12.34 becomes 12.3.
  EXPECT_EQ(records[1].fields[13], "12.3");
  EXPECT_EQ(records[2].fields[9], "ok");

  // A folder is refused both for appending and by FleetLogWritable, as is a path whose folder does
  // not exist.
  EXPECT_FALSE(AppendFleetLog(folder.Path(), FleetLogLine(r), FleetLogHeader(), why));
  EXPECT_FALSE(FleetLogWritable(folder.Path(), why));
  EXPECT_FALSE(FleetLogWritable(folder / "no/such/folder/log.csv", why));
  EXPECT_TRUE(FleetLogWritable(folder / "new.csv", why));
  // FleetLogWritable checks a new file's path without leaving that file behind.
  EXPECT_FALSE(std::filesystem::exists(folder / "new.csv"));
}

TEST(FleetSerial, TrailingFillIsNotPartOfTheSerialNumber) {
  // SerialNumberOf reads the 16 bytes at 0x20, dropping trailing NUL, 0xFF and space fill; it
  // stops at the first NUL, so "X\0YZ" gives "X", and a field with no fill is used whole.
  const struct {
    std::string bytes;
    std::string serial;
  } cases[] = {
      {std::string("SIM00000001\0\0\0\0\0", 16), "SIM00000001"},
      {std::string(16, '\xFF'), ""},
      {std::string("AB12  \xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 16), "AB12"},
      {std::string("0123456789ABCDEF", 16), "0123456789ABCDEF"},
      {std::string("X\0YZ\0\0\0\0\0\0\0\0\0\0\0\0", 16), "X"},
  };
  for (const auto& c : cases) {
    RadioImage image;
    std::copy(c.bytes.begin(), c.bytes.end(), image.bytes.begin() + 0x20);
    // Byte 0x30 lies just past the field, so a 16-character serial must not pick up the 'Q'.
    image[0x30] = 'Q';  // the next field is not read
    EXPECT_EQ(SerialNumberOf(image), c.serial);
  }
}

}  // namespace
