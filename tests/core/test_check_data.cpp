// The data check: one crafted data set per rule with the finding it must give, the fixes, the
// shipped default data, and the property that ties the check to the encoders: over many random
// data sets with mutated fields, an area's encoder fails exactly when the check has an error
// in that area that it marks as refused, and PackAll succeeds whenever the check has none.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "core/app/BandTable.h"
#include "core/check/CheckData.h"
#include "core/files/DefaultData.h"
#include "core/image/PackAll.h"
#include "support/ScriptedPrompts.h"
#include "test_files_support.h"
#include "test_random_data.h"

namespace kvx {
namespace {

using test::MemoryChannel;

// Band 3 (136-174 MHz), channels 1-4 named CH1-CH4 on 145 MHz steps, CALL and VFO, every
// setting at its default: a data set without a single finding.
void CleanDataSet(Workspace& ws) {
  // The app state and the language table each get the program folder on their own, so both are set
  // before any check message is built.
  ws.app.ProgramFolder = KVX50_PROGRAM_FOLDER;
  ws.lang.SetProgramFolder(KVX50_PROGRAM_FOLDER);
  // This adds the CALL and VFO channels that NewDefaultChannels makes for the band. The loop adds
  // channels 1-4 at 14500000 + 1250 * n in the 10 Hz units of the nine-digit strings; n = 1 gives
  // 145.01250 MHz. A 12.5 kHz spacing keeps every channel on band 3's 2.5 kHz grid.
  NewDefaultChannels(ws.channels, ws.app);
  for (int n = 1; n <= 4; ++n)
    ws.channels.AppendChannel(MemoryChannel(n, test::Freq9(14500000 + 1250 * n)));
}

// Text and length are set separately so that a case can make them disagree, for example the kill
// code with three characters but a length of 5.
template <size_t N>
void SetCode(DtmfCode<N>& code, std::string_view text, int length) {
  code.Text = text;
  code.Length = static_cast<int16_t>(length);
}

// The channel is dereferenced without a check, so the number must be one the clean data set holds:
// 1-4 or the two channels NewDefaultChannels adds.
ChannelRecord& Channel(Workspace& ws, int number) {
  return *ws.channels.Find(number);
}

// This gives one readable line per finding for failure output. The record shows as "-" when the
// finding has none.
std::string Describe(const Finding& f) {
  return std::string(SeverityName(f.severity)) + " " + std::string(AreaName(f.area)) + " " +
         (f.record ? std::to_string(*f.record) : "-") + " " + f.field + " (" +
         std::to_string(f.rule) + "): " + f.message;
}

std::string DescribeAll(const CheckResult& r) {
  std::string out;
  for (const Finding& f : r.findings) out += Describe(f) + "\n";
  return out;
}

// A finding matches only when area, record, field and rule all agree; a nullopt record matches
// only a nullopt record. The first match is returned, or nullptr when there is none.
const Finding* FindOne(const CheckResult& r, CheckArea area, std::optional<int> record,
                       std::string_view field, int rule) {
  for (const Finding& f : r.findings)
    if (f.area == area && f.record == record && f.field == field && f.rule == rule) return &f;
  return nullptr;
}

TEST(CheckData, CleanDataSetHasNoFinding) {
  Workspace ws;
  CleanDataSet(ws);
  const CheckResult r = CheckData(ws);
  EXPECT_TRUE(r.findings.empty()) << DescribeAll(r);
}

// --- one crafted data set per rule ------------------------------------------------------------

struct RuleCase {
  const char* name;
  std::function<void(Workspace&)> craft;
  Severity severity;
  CheckArea area;
  std::optional<int> record;
  const char* field;
  int rule;
  bool encodeFails = false;
  FixKind fix = FixKind::None;
};

constexpr auto E = Severity::Error;
constexpr auto W = Severity::Warning;
constexpr auto H = Severity::Hint;
constexpr auto kNone = std::nullopt;

// The record field is the finding's index within its area. DTMF codes count from 1 (Codes[0] is
// record 1, Codes[2] is record 3), while five-tone codes, two-tone entries and book entries count
// from 0 (Codes[4] is record 4).
const RuleCase kRuleCases[] = {
    // Channels.
    {"number outside 1-204", [](Workspace& ws) { Channel(ws, 1).Number = 0; }, E,
     CheckArea::Channels, 0, "Number", 9300, true},
    {"number repeated",
     [](Workspace& ws) { ws.channels.AppendChannel(MemoryChannel(2, "014600000")); }, E,
     CheckArea::Channels, 2, "Number", 9301},
    {"receive frequency not hexadecimal",
     [](Workspace& ws) { Channel(ws, 1).RxFreq = "0145G0000"; }, E, CheckArea::Channels, 1,
     "RxFreq", 9302, true},
    {"offset not hexadecimal", [](Workspace& ws) { Channel(ws, 1).Offset = "00006Z000"; }, E,
     CheckArea::Channels, 1, "Offset", 9303, true},
    {"PTT-ID code not hexadecimal", [](Workspace& ws) { Channel(ws, 2).PttIdCode = "12X45"; }, E,
     CheckArea::Channels, 2, "PttIdCode", 9304, true},
    {"value beyond its byte", [](Workspace& ws) { Channel(ws, 3).Bandwidth = 100; }, E,
     CheckArea::Channels, 3, "Bandwidth", 9305, true},
    {"value beyond its bits", [](Workspace& ws) { Channel(ws, 3).Bandwidth = 4; }, E,
     CheckArea::Channels, 3, "Bandwidth", 9306},
    {"negative DCS code", [](Workspace& ws) { Channel(ws, 3).ToneADcs = -300; }, E,
     CheckArea::Channels, 3, "ToneADcs", 9305, true},
    {"receive frequency outside the band",
     [](Workspace& ws) { Channel(ws, 1).RxFreq = "018000000"; }, E, CheckArea::Channels, 1,
     "RxFreq", 9307, false, FixKind::MoveIntoBand},
    {"transmit frequency outside the band",
     [](Workspace& ws) {
       // Receive is 170 MHz, inside band 3, but shift 2 adds the 10 MHz offset, giving a transmit
       // frequency of 180 MHz, above 174. The finding therefore falls on Offset, not RxFreq.
       Channel(ws, 1).RxFreq = "017000000";
       Channel(ws, 1).Offset = "001000000";
       Channel(ws, 1).Shift = 2;
     },
     E, CheckArea::Channels, 1, "Offset", 9308, false, FixKind::TxEqualsRx},
    {"receive frequency not decimal", [](Workspace& ws) { Channel(ws, 1).RxFreq = "0145A0000"; },
     E, CheckArea::Channels, 1, "RxFreq", 9309},
    {"offset not decimal", [](Workspace& ws) { Channel(ws, 1).Offset = "0000A0000"; }, E,
     CheckArea::Channels, 1, "Offset", 9310},
    {"no receive frequency", [](Workspace& ws) { Channel(ws, 3).RxFreq = ""; }, W,
     CheckArea::Channels, 3, "RxFreq", 9311},
    {"not in use", [](Workspace& ws) { Channel(ws, 3).InUse = 0; }, W, CheckArea::Channels, 3,
     "InUse", 9312},
    {"value outside its list", [](Workspace& ws) { Channel(ws, 4).ToneACtcss = 60; }, W,
     CheckArea::Channels, 4, "ToneACtcss", 9313},
    {"receive frequency off the grid", [](Workspace& ws) { Channel(ws, 2).RxFreq = "014500700"; },
     W, CheckArea::Channels, 2, "RxFreq", 9314, false, FixKind::SnapToGrid},
    {"transmit frequency off the grid",
     [](Workspace& ws) {
       // Receive stays at 145.00000 MHz on the grid, while shift 2 adds a 7 kHz offset. Transmit
       // becomes 145.00700 MHz, off the 2.5 kHz grid, so only the Offset gets a finding.
       Channel(ws, 2).RxFreq = "014500000";
       Channel(ws, 2).Offset = "000000700";
       Channel(ws, 2).Shift = 2;
     },
     W, CheckArea::Channels, 2, "Offset", 9315, false, FixKind::SnapToGrid},
    {"two-tone entry not in use",
     [](Workspace& ws) {
       Channel(ws, 2).Signalling = 2;
       Channel(ws, 2).TwoToneCode = 5;
     },
     W, CheckArea::Channels, 2, "TwoToneCode", 9316, false, FixKind::ClearReference},
    {"five-tone code not in use",
     [](Workspace& ws) {
       Channel(ws, 2).Signalling = 3;
       Channel(ws, 2).FiveToneCode = 7;
     },
     W, CheckArea::Channels, 2, "FiveToneCode", 9317, false, FixKind::ClearReference},
    {"DTMF code memory empty",
     [](Workspace& ws) {
       Channel(ws, 2).Signalling = 1;
       Channel(ws, 2).DtmfCode = 3;
     },
     W, CheckArea::Channels, 2, "DtmfCode", 9318, false, FixKind::ClearReference},
    {"identical channels",
     [](Workspace& ws) {
       // Channel 4 is removed before the copy of channel 3 goes in, so the two differ only in
       // number and no duplicate number appears. The finding falls on the later channel, 4.
       ChannelRecord c = Channel(ws, 3);
       ws.channels.DeleteChannel(4);
       c.Number = 4;
       ws.channels.AppendChannel(c);
     },
     W, CheckArea::Channels, 4, "Number", 9319},
    {"repeated name", [](Workspace& ws) { Channel(ws, 2).Name = "CH1"; }, W, CheckArea::Channels,
     2, "Name", 9320},
    {"character the radio cannot show", [](Workspace& ws) { Channel(ws, 2).Name = "A~B"; }, W,
     CheckArea::Channels, 2, "Name", 9321},
    {"no CALL channel",
     [](Workspace& ws) {
       // DeleteChannel refuses the CALL and VFO numbers, so the list is rebuilt from every used
       // channel except CALL.
       ChannelList kept;
       for (const auto& c : ws.channels.Used())
         if (c.Number != kChannelCall) kept.AppendChannel(c);
       ws.channels = kept;
     },
     W, CheckArea::Channels, kChannelCall, "Number", 9322},
    {"empty name", [](Workspace& ws) { Channel(ws, 2).Name = ""; }, H, CheckArea::Channels, 2,
     "Name", 9323},
    {"receive frequency on the band edge",
     [](Workspace& ws) { Channel(ws, 2).RxFreq = "013600000"; }, H, CheckArea::Channels, 2,
     "RxFreq", 9324},
    {"signalling switched off",
     [](Workspace& ws) {
       // Codes[0] gets text so that the DTMF memory is not empty; the finding expected is then the
       // one on Signalling.
       ws.settings.Dtmf.Codes[0].Text = "123";
       ws.settings.Dtmf.Codes[0].Length = 3;
       Channel(ws, 2).Signalling = 1;
     },
     W, CheckArea::Channels, 2, "Signalling", 9325},

    // Scan.
    {"priority channel missing", [](Workspace& ws) { ws.settings.Scan.PriorityChannel1 = 50; }, W,
     CheckArea::Scan, kNone, "PriorityChannel1", 9330, false, FixKind::ClearReference},
    {"priority channel skipped",
     [](Workspace& ws) {
       // Channel 2 is marked to be skipped in scan and then named as the second priority channel.
       Channel(ws, 2).ScanSkip = 1;
       ws.settings.Scan.PriorityChannel2 = 2;
     },
     W, CheckArea::Scan, kNone, "PriorityChannel2", 9331, false, FixKind::ClearReference},
    {"priority mode without its channel",
     [](Workspace& ws) {
       // A priority mode is switched on while no priority channel is set, so the finding falls on
       // PriorityChannel1.
       ws.settings.Scan.ScanMode = 1;
       ws.settings.Scan.PriorityMode = 1;
     },
     W, CheckArea::Scan, kNone, "PriorityChannel1", 9332},
    {"revert channel the mode does not offer",
     [](Workspace& ws) {
       ws.settings.Scan.ScanMode = 1;
       ws.settings.Scan.RevertChannel = 2;
     },
     W, CheckArea::Scan, kNone, "RevertChannel", 9333},
    {"scan mode outside its list", [](Workspace& ws) { ws.settings.Scan.ScanMode = 5; }, W,
     CheckArea::Scan, kNone, "ScanMode", 9313},

    // Alert.
    {"emergency channel missing", [](Workspace& ws) { ws.settings.Alert.EmergencyChannel = 99; },
     W, CheckArea::Alert, kNone, "EmergencyChannel", 9340},
    {"identification code in an empty DTMF memory",
     [](Workspace& ws) {
       // Emergency mode and identification type point at DTMF memory 4, which the clean data set
       // leaves empty.
       ws.settings.Alert.EmergencyMode = 1;
       ws.settings.Alert.IdCodeType = 1;
       ws.settings.Alert.IdCode = 4;
     },
     W, CheckArea::Alert, kNone, "IdCode", 9341, false, FixKind::ClearReference},
    {"identification code a five-tone code not in use",
     [](Workspace& ws) {
       ws.settings.Alert.EmergencyMode = 2;
       ws.settings.Alert.IdCodeType = 2;
       ws.settings.Alert.IdCode = 9;
     },
     W, CheckArea::Alert, kNone, "IdCode", 9342, false, FixKind::ClearReference},

    // Optional features.
    {"option beyond its byte", [](Workspace& ws) { ws.settings.Options.Option5 = 300; }, E,
     CheckArea::Options, kNone, "Option5", 9305, true},
    {"DTMF send time beyond its byte", [](Workspace& ws) { ws.settings.Dtmf.SendTime = -1; }, E,
     CheckArea::Options, kNone, "SendTime", 9305, true},
    {"switch beyond its bit", [](Workspace& ws) { ws.settings.Switch6 = 2; }, E,
     CheckArea::Options, kNone, "Switch6", 9306},
    {"bit field beyond the byte", [](Workspace& ws) { ws.settings.Options.AmDisplayMode = 2; }, E,
     CheckArea::Options, kNone, "AmDisplayMode", 9305, true},
    {"option outside its list", [](Workspace& ws) { ws.settings.Options.Option10 = 31; }, W,
     CheckArea::Options, kNone, "Option10", 9313},
    {"BLE option outside its list", [](Workspace& ws) { ws.settings.Ble.bytes[6] = 50; }, W,
     CheckArea::Options, 6, "BleOptions", 9313},
    {"channel option names a channel not in use",
     [](Workspace& ws) { ws.settings.Options.OptionChannel = 49; }, W, CheckArea::Options, kNone,
     "OptionChannel", 9350},
    {"FM work channel not in use",
     [](Workspace& ws) {
       // FM entry 0 is filled, and the work channel points at entry 3, which stays unused.
       ws.settings.Fm.entries[0] = {1, 1, 90.0};
       ws.settings.Options.FmWorkChannel = 3;
     },
     W, CheckArea::Options, kNone, "FmWorkChannel", 9351},
    {"AM work channel not in use",
     [](Workspace& ws) {
       ws.settings.Am.entries[1] = {2, 1, 120.0};
       ws.settings.Options.AmWorkChannel = 0;
     },
     W, CheckArea::Options, kNone, "AmWorkChannel", 9352},
    {"password not digits", [](Workspace& ws) { ws.settings.Options.PowerOnPassword = "12a4"; },
     W, CheckArea::Options, kNone, "PowerOnPassword", 9353},
    {"password switched on but empty",
     [](Workspace& ws) { ws.settings.Options.PowerOnPasswordEnabled = 1; }, W, CheckArea::Options,
     kNone, "PowerOnPassword", 9354},
    {"message the radio cannot show",
     [](Workspace& ws) { ws.settings.Options.PowerOnMessage = "Hi\\"; }, W, CheckArea::Options,
     kNone, "PowerOnMessage", 9321},

    // Broadcast lists.
    {"FM frequency beyond eight digits",
     [](Workspace& ws) { ws.settings.Fm.entries[2] = {3, 1, 20000.0}; }, E, CheckArea::Fm, 2,
     "Frequency", 9360, true},
    {"AM VFO frequency negative", [](Workspace& ws) { ws.settings.Am.entries[20] = {21, 1, -5.0}; },
     E, CheckArea::Am, 20, "Frequency", 9360, true},
    {"FM frequency outside the list's range",
     [](Workspace& ws) { ws.settings.Fm.entries[4] = {5, 1, 120.0}; }, W, CheckArea::Fm, 4,
     "Frequency", 9361},

    // Communication book.
    {"call ID not a number", [](Workspace& ws) { SetBookText(ws.settings.Book.entries[1].CallId, "12A"); },
     W, CheckArea::Book, 1, "CallId", 9370},
    {"call ID repeated",
     [](Workspace& ws) {
       // The same call ID is given to entries 3 and 5, and the finding falls on the later one, 5.
       SetBookText(ws.settings.Book.entries[3].CallId, "123");
       SetBookText(ws.settings.Book.entries[5].CallId, "123");
     },
     W, CheckArea::Book, 5, "CallId", 9371},
    {"book name the radio cannot show",
     [](Workspace& ws) { SetBookText(ws.settings.Book.entries[7].EntryName, "A\xE9"); }, W,
     CheckArea::Book, 7, "EntryName", 9321},

    // DTMF.
    {"negative code length", [](Workspace& ws) { ws.settings.Dtmf.Codes[0].Length = -1; }, E,
     CheckArea::Dtmf, 1, "Codes.Length", 9380, true},
    {"kill code shorter than its length",
     [](Workspace& ws) {
       // The length of 5 asks for more characters than the text "123" holds, and the encoder
       // refuses this.
       ws.settings.Dtmf.KillCode.Text = "123";
       ws.settings.Dtmf.KillCode.Length = 5;
     },
     E, CheckArea::Dtmf, kNone, "KillCode.Text", 9381, true},
    {"code with a character that is not a DTMF digit",
     [](Workspace& ws) {
       ws.settings.Dtmf.Codes[2].Text = "12*4";
       ws.settings.Dtmf.Codes[2].Length = 4;
     },
     E, CheckArea::Dtmf, 3, "Codes.Text", 9382, true},
    {"DTMF code longer than its slot",
     [](Workspace& ws) { ws.settings.Dtmf.PttIdBegin.Length = 30; }, E, CheckArea::Dtmf, kNone,
     "PttIdBegin.Length", 9383, false, FixKind::ShortenCode},
    {"own ID not digits", [](Workspace& ws) { ws.settings.Dtmf.OwnId = "1.5"; }, E,
     CheckArea::Dtmf, kNone, "OwnId", 9384, true},
    {"DTMF delay beyond its byte", [](Workspace& ws) { ws.settings.Dtmf.PreSendDelay = 300; }, E,
     CheckArea::Dtmf, kNone, "PreSendDelay", 9305, true},
    {"separator outside its list", [](Workspace& ws) { ws.settings.Dtmf.Separator = 3; }, W,
     CheckArea::Dtmf, kNone, "Separator", 9313},
    {"stun code equal to the kill code",
     [](Workspace& ws) {
       SetCode(ws.settings.Dtmf.KillCode, "123", 3);
       SetCode(ws.settings.Dtmf.StunCode, "123", 3);
     },
     W, CheckArea::Dtmf, kNone, "StunCode.Text", 9385},

    // Two-tone.
    {"two-tone entry without a tone",
     [](Workspace& ws) {
       // Entry 3 is marked in use but has no receive tone.
       ws.settings.TwoTone.Entries[3].Empty = 0;
       ws.settings.TwoTone.Entries[3].RxTone1 = 0;
     },
     W, CheckArea::TwoTone, 3, "TwoToneEntry.RxTone1", 9390},
    {"call format outside its list", [](Workspace& ws) { ws.settings.TwoTone.CallFormat = 20; },
     W, CheckArea::TwoTone, kNone, "CallFormat", 9313},
    {"two-tone name the radio cannot show",
     [](Workspace& ws) { ws.settings.TwoTone.Entries[0].Name = "X\x01"; }, W, CheckArea::TwoTone,
     0, "TwoToneEntry.Name", 9321},

    // Five-tone.
    {"five-tone own ID not digits",
     [](Workspace& ws) {
       // The length matches the three characters, but the letter A makes the ID not all digits,
       // and the encoder refuses it.
       ws.settings.FiveTone.IdLength = 3;
       ws.settings.FiveTone.OwnId = "1A3";
     },
     E, CheckArea::FiveTone, kNone, "OwnId", 9395, true},
    {"five-tone own ID too long",
     [](Workspace& ws) {
       // The ID length of 7 is longer than the slot allows, while the ID itself has six digits.
       // The ShortenCode fix acts on the length.
       ws.settings.FiveTone.IdLength = 7;
       ws.settings.FiveTone.OwnId = "123456";
     },
     E, CheckArea::FiveTone, kNone, "IdLength", 9396, false, FixKind::ShortenCode},
    {"five-tone value beyond its byte", [](Workspace& ws) { ws.settings.FiveTone.Sidetone = 300; },
     E, CheckArea::FiveTone, kNone, "Sidetone", 9305, true},
    {"five-tone delay cut to its low byte",
     [](Workspace& ws) { ws.settings.FiveTone.FirstDigitDelay = 300; }, E, CheckArea::FiveTone,
     kNone, "FirstDigitDelay", 9397},
    {"decode code with a character that is not a tone digit",
     [](Workspace& ws) {
       auto& c = ws.settings.FiveTone.Codes[4];
       c.Empty = 0;
       c.Length = 3;
       c.Digits = "1G3";
     },
     E, CheckArea::FiveTone, 4, "Codes.Digits", 9398, true},
    {"empty decode code with a bad digit still refused",
     [](Workspace& ws) {
       // Empty is left as it stands, yet the bad digit still makes the encoder refuse, so the
       // check reports it as an error that fails encoding.
       auto& c = ws.settings.FiveTone.Codes[8];
       c.Length = 2;
       c.Digits = "X1";
     },
     E, CheckArea::FiveTone, 8, "Codes.Digits", 9398, true},
    {"decode code longer than its slot",
     [](Workspace& ws) {
       // A length of 45 with only five digits exceeds the slot, and the finding offers ShortenCode
       // rather than marking the data refused.
       auto& c = ws.settings.FiveTone.Codes[5];
       c.Empty = 0;
       c.Length = 45;
       c.Digits = "12345";
     },
     E, CheckArea::FiveTone, 5, "Codes.Length", 9383, false, FixKind::ShortenCode},
    {"PTT ID code longer than its slot",
     [](Workspace& ws) {
       ws.settings.FiveTone.PttIdEnd.Length = 30;
       ws.settings.FiveTone.PttIdEnd.Digits = std::string(30, '1');
     },
     E, CheckArea::FiveTone, kNone, "PttIdEnd.Length", 9383, false, FixKind::ShortenCode},
    {"information code with a bad digit",
     [](Workspace& ws) {
       ws.settings.FiveTone.InfoCodes[1].Length = 2;
       ws.settings.FiveTone.InfoCodes[1].Digits = "1X";
     },
     E, CheckArea::FiveTone, 2, "InfoCodes.Digits", 9398, true},
    {"decode code in use without digits",
     [](Workspace& ws) { ws.settings.FiveTone.Codes[6].Empty = 0; }, W, CheckArea::FiveTone, 6,
     "Codes.Length", 9399},
    {"tone period outside 3-10",
     [](Workspace& ws) {
       // The code is complete and valid except for tone period 12, which lies outside 3-10, so
       // this is a warning only.
       auto& c = ws.settings.FiveTone.Codes[7];
       c.Empty = 0;
       c.Length = 2;
       c.Digits = "12";
       c.TonePeriod = 12;
     },
     W, CheckArea::FiveTone, 7, "Codes.TonePeriod", 9402},
    {"kill code without wake-up",
     [](Workspace& ws) {
       // A kill function with no wake-up code anywhere among the information codes gives a finding
       // with no record.
       auto& kill = ws.settings.FiveTone.InfoCodes[0];
       kill.Function = kInfoKill;
       kill.Length = 2;
       kill.Digits = "12";
     },
     W, CheckArea::FiveTone, kNone, "InfoCodes.Function", 9400},
    {"kill code with the digits of the wake-up code",
     [](Workspace& ws) {
       // Codes 0 and 1 become a kill code and a wake-up code with the same digits "12".
       for (size_t i : {0, 1}) {
         auto& c = ws.settings.FiveTone.InfoCodes[i];
         c.Function = i == 0 ? kInfoKill : kInfoWakeUp;
         c.Length = 2;
         c.Digits = "12";
       }
     },
     W, CheckArea::FiveTone, 1, "InfoCodes.Digits", 9401},

    // Test data.
    {"test value beyond the window's digits",
     [](Workspace& ws) {
       // Test values are judged only in factory mode, so it is switched on before the value is set
       // to -1.
       ws.app.FactoryMode = true;
       ws.testValues[5] = -1;
     },
     W, CheckArea::TestData, 5, "TestDataValues", 9410},
};

// The fixture is parameterised, so each RuleCase becomes its own test, named at the instantiation
// below.
class CheckRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CheckRule, CraftedDataSetGivesItsFinding) {
  const RuleCase& c = GetParam();
  Workspace ws;
  CleanDataSet(ws);
  // The fault is crafted on a clean data set, so other findings are rare. FindOne still looks up
  // the expected finding by its key rather than counting findings.
  c.craft(ws);
  const CheckResult r = CheckData(ws);
  const Finding* f = FindOne(r, c.area, c.record, c.field, c.rule);
  ASSERT_NE(f, nullptr) << DescribeAll(r);
  EXPECT_EQ(f->severity, c.severity);
  EXPECT_EQ(f->encodeFails, c.encodeFails);
  EXPECT_EQ(f->fix, c.fix);
  EXPECT_FALSE(f->message.empty());
  // A '%' left in the message would mean a placeholder was not filled in.
  EXPECT_EQ(f->message.find('%'), std::string::npos) << f->message;

  // The encoders agree: refused exactly when the check says so.
  Workspace packed = ws;
  // The copy keeps ws unchanged for the fix steps below. The image is cleared so that PackAll
  // starts from the same blank state each time.
  ClearImage(packed.image);
  EXPECT_EQ(PackAll(packed, nullptr), !r.EncodeFails()) << DescribeAll(r);

  // A fix clears its finding and does nothing the second time.
  if (c.fix != FixKind::None) {
    // ApplyFix returns true when it changed the data. A second call on the same finding must
    // return false, because there is nothing left to change.
    EXPECT_TRUE(ApplyFix(ws, *f));
    const CheckResult again = CheckData(ws);
    EXPECT_EQ(FindOne(again, c.area, c.record, c.field, c.rule), nullptr) << DescribeAll(again);
    EXPECT_FALSE(ApplyFix(ws, *f));
  }
}

INSTANTIATE_TEST_SUITE_P(OnePerRule, CheckRule, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) {
                           // gtest accepts only letters, digits and underscores in parameter
                           // names, so every other character becomes '_'. For example, "number
                           // outside 1-204" becomes number_outside_1_204.
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(CheckData, FixesWriteWhatTheirNamesSay) {
  Workspace ws;
  CleanDataSet(ws);
  Channel(ws, 1).RxFreq = "018000000";
  Channel(ws, 2).RxFreq = "014500700";
  Channel(ws, 3).RxFreq = "017000000";
  Channel(ws, 3).Offset = "001000000";
  Channel(ws, 3).Shift = 2;
  // Channel 4 transmits below its receive frequency because shift 1 subtracts the offset, while
  // channel 3's shift 2 adds it.
  Channel(ws, 4).RxFreq = "014500000";
  Channel(ws, 4).Offset = "000060070";
  Channel(ws, 4).Shift = 1;
  // Every finding from one check run is handed to ApplyFix. The results below show which fix each
  // fault received.
  for (const Finding& f : CheckData(ws).findings) ApplyFix(ws, f);
  EXPECT_EQ(Channel(ws, 1).RxFreq.Clean(), "017400000");  // the upper band limit
  // 145.00700 MHz has 2 kHz too much for the 2.5 kHz grid, so the snap goes down to 145.00500
  // rather than up.
  EXPECT_EQ(Channel(ws, 2).RxFreq.Clean(), "014500500");  // down to the 2.5 kHz grid of band 3
  EXPECT_EQ(Channel(ws, 3).Shift, 0);
  EXPECT_EQ(Channel(ws, 3).Offset.Clean(), "000000000");
  // Transmit 144.39930 MHz comes down to 144.39750: an offset of 0.60250 MHz.
  EXPECT_EQ(Channel(ws, 4).Offset.Clean(), "000060250");
  EXPECT_EQ(CheckData(ws).errors, 0) << DescribeAll(CheckData(ws));
}

TEST(CheckData, MessagesComeInTheCurrentLanguage) {
  Workspace ws;
  CleanDataSet(ws);
  Channel(ws, 1).RxFreq = "018000000";
  const std::string english =
      FindOne(CheckData(ws), CheckArea::Channels, 1, "RxFreq", 9307)->message;
  EXPECT_EQ(english,
            "The receive frequency 180.00000 MHz lies outside the band (136.00000 to 174.00000 "
            "MHz); the radio would move it to 174.00000 MHz.");
  // After switching to Chinese, the message must change text but keep the same frequency
  // formatting.
  ws.lang.SetLanguageIndex(kLanguageChinese);
  const std::string chinese =
      FindOne(CheckData(ws), CheckArea::Channels, 1, "RxFreq", 9307)->message;
  EXPECT_NE(chinese, english);
  EXPECT_NE(chinese.find("180.00000"), std::string::npos);
}

TEST(CheckData, ChannelLabelsFollowTheModel) {
  Workspace ws;
  CleanDataSet(ws);
  Channel(ws, 2).Name = "CH1";
  // The message is taken out before the check's result goes.
  auto repeated = [&] {
    const CheckResult result = CheckData(ws);
    const Finding* f = FindOne(result, CheckArea::Channels, 2, "Name", 9320);
    return f ? f->message : std::string("(no finding)");
  };
  // Channel number 1 is shown as 0 on most models and as 1 on the KV-520.
  EXPECT_NE(repeated().find("channel 0"), std::string::npos) << repeated();
  ws.app.RadioType = "KV-520";
  EXPECT_NE(repeated().find("channel 1"), std::string::npos) << repeated();
}

// Every band's shipped default data can be written as they are and hold nothing to warn of.
TEST(CheckData, ShippedDefaultDataAreClean) {
  // Each band that is offered is loaded with its own defaults. The scoped trace names the band in
  // any failure, and hints are allowed, since only errors and warnings are counted.
  for (int code : OfferedBandCodes()) {
    SCOPED_TRACE("band " + std::to_string(code));
    Workspace ws;
    ws.app.ProgramFolder = KVX50_PROGRAM_FOLDER;
    ws.lang.SetProgramFolder(KVX50_PROGRAM_FOLDER);
    SetBandText(ws.app, BandTextOfCode(code));
    ResetWorkingData(ws);
    const CheckResult r = CheckData(ws);
    EXPECT_EQ(r.errors, 0) << DescribeAll(r);
    EXPECT_EQ(r.warnings, 0) << DescribeAll(r);
  }
}

// --- the property against the encoders ----------------------------------------------------------

// Values at and just beyond the edges the check and the encoders know.
constexpr int kEdges[] = {-32768, -300, -2,  -1,  0,   1,   2,    3,    4,   5,   9,
                          10,     14,   15,  16,  24,  25,  31,   32,   40,  41,  50,
                          51,     99,   100, 127, 128, 200, 201,  202,  203, 204, 205,
                          250,    251,  255, 256, 511, 512, 1000, 32767};
// The texts mix valid nine-digit values with letters, spaces, control bytes, high bytes, an empty
// string and a 20-character string, to reach the text rules of every area.
const char* const kTexts[] = {
    "",          "FFFFFFFFF", "014500000", "0145A0000", "0145G0000", "01450 000",
    " 14500000", "018000000", "000000000", "000060000", "001000000", "9",
    "12X45",     "1A2B3",     "~~~",       "\x01\x02",  "\xFF\xFE",  "123",
    "12*4",      "1.5",       "-5",        "ab",        "E1E2",      "12345678901234567890"};

// The mutator takes random steps from the shared generator, so a given seed always gives the same
// mutated data.
class Mutator {
 public:
  explicit Mutator(test::Random& r) : r_(r) {}

  // r_.Int includes both ends, so the index runs over every entry of kEdges, including the last.
  int Edge() { return kEdges[r_.Int(0, std::size(kEdges) - 1)]; }
  std::string Text() { return kTexts[r_.Int(0, std::size(kTexts) - 1)]; }
  template <class T>
  void Set(T& v) {
    // The cast wraps values into narrower fields. For example, 300 becomes 44 in a uint8_t and -1
    // becomes 255, which reaches values that only fit after truncation.
    v = static_cast<T>(Edge());
  }

  void Mutate(Workspace& ws) {
    SettingsRecord& s = ws.settings;
    // Draws 0-13 choose the area: 0-2 give channel fields three times the weight of the others,
    // and 13 falls to the default case, which changes a channel number.
    switch (r_.Int(0, 13)) {
      case 0:
      case 1:
      case 2: {  // a channel field
        auto used = ws.channels.Used();
        ChannelRecord& c = used[static_cast<size_t>(r_.Int(0, used.size() - 1))];
        // A field is chosen by its place in the visit order. The counter i walks the fields, and
        // only the field at position which is changed.
        int which = r_.Int(0, 42), i = 0;
        VisitChannelFields(c, [&](std::string_view, auto& field) {
          if (i++ != which) return;
          // Numeric int16_t fields get an edge value, and every other field gets one of the texts.
          if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int16_t>)
            Set(field);
          else
            field = Text();
        });
        break;
      }
      case 3:  // a repeated channel
        // Appending a copy of the first used channel always gives a repeated number.
        ws.channels.AppendChannel(ws.channels.Used()[0]);
        break;
      case 4: {  // a scan or alert byte
        uint8_t* bytes[] = {&s.Scan.ScanMode,          &s.Scan.PriorityMode,
                            &s.Scan.RevertChannel,     &s.Scan.PriorityChannel1,
                            &s.Scan.PriorityChannel2,  &s.Alert.EmergencyMode,
                            &s.Alert.IdCodeType,       &s.Alert.IdCode,
                            &s.Alert.EmergencyChannel, &s.Alert.ChannelSelect};
        Set(*bytes[r_.Int(0, std::size(bytes) - 1)]);
        break;
      }
      case 5: {  // an option
        OptionSettings& o = s.Options;
        int16_t* fields[] = {
            &o.Option0,         &o.Option1,       &o.OptionChannel, &o.Option5,
            &o.Option18,        &o.Option8,       &o.Option14,      &o.Switch3,
            &o.Switch0,         &o.Switch2,       &o.AmDisplayMode, &o.BroadcastBand,
            &o.BroadcastSwitch, &o.FmWorkChannel, &o.AmWorkChannel, &o.PowerOnPasswordEnabled,
            &s.Dtmf.SendTime};
        Set(*fields[r_.Int(0, std::size(fields) - 1)]);
        // Half the time one of the two switches is also changed, and each text field is replaced
        // with a chance of one in four.
        if (r_.Bit()) Set(r_.Bit() ? s.Switch4 : s.Switch6);
        if (r_.Int(0, 3) == 0) o.PowerOnPassword = Text();
        if (r_.Int(0, 3) == 0) o.PowerOnMessage = Text();
        break;
      }
      case 6: {  // a broadcast entry
        BroadcastList& list = r_.Bit() ? s.Fm : s.Am;
        // Index 0-20 covers all 21 entries, including entry 20, the one the AM VFO case uses.
        auto& e = list.entries[static_cast<size_t>(r_.Int(0, 20))];
        // Apart from plain values, 9999.99994 and 9999.99995 sit on either side of the point where
        // rounding to four decimals carries into 10000. Negative values, NaN and 1e20 reach the
        // refused cases.
        const double values[] = {
            0,          87.5,       90,    120, 200,
            9999.99994, 9999.99995, 10000, -1,  std::numeric_limits<double>::quiet_NaN(),
            1e20};
        e.Frequency = values[r_.Int(0, std::size(values) - 1)];
        e.InUse = static_cast<int16_t>(r_.Int(0, 2));
        break;
      }
      case 7: {  // a DTMF code
        DtmfSettings& d = s.Dtmf;
        // Numbers 0-15 pick a code memory, 16 and 17 the PTT-ID codes, and 18 and 19 the kill and
        // stun codes. Lengths run from -3 to 30, so both negative and oversize lengths occur.
        const int which = r_.Int(0, 19);
        const int16_t length = static_cast<int16_t>(r_.Int(-3, 30));
        if (which < 16) {
          SetCode(d.Codes[static_cast<size_t>(which)], Text(), length);
        } else if (which < 18) {
          SetCode(which == 16 ? d.PttIdBegin : d.PttIdEnd, Text(), length);
        } else {
          SetCode(which == 18 ? d.KillCode : d.StunCode, Text(), length);
        }
        break;
      }
      case 8: {  // a DTMF setting
        DtmfSettings& d = s.Dtmf;
        int16_t* fields[] = {&d.Separator,       &d.GroupCode,    &d.DecodeResponse,
                             &d.FirstDigitDelay, &d.PreSendDelay, &d.ResetTime,
                             &d.PostSendDelay,   &d.PauseTime,    &d.Sidetone};
        Set(*fields[r_.Int(0, std::size(fields) - 1)]);
        if (r_.Bit()) d.OwnId = Text();
        break;
      }
      case 9: {  // a five-tone setting
        FiveToneSettings& f = s.FiveTone;
        int16_t* fields[] = {&f.FirstDigitDelay, &f.PauseTime, &f.PauseCode, &f.Sidetone,
                             &f.SpecialCall};
        Set(*fields[r_.Int(0, std::size(fields) - 1)]);
        if (r_.Bit()) {
          f.IdLength = static_cast<uint8_t>(r_.Int(0, 8));
          f.OwnId = Text();
        }
        break;
      }
      case 10: {  // a five-tone code
        FiveToneSettings& f = s.FiveTone;
        // Numbers 0-99 pick one of the hundred decode codes, 100 picks PttIdBegin and 101 picks
        // PttIdEnd.
        const int which = r_.Int(0, 101);
        FiveToneCode& c = which < 100 ? f.Codes[static_cast<size_t>(which)]
                                      : (which == 100 ? f.PttIdBegin : f.PttIdEnd);
        // Edge values wrap into the uint8_t length, for example 256 to 0 and -1 to 255.
        c.Length = static_cast<uint8_t>(Edge());
        c.Digits = Text();
        c.Empty = static_cast<int16_t>(r_.Bit());
        if (r_.Bit()) c.TonePeriod = static_cast<uint8_t>(Edge());
        break;
      }
      case 11: {  // an information code
        InfoCode& c = s.FiveTone.InfoCodes[static_cast<size_t>(r_.Int(0, 7))];
        c.Function = static_cast<uint8_t>(r_.Int(0, 6));
        c.Length = static_cast<uint8_t>(Edge());
        c.Digits = Text();
        break;
      }
      case 12: {  // the book and the two-tone entries
        BookEntry& e = s.Book.entries[static_cast<size_t>(r_.Int(0, 127))];
        // The texts are cut to five and seven characters before SetBookText is called.
        SetBookText(e.CallId, Text().substr(0, 5));
        SetBookText(e.EntryName, Text().substr(0, 7));
        TwoToneEntry& t = s.TwoTone.Entries[static_cast<size_t>(r_.Int(0, 31))];
        t.Empty = static_cast<int16_t>(r_.Bit());
        t.Name = Text();
        Set(s.TwoTone.CallFormat);
        break;
      }
      default:  // a channel number
        Set(ws.channels.Used()[static_cast<size_t>(r_.Int(0, ws.channels.Used().size() - 1))]
                .Number);
        break;
    }
  }

 private:
  test::Random& r_;
};

// Each area's encoder alone on a prepared image: does it refuse the data?
std::vector<CheckArea> RefusingAreas(const Workspace& ws) {
  // The encoders run on copies, so the workspace under test stays as the check saw it.
  SettingsRecord s = ws.settings;
  ChannelList channels = ws.channels;
  const CodecContext ctx{nullptr, &ws.app, nullptr};
  std::vector<CheckArea> out;
  auto run = [&](CheckArea area, auto&& encode) {
    // Each area is encoded alone on a freshly cleared image, so a refusal in one area cannot
    // change what another encoder sees.
    RadioImage image;
    ClearImage(image);
    if (!encode(image)) out.push_back(area);
  };
  run(CheckArea::Scan, [&](RadioImage& i) { return EncodeScan(s.Scan, i, ctx); });
  run(CheckArea::Alert, [&](RadioImage& i) { return EncodeAlert(s.Alert, i, ctx); });
  run(CheckArea::Fm, [&](RadioImage& i) { return EncodeFm(s.Fm, i, ctx); });
  run(CheckArea::Am, [&](RadioImage& i) { return EncodeAm(s.Am, i, ctx); });
  run(CheckArea::Channels, [&](RadioImage& i) { return PackChannels(channels, i, ctx); });
  run(CheckArea::Options, [&](RadioImage& i) {
    return EncodeOptions(s.Options, s.Switch4, s.Switch6, s.Ble, s.Dtmf.SendTime, i, ctx);
  });
  run(CheckArea::FiveTone,
      [&](RadioImage& i) { return EncodeFiveTone(s.FiveTone, s.DecodeTime, i, ctx); });
  run(CheckArea::TwoTone, [&](RadioImage& i) { return EncodeTwoTone(s.TwoTone, i, ctx); });
  run(CheckArea::Dtmf, [&](RadioImage& i) { return EncodeDtmf(s.Dtmf, i, ctx); });
  run(CheckArea::Book, [&](RadioImage& i) { return EncodeBook(s.Book, i, ctx); });
  return out;
}

TEST(CheckData, EncodersFailExactlyWhereTheCheckSaysTheyWill) {
  int refused = 0, clean = 0;
  // Seeds 1-1000 make the run reproducible; the seed is in the trace of any failure.
  for (uint32_t seed = 1; seed <= 1000; ++seed) {
    test::Random r(seed);
    Workspace ws;
    ws.app.ProgramFolder = KVX50_PROGRAM_FOLDER;
    ws.lang.SetProgramFolder(KVX50_PROGRAM_FOLDER);
    test::RandomData(r, ws);
    Mutator m(r);
    // Up to five mutations are made, and zero leaves the random data as they are, which exercises
    // the clean side.
    const int mutations = r.Int(0, 5);
    for (int i = 0; i < mutations; ++i) m.Mutate(ws);
    SCOPED_TRACE("seed " + std::to_string(seed));

    const CheckResult result = CheckData(ws);
    std::set<CheckArea> predicted;
    for (const Finding& f : result.findings) {
      // Only findings that claim the encoder will refuse are collected, and each of them must be
      // an error.
      if (f.encodeFails) {
        EXPECT_EQ(f.severity, Severity::Error) << Describe(f);
        predicted.insert(f.area);
      }
    }
    const std::vector<CheckArea> failing = RefusingAreas(ws);
    // The comparison is made as sets, so the order of areas and repeated findings in one area do
    // not matter.
    EXPECT_EQ(std::set<CheckArea>(failing.begin(), failing.end()), predicted)
        << DescribeAll(result);

    Workspace packed = ws;
    ClearImage(packed.image);
    const bool packOk = PackAll(packed, nullptr);
    EXPECT_EQ(packOk, !result.EncodeFails()) << DescribeAll(result);
    // Errors that do not make encoding fail are allowed alongside a successful pack, but with no
    // errors at all the pack must succeed.
    if (result.errors == 0) {
      EXPECT_TRUE(packOk);
    }
    (packOk ? clean : refused)++;
    // The loop stops at the first seed that fails, keeping the output to one data set.
    if (HasFailure()) break;
  }
  // The mutations reach both sides of the property.
  EXPECT_GT(refused, 100);
  EXPECT_GT(clean, 100);
}

}  // namespace
}  // namespace kvx
