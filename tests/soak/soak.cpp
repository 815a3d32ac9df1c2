// The soak: many full reads and writes by kvx50-cli against kvx50-radiosim over real
// pseudo-terminals, with seeded faults on the wire (dropped replies, corrupt checksums, split
// replies, junk bytes) and a cable pulled mid-transfer. Every transfer must either complete
// with exactly the right bytes or end in the system's failure message, leaving the file it
// would have replaced as it was.
//
// The soak runs on wall time, the real 300 ms reply timer included: `make soak`, outside `make
// test`, prints its summary line. The simulator runs without wire delay; what takes time is the
// time-out after every lost reply, so the transfers run side by side (KVX50_SOAK_JOBS, default
// 24).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>

#include "core/files/DataFile.h"
#include "core/files/Workspace.h"
#include "core/lang/LanguageTable.h"
#include "integration/SimProcess.h"
#include "support/ScriptedPrompts.h"

using namespace kvx;
using namespace kvx::test;

namespace {

constexpr int kReads = 50;
constexpr int kWrites = 50;
constexpr int kCliTimeoutMs = 480000;
constexpr size_t kMemory = 16384;

// The faults of every soak transfer, as kvx50-radiosim options.
const std::vector<std::string> kFaultOptions = {
    "--drop", "0.05", "--corrupt", "0.02", "--split", "0.02", "--junk", "0.01", "--split-gap", "5"};

std::string LangMessage(int id) {
  LanguageTable lang;
  lang.SetProgramFolder(KVX50_BIN_DIR);
  const std::string t = lang.GetLangText(id);
  return t.empty() ? "Message " + std::to_string(id) : t;
}

// Pseudo-random radio memory (a misplaced block shows) with an erased password field.
std::vector<uint8_t> SoakMemory(uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> m(kMemory);
  for (auto& b : m) b = static_cast<uint8_t>(rng());
  std::fill(m.begin() + 0x4C, m.begin() + 0x50, 0xFF);
  return m;
}

bool InCalibrationBlock(size_t a) {
  return a >= 0x0160 && a < 0x0170;
}

// A data file of band 3 holding every memory channel, written by the core's own writer.
std::string MakeSoakDataFile(const std::string& home, const std::string& path) {
  auto ws = std::make_unique<Workspace>();
  ws->app.ProgramFolder = home;
  ws->lang.SetProgramFolder(home);
  ResetWorkingData(*ws);
  // Every memory channel once: the default data may hold some of them already.
  for (int n = 1; n <= 200; ++n) {
    ChannelRecord c = DefaultChannel(n, ws->app);
    c.Name = "SK" + std::to_string(n);
    c.Power = static_cast<int16_t>(n % 3);
    if (ChannelRecord* existing = ws->channels.Find(n))
      *existing = c;
    else
      EXPECT_TRUE(ws->channels.AppendChannel(c));
  }
  ws->CurrentFileName = path;
  ScriptedPrompts prompts;
  prompts.filePasswords.push_back(std::string());
  EXPECT_TRUE(WriteDataFile(*ws, prompts));
  return path;
}

// "fault=drop" or "fault=corrupt,split,junk" on the simulator's journal lines.
struct FaultCount {
  long drop = 0, corrupt = 0, split = 0, junk = 0;
  long Total() const { return drop + corrupt + split + junk; }
  void Add(const FaultCount& o) {
    drop += o.drop;
    corrupt += o.corrupt;
    split += o.split;
    junk += o.junk;
  }
};

FaultCount CountFaults(const SimProcess& sim) {
  FaultCount n;
  for (const std::string& line : sim.JournalLines()) {
    const auto at = line.find("fault=");
    if (at == std::string::npos) continue;
    const std::string list = line.substr(at + 6, line.find(' ', at) - at - 6);
    n.drop += list.find("drop") != std::string::npos;
    n.corrupt += list.find("corrupt") != std::string::npos;
    n.split += list.find("split") != std::string::npos;
    n.junk += list.find("junk") != std::string::npos;
  }
  return n;
}

struct Job {
  enum Kind { Read, Write, PulledRead, PulledWrite } kind;
  int index;
};

struct Outcome {
  bool completed = false;
  bool failedCleanly = false;  // the failure message, and nothing replaced
  long bytesCompared = 0;
  FaultCount faults;
  std::string problem;  // empty: the transfer ended as it may
};

class Soak : public ::testing::Test {
 protected:
  void SetUp() override {
    readFailed_ = LangMessage(2006);
    writeFailed_ = LangMessage(2007);
  }

  ProcessResult Cli(const std::string& home, std::vector<std::string> args) {
    args.insert(args.begin(), {BinPath("kvx50-cli"), "--home", home});
    return RunProgram(args, kCliTimeoutMs);
  }

  // A read into a file that already exists: completed, the image is the radio's memory; failed,
  // the old file is untouched.
  Outcome RunRead(const std::string& home, const Job& job) {
    Outcome o;
    TempDir dir;
    const uint32_t seed = 1000 + job.index;
    const auto memory = SoakMemory(seed);
    std::vector<std::string> options = {"--seed", std::to_string(seed)};
    if (job.kind == Job::PulledRead)
      options.insert(options.end(), {"--pull-after", std::to_string(50 + 97 * job.index % 900)});
    else
      options.insert(options.end(), kFaultOptions.begin(), kFaultOptions.end());
    SimProcess sim(options, memory, ReplyTiming::WallClock);
    if (!sim.Ok()) return Fail(o, "the simulator did not start: " + sim.Stderr());

    const std::string out = dir / "read.dat", image = dir / "read.bin";
    const std::string previous = "previous contents";
    WriteFileBytes(out, std::vector<uint8_t>(previous.begin(), previous.end()));
    const auto r = Cli(home, {"read", "--port", sim.Device(), "-o", out, "--image-out", image,
                              "--retry", job.kind == Job::PulledRead ? "1" : "5"});
    sim.Stop();
    o.faults = CountFaults(sim);
    if (r.timedOut) return Fail(o, "kvx50-cli read hung");
    if (r.exitCode == 0) {
      const auto got = ReadFileBytesOf(image);
      if (got.size() != kMemory) return Fail(o, "the image is not 16384 bytes");
      for (size_t a = 0x0010; a < kMemory; ++a) {
        if (InCalibrationBlock(a)) continue;  // never stored: the test data of factory mode
        if (got[a] != memory[a]) return Fail(o, "image byte " + std::to_string(a) + " differs");
        ++o.bytesCompared;
      }
      if (ReadFileText(out).size() != kMainFileSize) return Fail(o, "the data file is not whole");
      o.completed = true;
    } else if (r.exitCode == 1 && r.err.find(readFailed_) != std::string::npos) {
      if (ReadFileText(out) != previous) return Fail(o, "a failed read replaced the file");
      if (std::filesystem::exists(image)) return Fail(o, "a failed read wrote an image");
      o.bytesCompared += static_cast<long>(previous.size());
      o.failedCleanly = true;
    } else {
      return Fail(o, "read ended with " + std::to_string(r.exitCode) + ": " + r.err);
    }
    if (job.kind == Job::PulledRead && o.completed) return Fail(o, "read through a pulled cable");
    return o;
  }

  // A write: completed, the radio holds the encoded image in its range and its own bytes
  // elsewhere; failed, every block holds its old or its new bytes and the protected areas
  // their old ones.
  Outcome RunWrite(const std::string& home, const Job& job) {
    Outcome o;
    TempDir dir;
    const uint32_t seed = 5000 + job.index;
    const auto memory = SoakMemory(seed);
    std::vector<std::string> options = {"--seed", std::to_string(seed)};
    if (job.kind == Job::PulledWrite)
      options.insert(options.end(), {"--pull-after", std::to_string(50 + 89 * job.index % 900)});
    else
      options.insert(options.end(), kFaultOptions.begin(), kFaultOptions.end());
    SimProcess sim(options, memory, ReplyTiming::WallClock);
    if (!sim.Ok()) return Fail(o, "the simulator did not start: " + sim.Stderr());

    const std::string sent = dir / "sent.bin";
    const auto r = Cli(home, {"write", "--port", sim.Device(), "--image-out", sent, "--retry",
                              job.kind == Job::PulledWrite ? "1" : "5", dataFile_});
    sim.Stop();
    o.faults = CountFaults(sim);
    if (r.timedOut) return Fail(o, "kvx50-cli write hung");
    const auto after = sim.SavedMemory();
    if (after.size() != kMemory) return Fail(o, "the simulator saved no memory");
    for (size_t a = 0; a < kMemory; ++a) {
      if (a < 0x0100 || InCalibrationBlock(a)) {
        if (after[a] != memory[a]) return Fail(o, "protected byte " + std::to_string(a));
        ++o.bytesCompared;
      }
    }
    if (r.exitCode == 0) {
      if (ReadFileBytesOf(sent) != reference_) return Fail(o, "a different image was sent");
      for (size_t a = 0x0100; a < kMemory; ++a) {
        if (InCalibrationBlock(a)) continue;
        if (after[a] != reference_[a]) return Fail(o, "radio byte " + std::to_string(a));
        ++o.bytesCompared;
      }
      o.completed = true;
    } else if (r.exitCode == 1 && r.err.find(writeFailed_) != std::string::npos) {
      for (size_t block = 0x0100; block < kMemory; block += 16) {
        if (InCalibrationBlock(block)) continue;
        const bool old =
            std::equal(after.begin() + block, after.begin() + block + 16, memory.begin() + block);
        const bool sentBlock = std::equal(after.begin() + block, after.begin() + block + 16,
                                          reference_.begin() + block);
        if (!old && !sentBlock) return Fail(o, "block " + std::to_string(block) + " is torn");
        o.bytesCompared += 16;
      }
      o.failedCleanly = true;
    } else {
      return Fail(o, "write ended with " + std::to_string(r.exitCode) + ": " + r.err);
    }
    if (job.kind == Job::PulledWrite && o.completed) return Fail(o, "write through a pulled cable");
    return o;
  }

  static Outcome Fail(Outcome o, std::string why) {
    o.problem = std::move(why);
    return o;
  }

  std::string readFailed_, writeFailed_;
  std::string dataFile_;
  std::vector<uint8_t> reference_;  // the image the data file encodes to
};

TEST_F(Soak, ReadsAndWritesWithSeededFaults) {
  TempHome setupHome;
  TempDir files;
  dataFile_ = MakeSoakDataFile(setupHome.Path(), files / "soak.dat");

  // The reference: the image a clean write of the data file sends.
  {
    SimProcess sim({}, SoakMemory(1), ReplyTiming::WallClock);
    ASSERT_TRUE(sim.Ok()) << sim.Stderr();
    const auto r = Cli(setupHome.Path(), {"write", "--port", sim.Device(), "--image-out",
                                          files / "ref.bin", dataFile_});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    reference_ = ReadFileBytesOf(files / "ref.bin");
    ASSERT_EQ(reference_.size(), kMemory);
  }

  std::vector<Job> jobs;
  for (int i = 0; i < kReads; ++i) jobs.push_back({Job::Read, i});
  for (int i = 0; i < kWrites; ++i) jobs.push_back({Job::Write, i});
  jobs.push_back({Job::PulledRead, 1});
  jobs.push_back({Job::PulledWrite, 1});
  // Long and short transfers mixed, so that the workers finish together.
  std::shuffle(jobs.begin(), jobs.end(), std::mt19937(7));

  // The transfers wait more than they compute: many at once, niced so that tests running
  // beside the soak keep their share of the processors.
  ::setpriority(PRIO_PROCESS, 0, 5);
  int workers = 24;
  if (const char* env = std::getenv("KVX50_SOAK_JOBS")) workers = std::max(1, std::atoi(env));
  std::vector<Outcome> outcomes(jobs.size());
  // Under the time-out of the test itself, so that a machine too slow says so.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(420);
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  for (int w = 0; w < workers; ++w) {
    pool.emplace_back([&] {
      TempHome home;  // each worker its own setup file
      for (size_t i; (i = next++) < jobs.size();) {
        const Job& job = jobs[i];
        if (std::chrono::steady_clock::now() > deadline) {
          outcomes[i].problem = "not started: the soak ran out of its time";
          continue;
        }
        outcomes[i] = (job.kind == Job::Read || job.kind == Job::PulledRead)
                          ? RunRead(home.Path(), job)
                          : RunWrite(home.Path(), job);
      }
    });
  }
  for (auto& t : pool) t.join();

  long completed = 0, failed = 0, bytes = 0;
  FaultCount faults;
  for (size_t i = 0; i < jobs.size(); ++i) {
    const Outcome& o = outcomes[i];
    const char* kinds[] = {"read", "write", "pulled read", "pulled write"};
    EXPECT_TRUE(o.problem.empty())
        << kinds[jobs[i].kind] << " " << jobs[i].index << ": " << o.problem;
    completed += o.completed;
    failed += o.failedCleanly;
    bytes += o.bytesCompared;
    faults.Add(o.faults);
  }
  // The cable pulls fail by design; the seeded faults are mostly recovered from (a loaded
  // machine adds time-outs of its own).
  EXPECT_GE(completed, (kReads + kWrites) / 2);
  std::printf(
      "soak: transfers attempted %zu, completed %ld, failed %ld; bytes compared %ld; faults "
      "injected %ld (dropped %ld, corrupt %ld, split %ld, junk %ld) and 2 cable pulls\n",
      jobs.size(), completed, failed, bytes, faults.Total(), faults.drop, faults.corrupt,
      faults.split, faults.junk);
  RecordProperty("transfers", static_cast<int>(jobs.size()));
  RecordProperty("completed", static_cast<int>(completed));
  RecordProperty("failed", static_cast<int>(failed));
  RecordProperty("bytesCompared", std::to_string(bytes));
  RecordProperty("faultsInjected", static_cast<int>(faults.Total()));
}

}  // namespace
