/*
 * Builds the largest data set the data benchmarks work on and times one step over many rounds.
 * FillFullDataSet fills every channel slot, code and list of a Workspace, using Digits9 for the
 * nine-digit frequency texts. Measure runs a callable the given number of rounds and reduces the
 * times to a median and a fastest figure, which Print writes as one aligned line. The bench mains
 * call ResetWorkingData before FillFullDataSet, so that every field the fill leaves alone holds
 * its default.
 */
#pragma once
// What the data benchmarks share: the largest data set (every channel, list and code in use,
// long texts) and the timing of a step over many rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/files/Workspace.h"

namespace kvx {

// Pads the number with leading zeros to nine characters, the form the frequency fields hold:
// 14002500 gives "014002500".
inline std::string Digits9(long v) {
  std::string s = std::to_string(v);
  return std::string(9 - s.size(), '0') + s;
}

// All 204 channels and every list and code in use, with long texts: the largest data set.
inline void FillFullDataSet(Workspace& ws) {
  // Reset so that AppendChannel fills from channel 1 and the loop ends with exactly 204 channels
  // in use.
  ws.channels.ChannelCount = 0;
  for (int n = 1; n <= 204; ++n) {
    ChannelRecord c = DefaultChannel(n, ws.app);
    c.ScanSkip = n % 2;
    // Each channel 2500 above the last: channel 1 is "014002500", channel 204 is 14000000 +
    // 510000, "014510000".
    c.RxFreq = Digits9(14000000 + 2500L * n);
    c.Offset = "000060000";
    c.Shift = static_cast<int16_t>(n % 3);
    c.Name = "CH" + std::to_string(n);
    c.Power = static_cast<int16_t>(n % 3);
    c.ToneAType = 1;
    c.ToneBType = 2;
    c.ToneADcs = static_cast<int16_t>(n * 2);
    c.Signalling = static_cast<int16_t>(n % 4);
    c.TwoToneCode = static_cast<int16_t>(n % 32);
    c.FiveToneCode = static_cast<int16_t>(n % 100);
    c.PttIdCode = "1A2B3";
    ws.channels.AppendChannel(c);
  }
  SettingsRecord& s = ws.settings;
  for (auto& code : s.Dtmf.Codes) {
    code.Text = "0123456789ABCDEF01234567";
    code.Length = 24;
  }
  s.Dtmf.KillCode.Text = "12345678901234";
  s.Dtmf.KillCode.Length = 14;
  for (size_t i = 0; i < s.TwoTone.Entries.size(); ++i) {
    auto& e = s.TwoTone.Entries[i];
    e.Empty = 0;
    e.RxTone1 = static_cast<uint16_t>(3000 + i);
    e.RxDivider1 = DecodeDivider(300.0 + i);
    e.Name = "TT" + std::to_string(i);
  }
  for (size_t j = 0; j < s.FiveTone.Codes.size(); ++j) {
    auto& c = s.FiveTone.Codes[j];
    c.Empty = 0;
    c.Length = 40;
    c.Digits = "0123456789ABCDEF0123456789ABCDEF01234567";
    c.Name = "FT" + std::to_string(j);
  }
  for (size_t n = 0; n < s.Book.entries.size(); ++n) {
    SetBookText(s.Book.entries[n].CallId, std::to_string(10000 + n));
    SetBookText(s.Book.entries[n].EntryName, "NAME" + std::to_string(n));
  }
  for (size_t i = 0; i < BroadcastList::kEntries; ++i) {
    s.Fm.entries[i] = {static_cast<int16_t>(i + 1), 1, 88.0 + i};
    s.Am.entries[i] = {static_cast<int16_t>(i + 1), 1, 118.0 + i};
  }
}

struct Figures {
  double medianUs = 0, fastestUs = 0;
};

// Each round is timed on its own with steady_clock, so a slow round moves the median little.
// rounds must be at least one, and the bench mains clamp it to 10 or more.
template <class F>
Figures Measure(int rounds, F&& f) {
  std::vector<double> us;
  us.reserve(static_cast<size_t>(rounds));
  for (int i = 0; i < rounds; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  std::sort(us.begin(), us.end());
  // After sorting, index size / 2 is the median (with 2000 rounds, element 1000, the upper of the
  // two middle ones) and the first element is the fastest.
  return {us[us.size() / 2], us.front()};
}

inline void Print(const char* what, int rounds, const Figures& f) {
  // The label is padded to 46 columns so the figures of several lines stand one under another.
  std::printf("%-46s %6d rounds   median %9.1f us   fastest %9.1f us\n", what, rounds, f.medianUs,
              f.fastestUs);
}

}  // namespace kvx
