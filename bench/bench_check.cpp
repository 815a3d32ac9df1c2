// The data check over a full data set (every channel, list and code in use), once as it is and
// once with a problem in every channel and code, which is the most the check ever reports.
// Prints the median and the fastest time of each and the number of findings; no assertions.
// Target: well under 5 ms for a full data set.
//
// Usage: bench_check [ROUNDS]   (default 2000)
#include <cstdlib>

#include "bench_data_set.h"
#include "core/check/CheckData.h"

namespace kvx {
namespace {

// Every channel off the grid, out of the band or twice the same, every code too long for its
// slot or naming a code not in use.
void SpoilEverything(Workspace& ws) {
  int i = 0;
  for (ChannelRecord& c : ws.channels.Used()) {
    switch (++i % 4) {
      case 0:
        c.RxFreq = Digits9(14000070 + 2500L * i);  // off the grid
        break;
      case 1:
        c.RxFreq = "019000000";  // above the band
        break;
      case 2:
        c.Name = "SAME~";
        c.Signalling = 3;
        c.FiveToneCode = 99;
        break;
      default:
        c.Bandwidth = 5;
        break;
    }
  }
  SettingsRecord& s = ws.settings;
  s.FiveTone.Codes[99].Empty = 1;
  for (auto& code : s.Dtmf.Codes) code.Length = 30;
  for (auto& code : s.FiveTone.Codes) code.TonePeriod = 20;
  for (size_t n = 0; n < s.Book.entries.size(); ++n)
    SetBookText(s.Book.entries[n].CallId, std::to_string(10000 + n % 7));
}

}  // namespace
}  // namespace kvx

int main(int argc, char** argv) {
  using namespace kvx;
  const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;

  Workspace ws;
  ws.app.ProgramFolder = KVX50_BIN_DIR;
  ws.lang.SetProgramFolder(KVX50_BIN_DIR);
  ResetWorkingData(ws);
  FillFullDataSet(ws);

  size_t findings = 0;
  Print("CheckData, full data set", rounds,
        Measure(rounds, [&] { findings = CheckData(ws).findings.size(); }));
  std::printf("  findings: %zu\n", findings);

  SpoilEverything(ws);
  Print("CheckData, full data set, a problem everywhere", rounds,
        Measure(rounds, [&] { findings = CheckData(ws).findings.size(); }));
  std::printf("  findings: %zu\n", findings);
  return 0;
}
