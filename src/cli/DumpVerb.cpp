// kvx50-cli dump: every record of a data file as JSON, keyed by the record and field names.
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

#include "cli/CliCommon.h"
#include "cli/Verb.h"
#include "core/util/Text.h"

namespace kvx::cli {
namespace {

// Keys stay in the order they are set: the order of the record's fields.
using Json = nlohmann::ordered_json;

// Record texts are single bytes, shown as Latin-1.
template <size_t N>
std::string Text(const FixedText<N>& t) {
  return Latin1ToUtf8(t.Clean());
}

// A field of a record: numbers as numbers, fixed texts cleaned.
template <class T>
Json Field(const T& v) {
  if constexpr (std::is_integral_v<T>)
    return static_cast<long>(v);
  else
    return Text(v);
}

// A frequency in MHz, in its shortest form: a whole number without ".0" (as integer), otherwise
// the shortest decimal that reads back as the same double. A damaged file may hold NaN, which
// JSON does not have: null.
Json Real(double v) {
  if (!std::isfinite(v)) return nullptr;
  if (v == std::trunc(v) && std::fabs(v) < 1e15) return static_cast<long>(v);
  return v;
}

template <size_t N>
Json DumpDtmfCode(const DtmfCode<N>& c) {
  Json j = Json::object();
  j["Text"] = Text(c.Text);
  j["Length"] = c.Length;
  return j;
}

Json DumpDtmf(const DtmfSettings& d) {
  Json j = Json::object();
  Json& codes = j["Codes"] = Json::array();
  for (const auto& c : d.Codes) codes.push_back(DumpDtmfCode(c));
  j["PttIdBegin"] = DumpDtmfCode(d.PttIdBegin);
  j["PttIdEnd"] = DumpDtmfCode(d.PttIdEnd);
  j["KillCode"] = DumpDtmfCode(d.KillCode);
  j["StunCode"] = DumpDtmfCode(d.StunCode);
  j["Ani"] = d.Ani;
  j["SendTime"] = d.SendTime;
  j["PttIdMode"] = d.PttIdMode;
  j["OwnId"] = Text(d.OwnId);
  j["Separator"] = d.Separator;
  j["GroupCode"] = d.GroupCode;
  j["DecodeResponse"] = d.DecodeResponse;
  j["FirstDigitDelay"] = d.FirstDigitDelay;
  j["PreSendDelay"] = d.PreSendDelay;
  j["ResetTime"] = d.ResetTime;
  j["PostSendDelay"] = d.PostSendDelay;
  j["PauseTime"] = d.PauseTime;
  j["Sidetone"] = d.Sidetone;
  return j;
}

Json DumpTwoTone(const TwoToneSettings& t) {
  Json j = Json::object();
  j["FirstTone"] = t.FirstTone;
  j["SecondTone"] = t.SecondTone;
  j["CallFormat"] = t.CallFormat;
  j["FirstDivider"] = t.FirstDivider;
  j["SecondDivider"] = t.SecondDivider;
  j["Time5"] = t.Time5;
  j["DecodeResponse"] = t.DecodeResponse;
  j["Sidetone"] = t.Sidetone;
  j["ToneA"] = t.ToneA;
  j["ToneB"] = t.ToneB;
  j["ToneC"] = t.ToneC;
  j["ToneD"] = t.ToneD;
  j["Time1"] = t.Time1;
  j["Time2"] = t.Time2;
  j["Time3"] = t.Time3;
  j["Time4"] = t.Time4;
  Json& entries = j["TwoToneEntry"] = Json::array();
  for (const auto& e : t.Entries) {
    Json entry = Json::object();
    entry["Empty"] = e.Empty;
    entry["RxDivider1"] = e.RxDivider1;
    entry["RxDivider2"] = e.RxDivider2;
    entry["RxTone1"] = e.RxTone1;
    entry["RxTone2"] = e.RxTone2;
    entry["Name"] = Text(e.Name);
    entries.push_back(std::move(entry));
  }
  return j;
}

Json DumpFiveToneCode(const FiveToneCode& c) {
  Json j = Json::object();
  j["Empty"] = c.Empty;
  j["Spare"] = c.Spare;
  j["Standard"] = c.Standard;
  j["Length"] = c.Length;
  j["TonePeriod"] = c.TonePeriod;
  j["Digits"] = Text(c.Digits);
  j["Name"] = Text(c.Name);
  return j;
}

Json DumpFiveTone(const FiveToneSettings& f) {
  Json j = Json::object();
  j["Reserved"] = f.Reserved;
  j["DecodeResponse"] = f.DecodeResponse;
  j["Standard"] = f.Standard;
  j["IdLength"] = f.IdLength;
  j["TonePeriod"] = f.TonePeriod;
  j["OwnId"] = Text(f.OwnId);
  j["Seconds"] = f.Seconds;
  j["Delay1"] = f.Delay1;
  j["Delay2"] = f.Delay2;
  j["Number"] = f.Number;
  j["FirstDigitDelay"] = f.FirstDigitDelay;
  j["PauseTime"] = f.PauseTime;
  j["PauseCode"] = f.PauseCode;
  j["Sidetone"] = f.Sidetone;
  j["SpecialCall"] = f.SpecialCall;
  Json& infoCodes = j["InfoCodes"] = Json::array();
  for (const auto& c : f.InfoCodes) {
    Json code = Json::object();
    code["Function"] = c.Function;
    code["Response"] = c.Response;
    code["Length"] = c.Length;
    code["Digits"] = Text(c.Digits);
    code["Name"] = Text(c.Name);
    infoCodes.push_back(std::move(code));
  }
  j["PttIdBegin"] = DumpFiveToneCode(f.PttIdBegin);
  j["PttIdEnd"] = DumpFiveToneCode(f.PttIdEnd);
  Json& codes = j["Codes"] = Json::array();
  for (const auto& c : f.Codes) codes.push_back(DumpFiveToneCode(c));
  return j;
}

Json DumpOptions(const OptionSettings& o) {
  Json j = Json::object();
  j["Option0"] = o.Option0;
  j["Option1"] = o.Option1;
  j["OptionChannel"] = o.OptionChannel;
  j["Option3"] = o.Option3;
  j["Option5"] = o.Option5;
  j["Option18"] = o.Option18;
  j["Option7"] = o.Option7;
  j["Option8"] = o.Option8;
  j["ToneFrequency"] = o.ToneFrequency;
  j["Option10"] = o.Option10;
  j["Option11"] = o.Option11;
  j["Option12"] = o.Option12;
  j["Option14"] = o.Option14;
  j["Switch3"] = o.Switch3;
  j["Option15"] = o.Option15;
  j["Switch0"] = o.Switch0;
  j["Switch1"] = o.Switch1;
  j["Switch2"] = o.Switch2;
  j["Option16"] = o.Option16;
  j["Option17"] = o.Option17;
  j["Option4"] = o.Option4;
  j["Option6"] = o.Option6;
  j["Option13"] = o.Option13;
  j["PowerOnMessage"] = Text(o.PowerOnMessage);
  j["PowerOnPasswordEnabled"] = o.PowerOnPasswordEnabled;
  j["PowerOnPassword"] = Text(o.PowerOnPassword);
  j["AmDisplayMode"] = o.AmDisplayMode;
  j["BroadcastBand"] = o.BroadcastBand;
  j["BroadcastSwitch"] = o.BroadcastSwitch;
  j["FmDisplayMode"] = o.FmDisplayMode;
  j["FmWorkChannel"] = o.FmWorkChannel;
  j["AmWorkChannel"] = o.AmWorkChannel;
  return j;
}

Json DumpScan(const ScanSettings& s) {
  Json j = Json::object();
  j["ScanMode"] = s.ScanMode;
  j["PriorityMode"] = s.PriorityMode;
  j["RevertChannel"] = s.RevertChannel;
  j["ScanBackTimeA"] = s.ScanBackTimeA;
  j["ScanBackTimeB"] = s.ScanBackTimeB;
  j["RxResumeDelay"] = s.RxResumeDelay;
  j["TxResumeDelay"] = s.TxResumeDelay;
  j["ScanType"] = s.ScanType;
  j["ScanEntryTone"] = s.ScanEntryTone;
  j["WaitTime"] = s.WaitTime;
  j["PriorityGroup1"] = s.PriorityGroup1;
  j["PriorityChannel1"] = s.PriorityChannel1;
  j["PriorityGroup2"] = s.PriorityGroup2;
  j["PriorityChannel2"] = s.PriorityChannel2;
  return j;
}

Json DumpAlert(const AlertSettings& a) {
  Json j = Json::object();
  j["EmergencyMode"] = a.EmergencyMode;
  j["IdCodeType"] = a.IdCodeType;
  j["IdCode"] = a.IdCode;
  j["AlarmTime"] = a.AlarmTime;
  j["TxTime"] = a.TxTime;
  j["RxTime"] = a.RxTime;
  j["ChannelSelect"] = a.ChannelSelect;
  j["EmergencyChannel"] = a.EmergencyChannel;
  j["Cycle"] = a.Cycle;
  j["LoneWorkerDetect"] = a.LoneWorkerDetect;
  j["PreAlertTime"] = a.PreAlertTime;
  j["LoneWorkerTime"] = a.LoneWorkerTime;
  return j;
}

Json DumpBroadcast(const BroadcastList& list) {
  Json j = Json::array();
  for (const auto& e : list.entries) {
    Json entry = Json::object();
    entry["Position"] = e.Position;
    entry["InUse"] = e.InUse;
    entry["Frequency"] = Real(e.Frequency);
    j.push_back(std::move(entry));
  }
  return j;
}

std::string DumpWorkspace(const Workspace& ws) {
  const SettingsRecord& s = ws.settings;
  Json j = Json::object();
  j["BandCode"] = ws.app.BandCode;
  j["BandText"] = Latin1ToUtf8(ws.app.BandText);
  j["ChannelCount"] = ws.channels.Count();
  Json& channels = j["ChannelList"] = Json::array();
  for (const auto& c : ws.channels.Used()) {
    Json channel = Json::object();
    VisitChannelFields(c, [&](std::string_view name, const auto& field) {
      channel[std::string(name)] = Field(field);
    });
    channels.push_back(std::move(channel));
  }
  j["DtmfSettings"] = DumpDtmf(s.Dtmf);
  j["TwoToneSettings"] = DumpTwoTone(s.TwoTone);
  j["FiveToneSettings"] = DumpFiveTone(s.FiveTone);
  j["DecodeTime"] = s.DecodeTime;
  j["OptionSettings"] = DumpOptions(s.Options);
  j["Switch4"] = s.Switch4;
  j["Switch5"] = s.Switch5;
  j["Switch6"] = s.Switch6;
  j["BleOptions"] = Json::array();
  for (uint8_t b : s.Ble.bytes) j["BleOptions"].push_back(b);
  j["ScanSettings"] = DumpScan(s.Scan);
  j["AlertSettings"] = DumpAlert(s.Alert);
  Json& book = j["BookEntries"] = Json::array();
  for (const auto& e : s.Book.entries) {
    Json entry = Json::object();
    entry["EntryNo"] = e.EntryNo;
    entry["CallId"] = Text(e.CallId);
    entry["EntryName"] = Text(e.EntryName);
    book.push_back(std::move(entry));
  }
  j["FmList"] = DumpBroadcast(s.Fm);
  j["AmList"] = DumpBroadcast(s.Am);
  j["SpareBytes"] = Json::array();
  for (uint8_t b : s.Spare) j["SpareBytes"].push_back(b);
  if (ws.app.FactoryMode) {
    j["TestDataValues"] = Json::array();
    for (int16_t v : ws.testValues) j["TestDataValues"].push_back(v);
  }
  // Texts are valid UTF-8 (made from Latin-1), so nothing is replaced.
  return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

struct Options {
  std::string file;
  std::optional<std::string> filePassword;
  std::string home;
};

int Run(const Options& o) {
  auto ws = std::make_unique<Workspace>();
  FilePrompts prompts("dump", o.file);
  if (!StartFileSession("dump", o.home, *ws, prompts)) return kExitFailure;
  if (!OpenDataFile("dump", *ws, o.file, o.filePassword)) return kExitFailure;
  const std::string json = DumpWorkspace(*ws);
  if (std::fwrite(json.data(), 1, json.size(), stdout) != json.size() || std::fflush(stdout) != 0)
    return Fail("dump", "cannot write to standard output");
  return kExitOk;
}

VerbRun Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.description(
      "Opens FILE.dat as Open does and prints every record as JSON on stdout: the band,\n"
      "ChannelList (an array of ChannelRecord objects), DtmfSettings, TwoToneSettings,\n"
      "FiveToneSettings, OptionSettings, ScanSettings, AlertSettings, BookEntries, FmList,\n"
      "AmList, the single bytes and BleOptions, and TestDataValues in factory mode. Texts are\n"
      "shown after CleanText (trailing blanks removed, cut at the first NUL), as UTF-8.");
  app.add_option("FILE.dat", o->file, "the data file")->required();
  AddValue(app, "--file-password", o->filePassword, "P",
           "the data file's password, when it has one");
  AddHome(app, o->home);
  app.footer("Exit status: 0 printed, 1 failed, 2 usage error.");
  return [o] { return Run(*o); };
}

VerbRegistrar reg{Verb{"dump", "print every record of a data file as JSON", Declare,
                       "one data file is required"}};

}  // namespace
}  // namespace kvx::cli
