// The dealer's station, figures only: kvx50-cli fleet writing (and reading back) one plan to 1,
// 4 and 8 kvx50-radiosim radios, each on its own emulated 9600-baud wire. The links run side by
// side on one thread, so a fleet should take no longer than one radio.
// Targets: 8 radios within 1.10 x the wall time of one; the CLI's CPU time under 10 % of one
// core for 8 links.
//
//   bench_fleet [--no-verify]   (--no-verify: write only, about half the time)
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../tests/integration/SimProcess.h"

using namespace kvx::test;

namespace {

constexpr int kBaud = 9600;
constexpr int kTurnaroundMs = 1;
constexpr int kMostRadios = 8;

std::string LoadAverage() {
  const std::string s = ReadFileText("/proc/loadavg");
  return s.substr(0, s.find(' '));
}

struct Result {
  bool ok = false;
  double wall = 0, cpu = 0;
};

Result Fleet(const TempHome& home, const TempDir& dir, const std::string& plan,
             const std::vector<std::unique_ptr<SimProcess>>& sims, int radios, bool verify) {
  std::vector<std::string> args = {
      BinPath("kvx50-cli"), "--home", home.Path(), "fleet", plan, "--log", dir / "fleet-log.csv"};
  for (int i = 0; i < radios; ++i) args.insert(args.end(), {"--port", sims[i]->Device()});
  if (!verify) args.push_back("--no-verify");
  const ProcessResult r = RunProgram(args, 900000);
  Result out;
  out.ok = r.exitCode == 0;
  if (!out.ok) std::fprintf(stderr, "bench_fleet: %d radios failed:\n%s", radios, r.err.c_str());
  out.wall = r.seconds;
  out.cpu = r.cpuSeconds;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is measured
  const bool verify = !(argc > 1 && std::strcmp(argv[1], "--no-verify") == 0);
  TempHome home;
  TempDir dir;
  const std::string plan = dir / "plan.dat";
  const ProcessResult made = RunProgram(
      {BinPath("kvx50-cli"), "--home", home.Path(), "new", "--band", "3", "-o", plan}, 60000);
  if (made.exitCode != 0) {
    std::fprintf(stderr, "bench_fleet: no plan: %s", made.err.c_str());
    return 1;
  }

  // Every radio on its own wire, at a real-time priority where allowed: a radio is hardware,
  // and the figure is about our program, not the emulator's place in the run queue.
  std::vector<std::unique_ptr<SimProcess>> sims;
  for (int i = 0; i < kMostRadios; ++i) {
    sims.push_back(std::make_unique<SimProcess>(std::vector<std::string>{
        "--baud", std::to_string(kBaud), "--turnaround", std::to_string(kTurnaroundMs),
        "--realtime", "--info", "serial=BENCH" + std::to_string(i + 1)}));
    if (!sims.back()->Ok()) {
      std::fprintf(stderr, "bench_fleet: kvx50-radiosim did not start\n");
      return 1;
    }
  }

  std::printf(
      "bench_fleet: kvx50-cli fleet, %s, %d baud with emulated wire time, turn-around %d ms "
      "(load average %s on this machine)\n",
      verify ? "write and read back" : "write only", kBaud, kTurnaroundMs, LoadAverage().c_str());
  double one = 0;
  for (int radios : {1, 4, 8}) {
    const Result r = Fleet(home, dir, plan, sims, radios, verify);
    if (!r.ok) return 1;
    if (radios == 1) one = r.wall;
    std::printf(
        "  %d radio%s: wall %7.2f s = %.3f x one radio's; CPU %6.2f s = %5.2f %% of one core\n",
        radios, radios == 1 ? " " : "s", r.wall, r.wall / one, r.cpu, r.cpu / r.wall * 100);
  }
  std::printf(
      "  targets: 8 radios within 1.10 x one radio's wall time, CPU under 10 %% of one "
      "core\n");
  return 0;
}
