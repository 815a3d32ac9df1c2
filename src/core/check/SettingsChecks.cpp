// The data check of the function settings: the optional features (what their encoder refuses,
// the lists their window offers, the channel and work-channel choosers, the power-on texts),
// scan and alert (the channels and codes they name, the settings that contradict each other),
// the broadcast lists and the communication book.
#include <charconv>
#include <cmath>
#include <map>

#include "core/check/CheckRules.h"
#include "core/files/Workspace.h"
#include "core/image/Freq.h"
#include "core/util/Text.h"

namespace kvx::check {
namespace {

// A broadcast frequency as a message shows it: five decimals, or the shortest form for a value
// no list could hold (a damaged file may hold anything, NaN included).
std::string MhzText(double mhz) {
  if (std::isfinite(mhz) && std::fabs(mhz) < 1e7) return FormatFixed(mhz, 5);
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, mhz);
  return std::string(buf, r.ptr);
}

bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A memory channel (1-200) with this number is in the list.
bool MemoryChannelExists(const ChannelList& channels, int number) {
  return number >= 1 && number <= kMemoryChannels && channels.ChannelExists(number);
}

bool AnyMemoryChannel(const ChannelList& channels) {
  for (const ChannelRecord& c : channels.Used())
    if (c.Number >= 1 && c.Number <= kMemoryChannels) return true;
  return false;
}

bool AnyMemoryEntry(const BroadcastList& list) {
  for (size_t n = 0; n < BroadcastList::kVfo; ++n)
    if (list.entries[n].InUse == 1) return true;
  return false;
}

void CheckOptions(Findings& out) {
  const Workspace& ws = out.ws();
  const SettingsRecord& s = ws.settings;
  const OptionSettings& o = s.Options;
  const Place at{CheckArea::Options, std::nullopt};

  // What the encoder writes, byte by byte.
  for (const auto& [field, value] : std::initializer_list<std::pair<std::string_view, int16_t>>{
           {"Option0", o.Option0},
           {"Option1", o.Option1},
           {"OptionChannel", o.OptionChannel},
           {"Option3", o.Option3},
           {"Option5", o.Option5},
           {"Option18", o.Option18},
           {"Option7", o.Option7},
           {"Option8", o.Option8},
           {"Option15", o.Option15},
           {"ToneFrequency", o.ToneFrequency},
           {"Option10", o.Option10},
           {"Option11", o.Option11},
           {"Option12", o.Option12},
           {"Option16", o.Option16},
           {"Option17", o.Option17},
           {"PowerOnPasswordEnabled", o.PowerOnPasswordEnabled},
           {"FmDisplayMode", o.FmDisplayMode},
           {"FmWorkChannel", o.FmWorkChannel},
           {"AmWorkChannel", o.AmWorkChannel},
           {"SendTime", s.Dtmf.SendTime}})
    CheckByte(out, at, field, value);
  CheckByte(out, at,
            {{"Option14", o.Option14, o.Option14, 1},
             {"Switch3", o.Switch3, 2L * o.Switch3, 2},
             {"BroadcastSwitch", o.BroadcastSwitch, 8L * o.BroadcastSwitch, 8},
             {"BroadcastBand", o.BroadcastBand, 16L * o.BroadcastBand, 16},
             {"Switch6", s.Switch6, 64L * s.Switch6, 64},
             {"AmDisplayMode", o.AmDisplayMode, 128L * o.AmDisplayMode, 128}});
  CheckByte(out, at,
            {{"Switch0", o.Switch0, o.Switch0, 1},
             {"Switch1", o.Switch1, 2L * o.Switch1, 2},
             {"Switch2", o.Switch2, 8L * o.Switch2, 8}});

  // The lists the window shows (hidden ones keep whatever they hold).
  auto fitsByte = [](int v) { return v >= 0 && v <= 255; };
  struct Listed {
    std::string_view field;
    int value, hi;
  };
  const Listed lists[] = {
      {"Option0", o.Option0, 2},
      {"Option1", o.Option1, 1},
      {"Option5", o.Option5, 2},
      {"Option8", o.Option8, 31},
      {"ToneFrequency", o.ToneFrequency, 3},
      {"Option10", o.Option10, 30},
      {"Option11", o.Option11, 3},
      {"Option12", o.Option12, 1},
      {"Option15", o.Option15, 2},
      {"Option16", o.Option16, 2},
      {"Option17", o.Option17, 1},
      {"Option18", o.Option18, 1},
      {"PowerOnPasswordEnabled", o.PowerOnPasswordEnabled, 1},
      {"FmDisplayMode", o.FmDisplayMode, 1},
      {"Switch4", s.Switch4, 1},
  };
  for (const Listed& l : lists)
    if (fitsByte(l.value)) CheckRange(out, at, l.field, l.value, 0, l.hi);
  static constexpr int kBleTop[9] = {1, 4, 4, 4, 4, 4, 33, 10, 1};
  for (size_t i = 0; i < s.Ble.bytes.size(); ++i)
    CheckRange(out, {CheckArea::Options, static_cast<int>(i)}, "BleOptions", s.Ble.bytes[i], 0,
               kBleTop[i]);

  // The channel chooser holds the channels 1-202 in use; with none it holds only "0".
  const int chosen = o.OptionChannel + 1;
  bool anyChoice = false;
  for (int n = 1; n <= kChannelPB && !anyChoice; ++n) anyChoice = ws.channels.ChannelInUse(n);
  if (fitsByte(o.OptionChannel) && anyChoice &&
      !(chosen >= 1 && chosen <= kChannelPB && ws.channels.ChannelInUse(chosen)))
    out.Add(Severity::Warning, at.area, at.record, "OptionChannel", LangId(9350),
            {ChannelLabel(chosen, Kv520(ws))});
  // The work channels name memory entries of the broadcast lists in use.
  auto workChannel = [&](std::string_view field, int value, const BroadcastList& list, int text) {
    if (!fitsByte(value) || !AnyMemoryEntry(list)) return;
    if (value < static_cast<int>(BroadcastList::kVfo) &&
        list.entries[static_cast<size_t>(value)].InUse == 1)
      return;
    out.Add(Severity::Warning, at.area, at.record, std::string(field), text,
            {std::to_string(value)});
  };
  workChannel("FmWorkChannel", o.FmWorkChannel, s.Fm, LangId(9351));
  workChannel("AmWorkChannel", o.AmWorkChannel, s.Am, LangId(9352));

  CheckShowable(out, at, "PowerOnMessage", o.PowerOnMessage.Clean());
  const std::string password = o.PowerOnPassword.Clean();
  if (!AllDigits(password))
    out.Add(Severity::Warning, at.area, at.record, "PowerOnPassword", LangId(9353), {});
  if (o.PowerOnPasswordEnabled == 1 && password.empty())
    out.Add(Severity::Warning, at.area, at.record, "PowerOnPassword", LangId(9354), {});
}

void CheckScan(Findings& out) {
  const Workspace& ws = out.ws();
  const ScanSettings& s = ws.settings.Scan;
  const Place at{CheckArea::Scan, std::nullopt};
  const bool kv520 = Kv520(ws);

  CheckRange(out, at, "ScanMode", s.ScanMode, 0, 1);
  CheckRange(out, at, "PriorityMode", s.PriorityMode, 0, 3);
  CheckRange(out, at, "RevertChannel", s.RevertChannel, 0, 7);
  CheckRange(out, at, "ScanBackTimeA", s.ScanBackTimeA, 0, 45);
  CheckRange(out, at, "ScanBackTimeB", s.ScanBackTimeB, 0, 45);
  CheckRange(out, at, "RxResumeDelay", s.RxResumeDelay, 0, 49);
  CheckRange(out, at, "TxResumeDelay", s.TxResumeDelay, 0, 49);
  CheckRange(out, at, "ScanEntryTone", s.ScanEntryTone, 0, 1);

  // A priority channel is a memory channel that scan does not skip.
  auto priority = [&](int which, std::string_view field, int number) {
    if (number == 0) return;
    const ChannelRecord* c = ws.channels.Find(number);
    if (!MemoryChannelExists(ws.channels, number)) {
      out.Add(Severity::Warning, at.area, at.record, std::string(field), LangId(9330),
              {std::to_string(which), ChannelLabel(number, kv520)}, FixKind::ClearReference);
    } else if (c && c->ScanSkip != 0) {
      out.Add(Severity::Warning, at.area, at.record, std::string(field), LangId(9331),
              {std::to_string(which), ChannelLabel(number, kv520)}, FixKind::ClearReference);
    }
  };
  priority(1, "PriorityChannel1", s.PriorityChannel1);
  priority(2, "PriorityChannel2", s.PriorityChannel2);

  if (s.ScanMode != 1 || s.PriorityMode > 3) return;
  // What the priority mode switches on must be there, and the revert choice must be one the
  // mode offers (the window's revert list by mode).
  const bool uses1 = s.PriorityMode == 1 || s.PriorityMode == 3;
  const bool uses2 = s.PriorityMode == 2 || s.PriorityMode == 3;
  if (uses1 && s.PriorityChannel1 == 0)
    out.Add(Severity::Warning, at.area, at.record, "PriorityChannel1", LangId(9332), {"1"});
  if (uses2 && s.PriorityChannel2 == 0)
    out.Add(Severity::Warning, at.area, at.record, "PriorityChannel2", LangId(9332), {"2"});
  static constexpr uint8_t kOffered[4] = {
      0b00110011,  // mode 0: entries 0, 1, 4, 5
      0b01110111,  // mode 1: 0, 1, 2, 4, 5, 6
      0b10111011,  // mode 2: 0, 1, 3, 4, 5, 7
      0b11111111,  // mode 3: all eight
  };
  if (s.RevertChannel <= 7 && !(kOffered[s.PriorityMode] >> s.RevertChannel & 1))
    out.Add(Severity::Warning, at.area, at.record, "RevertChannel", LangId(9333),
            {std::to_string(s.RevertChannel)});
}

void CheckAlert(Findings& out) {
  const Workspace& ws = out.ws();
  const AlertSettings& a = ws.settings.Alert;
  const Place at{CheckArea::Alert, std::nullopt};
  const bool kv520 = Kv520(ws);

  CheckRange(out, at, "EmergencyMode", a.EmergencyMode, 0, 3);
  CheckRange(out, at, "IdCodeType", a.IdCodeType, 0, 2);
  CheckRange(out, at, "ChannelSelect", a.ChannelSelect, 0, 1);
  CheckRange(out, at, "LoneWorkerDetect", a.LoneWorkerDetect, 0, 1);
  CheckRange(out, at, "PreAlertTime", a.PreAlertTime, 1, 254);
  CheckRange(out, at, "LoneWorkerTime", a.LoneWorkerTime, 5, 255);

  // The emergency channel is used when the channel selection says so; with no memory channel
  // at all there is nothing it could name.
  const int channel = a.EmergencyChannel + 1;
  if (a.ChannelSelect == 0 && AnyMemoryChannel(ws.channels) &&
      !MemoryChannelExists(ws.channels, channel))
    out.Add(Severity::Warning, at.area, at.record, "EmergencyChannel", LangId(9340),
            {ChannelLabel(channel, kv520)});

  // The identification code is sent in every emergency mode but the first.
  if (a.EmergencyMode == 0) return;
  if (a.IdCodeType == 1 && (a.IdCode >= 16 || ws.settings.Dtmf.Codes[a.IdCode].Length <= 0))
    out.Add(Severity::Warning, at.area, at.record, "IdCode", LangId(9341),
            {std::to_string(a.IdCode + 1)}, FixKind::ClearReference);
  if (a.IdCodeType == 2 && !FiveToneCodeInUse(ws.settings.FiveTone, a.IdCode))
    out.Add(Severity::Warning, at.area, at.record, "IdCode", LangId(9342),
            {std::to_string(a.IdCode)}, FixKind::ClearReference);
}

void CheckBroadcast(Findings& out, CheckArea area, const BroadcastList& list, double low,
                    double high) {
  for (size_t n = 0; n < BroadcastList::kEntries; ++n) {
    const BroadcastEntry& e = list.entries[n];
    // The encoder takes an entry of frequency 0 as empty.
    if (e.InUse != 1 || e.Frequency == 0) continue;
    const Place at{area, static_cast<int>(n)};
    const std::string mhz = MhzText(e.Frequency);
    if (!BroadcastUnits(e.Frequency)) {
      out.Add(Severity::Error, area, at.record, "Frequency", LangId(9360), {mhz}, FixKind::None,
              true);
    } else if (e.Frequency < low || e.Frequency > high) {
      out.Add(Severity::Warning, area, at.record, "Frequency", LangId(9361),
              {mhz, FormatFixed(low, 1), FormatFixed(high, 1)});
    }
  }
}

void CheckBook(Findings& out) {
  const BookEntries& book = out.ws().settings.Book;
  std::map<std::string, int> ids;
  for (size_t n = 0; n < BookEntries::kEntries; ++n) {
    const BookEntry& e = book.entries[n];
    const Place at{CheckArea::Book, static_cast<int>(n)};
    const std::string id = e.CallId.Clean();
    if (!AllDigits(id)) {
      out.Add(Severity::Warning, at.area, at.record, "CallId", LangId(9370), {Shown(id)});
    } else if (!id.empty()) {
      if (const auto [it, added] = ids.emplace(id, static_cast<int>(n)); !added)
        out.Add(Severity::Warning, at.area, at.record, "CallId", LangId(9371),
                {id, std::to_string(it->second)});
    }
    CheckShowable(out, at, "EntryName", e.EntryName.Clean());
  }
}

}  // namespace

void CheckOptionsAndLists(Findings& out) {
  CheckOptions(out);
  CheckScan(out);
  CheckAlert(out);
  CheckBroadcast(out, CheckArea::Fm, out.ws().settings.Fm, 87.5, 108);
  CheckBroadcast(out, CheckArea::Am, out.ws().settings.Am, 108, 145);
  CheckBook(out);
}

}  // namespace kvx::check
