/*
 * Builds random workspaces whose every field lies inside what the encoders accept and the decoders
 * give back. Random draws all values from one seeded mt19937, so a seed always yields the same
 * data set. RandomData fills the channels first and then each settings area in a fixed order,
 * using the RandomChannel, RandomBroadcast, RandomFiveToneCode and RandomDtmfCode helpers. Because
 * every value comes from the same stream, adding or reordering a draw changes every value after
 * it, and with it the data the seeded tests see.
 */
#pragma once
// A random full data set with every value inside what its field may hold: what the encoders
// take and the decoders give back unchanged. Tests that need data a radio can hold start here
// (the image round trip, the data check's property test).
#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/Workspace.h"

namespace kvx::test {

// Holds the one engine every draw comes from; Engine() hands it out so std::shuffle uses the same
// stream.
class Random {
 public:
  explicit Random(uint32_t seed) : rng_(seed) {}
  // Both bounds are included: Int(0, 1) gives 0 or 1. A new distribution is made on each call, so
  // no state is kept between calls except the engine's.
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Bit() { return Int(0, 1) == 1; }
  uint8_t Byte() { return static_cast<uint8_t>(Int(0, 255)); }
  // Each character is picked uniformly from `alphabet`, which must not be empty; a length of 0 or
  // less gives an empty string.
  std::string From(std::string_view alphabet, int length) {
    std::string s;
    for (int i = 0; i < length; ++i) s += alphabet[Int(0, static_cast<int>(alphabet.size()) - 1)];
    return s;
  }
  std::string Hex(int length) { return From("0123456789ABCDEF", length); }
  std::string Digits(int length) { return From("0123456789", length); }
  // A name that keeps its characters through CleanText: no trailing blank.
  std::string Name(int maxLength) {
    // The length is drawn from 0 to maxLength before trailing blanks are cut, so the result may be
    // shorter than drawn or empty. Blanks inside the name stay.
    std::string s = From("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-+ ", Int(0, maxLength));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  std::mt19937& Engine() { return rng_; }

 private:
  std::mt19937 rng_;
};

// Pads the number with leading zeros to nine digits: 14000000 gives "014000000". It assumes the
// number has at most nine digits.
inline std::string Freq9(int tensOfHz) {
  std::string s = std::to_string(tensOfHz);
  return std::string(9 - s.size(), '0') + s;
}

// Fills every field of one channel inside its range, and always marks the channel in use.
inline ChannelRecord RandomChannel(Random& r, int number) {
  ChannelRecord c;
  c.Number = static_cast<int16_t>(number);
  c.InUse = 1;
  // Only channels up to 202 get a random ScanSkip; the others keep 0.
  c.ScanSkip = number <= 202 ? r.Bit() : 0;
  // Draws a multiple of 250 tens of Hz: Int(56000, 68000) × 250 spans 14000000 to 17000000.
  c.RxFreq = Freq9(250 * r.Int(14000000 / 250, 17000000 / 250));  // 140-170 MHz
  // Draws a multiple of 250 from 0 to 100000, so Freq9 gives "000000000" up to "000100000".
  c.Offset = Freq9(250 * r.Int(0, 100000 / 250));                 // up to 1 MHz
  c.Name = r.Name(7);
  c.Step = static_cast<int16_t>(r.Int(0, 8));
  c.TxInhibit = r.Bit();
  c.Bandwidth = static_cast<int16_t>(r.Int(0, 2));
  c.ToneBInverted = r.Bit();
  c.Shift = static_cast<int16_t>(r.Int(0, 2));
  c.Power = static_cast<int16_t>(r.Int(0, 2));
  c.Talkaround = r.Bit();
  c.ToneAInverted = r.Bit();
  c.Compander = r.Bit();
  c.ToneBType = static_cast<int16_t>(r.Int(0, 2));
  c.ToneAType = static_cast<int16_t>(r.Int(0, 2));
  c.ToneBCtcss = static_cast<int16_t>(r.Int(0, 50));
  c.ToneACtcss = static_cast<int16_t>(r.Int(0, 50));
  // DCS codes run from 0 to 511, so the shifts below give 0 or 1 as the high part, keeping it
  // consistent with the code.
  c.ToneBDcs = static_cast<int16_t>(r.Int(0, 511));
  c.ToneADcs = static_cast<int16_t>(r.Int(0, 511));
  c.ToneBDcsHigh = static_cast<int16_t>(c.ToneBDcs >> 8);
  c.ToneADcsHigh = static_cast<int16_t>(c.ToneADcs >> 8);
  c.Signalling = static_cast<int16_t>(r.Int(0, 3));
  c.TwoToneCode = static_cast<int16_t>(r.Int(0, 31));
  c.FiveToneCode = static_cast<int16_t>(r.Int(0, 99));
  c.Reverse = r.Bit();
  c.Scramble = static_cast<int16_t>(r.Int(0, 10));
  c.DtmfPttId = static_cast<int16_t>(r.Int(0, 3));
  c.FiveTonePttId = static_cast<int16_t>(r.Int(0, 3));
  c.SquelchMode = static_cast<int16_t>(r.Int(0, 4));
  c.DtmfCode = static_cast<int16_t>(r.Int(0, 15));
  c.BusyLock = static_cast<int16_t>(r.Int(0, 2));
  // RawByte27 may hold any byte value.
  c.RawByte27 = static_cast<int16_t>(r.Byte());
  c.PttIdDecode = r.Bit();
  // Only channels up to 200 get a random five-digit hex PTT ID code; the others all get "00000".
  c.PttIdCode = number <= 200 ? r.Hex(5) : "00000";
  return c;
}

// Draws a length from 0 to `limit` and exactly that many hex characters, so Length always matches
// the text.
template <size_t N>
void RandomDtmfCode(Random& r, DtmfCode<N>& code, int limit) {
  code.Length = static_cast<int16_t>(r.Int(0, limit));
  code.Text = r.Hex(code.Length);
}

// Gives the digits exactly Length hex characters and a tone period from 3 to 10. The name is set
// only when `named` is true, so PTT ID codes keep whatever name they had.
inline void RandomFiveToneCode(Random& r, FiveToneCode& c, int limit, bool named) {
  c.Empty = r.Bit();
  c.Standard = static_cast<uint8_t>(r.Int(0, 15));
  c.Length = static_cast<uint8_t>(r.Int(0, limit));
  c.TonePeriod = static_cast<uint8_t>(r.Int(3, 10));
  c.Digits = r.Hex(c.Length);
  if (named) c.Name = r.Name(7);
}

// Frequencies are drawn in ten-thousandths: 875000 becomes 87.5. The VFO entry is always in use;
// unused entries get 0.
inline void RandomBroadcast(Random& r, BroadcastList& list, int lowUnits, int highUnits) {
  for (size_t i = 0; i < BroadcastList::kEntries; ++i) {
    auto& e = list.entries[i];
    e.InUse = i == BroadcastList::kVfo ? 1 : r.Bit();
    e.Frequency = e.InUse ? r.Int(lowUnits, highUnits) / 10000.0 : 0;
  }
}

// Overwrites the channel list and the fields of ws.settings drawn here, and leaves everything else
// in the workspace untouched.
inline void RandomData(Random& r, Workspace& ws) {
  SettingsRecord& s = ws.settings;
  // Channels: CALL, VFO and a random set of the others, in random order.
  std::vector<int> numbers = {kChannelCall, kChannelVfo};
  // Each of channels 1 to 202 is kept with a chance of one in six; CALL and VFO are always
  // present.
  for (int n = 1; n <= 202; ++n)
    if (r.Int(0, 5) == 0) numbers.push_back(n);
  // Shuffling makes the append order random, which tests that encoders do not rely on channel
  // order.
  std::shuffle(numbers.begin(), numbers.end(), r.Engine());
  // The count is reset so channels from an earlier call are not kept.
  ws.channels.ChannelCount = 0;
  for (int n : numbers) ws.channels.AppendChannel(RandomChannel(r, n));

  // These scan and alert fields take any byte value.
  for (uint8_t* b : {&s.Scan.ScanMode,          &s.Scan.PriorityMode,     &s.Scan.RevertChannel,
                     &s.Scan.ScanBackTimeA,     &s.Scan.ScanBackTimeB,    &s.Scan.RxResumeDelay,
                     &s.Scan.TxResumeDelay,     &s.Scan.ScanType,         &s.Scan.ScanEntryTone,
                     &s.Scan.WaitTime,          &s.Scan.PriorityGroup1,   &s.Scan.PriorityChannel1,
                     &s.Scan.PriorityGroup2,    &s.Scan.PriorityChannel2, &s.Alert.EmergencyMode,
                     &s.Alert.IdCodeType,       &s.Alert.IdCode,          &s.Alert.AlarmTime,
                     &s.Alert.TxTime,           &s.Alert.RxTime,          &s.Alert.ChannelSelect,
                     &s.Alert.EmergencyChannel, &s.Alert.Cycle,           &s.Alert.LoneWorkerDetect,
                     &s.Alert.PreAlertTime,     &s.Alert.LoneWorkerTime})
    *b = r.Byte();
  RandomBroadcast(r, s.Fm, 875000, 1080000);
  RandomBroadcast(r, s.Am, 1080000, 1450000);

  OptionSettings& o = s.Options;
  // These 16-bit options hold byte values from 0 to 255.
  for (int16_t* f : {&o.Option0, &o.Option1, &o.OptionChannel, &o.Option3, &o.Option5, &o.Option7,
                     &o.Option8, &o.ToneFrequency, &o.Option10, &o.Option11, &o.Option12,
                     &o.Option15, &o.Option16, &o.Option17, &o.PowerOnPasswordEnabled,
                     &o.FmDisplayMode, &o.FmWorkChannel, &o.AmWorkChannel})
    *f = r.Byte();
  // These options are flags drawn as 0 or 1.
  for (int16_t* f : {&o.Option18, &o.Option14, &o.Switch3, &o.Switch0, &o.Switch1, &o.Switch2,
                     &o.AmDisplayMode, &o.BroadcastBand, &o.BroadcastSwitch})
    *f = r.Bit();
  o.PowerOnMessage = r.Name(7);
  // The password is zero to six decimal digits.
  o.PowerOnPassword = r.Digits(r.Int(0, 6));
  s.Switch4 = r.Bit();
  s.Switch6 = r.Bit();
  for (auto& b : s.Ble.bytes) b = r.Byte();
  s.Dtmf.SendTime = static_cast<int16_t>(r.Int(0, 5));

  FiveToneSettings& f = s.FiveTone;
  for (uint8_t* b : {&f.Reserved, &f.DecodeResponse, &f.Standard, &f.TonePeriod, &f.Seconds,
                     &f.Delay1, &f.Delay2, &f.Number})
    *b = r.Byte();
  for (int16_t* v : {&f.FirstDigitDelay, &f.PauseTime, &f.PauseCode, &f.Sidetone, &f.SpecialCall})
    *v = r.Byte();
  // OwnId gets exactly IdLength digits, which is the prefix the round-trip comparison checks.
  f.IdLength = static_cast<uint8_t>(r.Int(0, 5));
  f.OwnId = r.Digits(f.IdLength);
  s.DecodeTime = static_cast<uint8_t>(r.Int(0, 200));
  for (auto& info : f.InfoCodes) {
    info.Function = static_cast<uint8_t>(r.Int(0, 6));
    info.Response = static_cast<uint8_t>(r.Int(0, 2));
    // The information code length runs from 0 to 12, and the digits match it exactly.
    info.Length = static_cast<uint8_t>(r.Int(0, 12));
    info.Digits = r.Hex(info.Length);
    info.Name = r.Name(7);
  }
  RandomFiveToneCode(r, f.PttIdBegin, 24, false);
  RandomFiveToneCode(r, f.PttIdEnd, 24, false);
  for (auto& c : f.Codes) RandomFiveToneCode(r, c, 40, true);

  TwoToneSettings& t = s.TwoTone;
  // These two-tone values take the whole 16-bit range.
  for (uint16_t* v : {&t.FirstTone, &t.SecondTone, &t.FirstDivider, &t.SecondDivider, &t.ToneA,
                      &t.ToneB, &t.ToneC, &t.ToneD})
    *v = static_cast<uint16_t>(r.Int(0, 65535));
  t.CallFormat = static_cast<uint8_t>(r.Int(0, 14));
  for (uint8_t* b :
       {&t.Time5, &t.DecodeResponse, &t.Sidetone, &t.Time1, &t.Time2, &t.Time3, &t.Time4})
    *b = r.Byte();
  for (auto& e : t.Entries) {
    e.Empty = r.Bit();
    for (uint16_t* v : {&e.RxDivider1, &e.RxDivider2, &e.RxTone1, &e.RxTone2})
      *v = static_cast<uint16_t>(r.Int(0, 65535));
    e.Name = r.Name(7);
  }

  DtmfSettings& d = s.Dtmf;
  for (auto& c : d.Codes) RandomDtmfCode(r, c, 24);
  RandomDtmfCode(r, d.PttIdBegin, 24);
  RandomDtmfCode(r, d.PttIdEnd, 24);
  RandomDtmfCode(r, d.KillCode, 14);
  RandomDtmfCode(r, d.StunCode, 14);
  d.OwnId = r.Digits(3);
  d.Separator = static_cast<int16_t>(r.Int(10, 15));
  // The group code is either 10 to 15 or the off value, each branch with a one-in-two chance.
  d.GroupCode = static_cast<int16_t>(r.Bit() ? r.Int(10, 15) : kDtmfGroupCodeOff);
  d.DecodeResponse = static_cast<int16_t>(r.Int(0, 2));
  d.FirstDigitDelay = static_cast<int16_t>(r.Int(0, 250));
  for (int16_t* v : {&d.PreSendDelay, &d.ResetTime, &d.PostSendDelay, &d.PauseTime, &d.Sidetone})
    *v = r.Byte();

  // The book text is set through SetBookText rather than assigned directly.
  for (auto& e : s.Book.entries) {
    SetBookText(e.CallId, r.Digits(r.Int(0, 5)));
    SetBookText(e.EntryName, r.Name(7));
  }
}

}  // namespace kvx::test
