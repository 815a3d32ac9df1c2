// Plans as text: the form dump writes (layout, texts, frequencies, one line per field), a
// hand-written plan read over New's values, the values load refuses with their paths, and the
// differences of two plans by path.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "core/app/BandTable.h"
#include "core/files/Workspace.h"
#include "plan/PlanDiff.h"
#include "plan/PlanJson.h"
#include "test_plan_support.h"

namespace kvx {
namespace {

// Splits text at each newline with getline, so "a\nb\n" gives {"a", "b"}: a final newline adds no
// empty last line, and a last line without a newline still counts.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Has(const std::string& text, const std::string& fragment) {
  return text.find(fragment) != std::string::npos;
}

// The lines of `b` that differ from the line at the same place in `a` (equal line counts).
std::vector<std::string> ChangedLines(const std::string& a, const std::string& b) {
  // Compares line by line at equal positions and gives each differing pair as "old => new". When
  // the counts differ, EXPECT_EQ records a failure, but the loop still runs over the shorter
  // length so the report shows where the texts part.
  const auto la = Lines(a), lb = Lines(b);
  std::vector<std::string> out;
  EXPECT_EQ(la.size(), lb.size());
  for (size_t i = 0; i < std::min(la.size(), lb.size()); ++i)
    if (la[i] != lb[i]) out.push_back(la[i] + " => " + lb[i]);
  return out;
}

// Serialises the record through its own Write into a byte string, so two records compare byte for
// byte. This also covers NaN and -0 frequencies, which == on doubles would not match.
std::string SettingsBytes(const SettingsRecord& s) {
  std::string out;
  ByteWriter w(out);
  s.Write(w);
  return out;
}

TEST(PlanForm, LayoutTextsAndFrequencies) {
  auto ws = test::StartedWorkspace();
  auto used = ws->channels.Used();
  ASSERT_GE(used.size(), 2u);
  // A quote and a backslash check that both are escaped in the JSON text.
  used[0].Name = "A\"B\\C";
  // A high single-byte character, tab, DEL, a C1 control, NUL and a trailing space, each printed
  // differently (see the fragment below).
  used[1].Name.bytes = {'\xe9', 't', '\x09', '\x7f', '\x85', '\0', ' '};
  // A message of NUL bytes only is printed as null, not as an empty text.
  ws->settings.Options.PowerOnMessage.bytes.fill('\0');
  ws->settings.Options.PowerOnPassword = "  ";  // spaces only
  // Five frequencies cover the number forms: an exact decimal, a whole number, negative zero, a
  // NaN (printed as "0x" and 16 hex digits) and a sum with no short exact decimal, printed with
  // all 17 significant digits.
  ws->settings.Fm.entries[0].Frequency = 145.0125;
  ws->settings.Fm.entries[1].Frequency = 108;
  ws->settings.Fm.entries[2].Frequency = -0.0;
  ws->settings.Fm.entries[3].Frequency = std::numeric_limits<double>::quiet_NaN();
  ws->settings.Fm.entries[4].Frequency = 0.1 + 0.2;
  const std::string text = WritePlan(PlanOf(*ws));

  // The header keys come first in a fixed order with two-space indents. On failure, the first 200
  // characters are shown.
  EXPECT_TRUE(
      text.starts_with("{\n  \"format\": \"kvx50-data\",\n  \"version\": 1,\n"
                       "  \"BandCode\": 3,\n  \"ChannelList\": [\n    {\n"
                       "      \"Number\": "))
      << text.substr(0, 200);
  EXPECT_TRUE(text.ends_with("\n}\n"));
  for (const char* fragment : {
           "\"Name\": \"A\\\"B\\\\C\",\n",
           // é as UTF-8; tab, DEL, a C1 control and NUL as escapes; the trailing space gone
           "\"Name\": \"\xc3\xa9t\\t\\u007f\\u0085\\u0000\",\n",
           "\"PowerOnMessage\": null,\n",
           "\"PowerOnPassword\": \"\",\n",
           "\"Frequency\": \"145.0125\"\n",
           "\"Frequency\": \"108\"\n",
           "\"Frequency\": \"-0\"\n",
           "\"Frequency\": \"0x7FF8000000000000\"\n",
           "\"Frequency\": \"0.30000000000000004\"\n",
           "\"BleOptions\": [\n    0,\n",
       })
    EXPECT_TRUE(Has(text, fragment)) << fragment;
  // The settings in their order, then nothing of factory mode.
  size_t at = 0;
  // Each search starts where the previous key was found, so the keys must appear in this order.
  // ASSERT stops at the first key that is missing or out of place.
  for (const char* key :
       {"\"DtmfSettings\"", "\"TwoToneSettings\"", "\"FiveToneSettings\"", "\"DecodeTime\"",
        "\"OptionSettings\"", "\"Switch4\"", "\"BleOptions\"", "\"ScanSettings\"",
        "\"AlertSettings\"", "\"BookEntries\"", "\"FmList\"", "\"AmList\"", "\"SpareBytes\""}) {
    const size_t next = text.find(key, at);
    ASSERT_NE(next, std::string::npos) << key;
    at = next;
  }
  // The workspace was started without factory mode, so its test values must not appear.
  EXPECT_FALSE(Has(text, "TestDataValues"));

  // Every one of these reads back as it was.
  auto back = test::StartedWorkspace();
  // An empty band option leaves the band to the plan, which names 3 here.
  const auto error = LoadPlan(text, *back, {});
  ASSERT_FALSE(error) << error->Text();
  // The trailing space was dropped from the text, yet the bytes match, because loading pads a name
  // with spaces (as "PMR1   " shows below).
  EXPECT_EQ(back->channels.Used()[1].Name.bytes, used[1].Name.bytes);
  // Compares all settings in byte form, including the NaN and -0 frequencies.
  EXPECT_EQ(SettingsBytes(back->settings), SettingsBytes(ws->settings));
  // Writing the loaded data again gives the same text, so write and load are exact inverses for
  // this data.
  EXPECT_EQ(WritePlan(PlanOf(*back)), text);
}

// A change of one field is a change of one line; equal data built two ways print equal texts.
TEST(PlanForm, OneFieldOneLineAndEqualDataEqualTexts) {
  // Two separately started workspaces must print identical texts; that is the baseline for the
  // one-line changes below.
  auto a = test::StartedWorkspace();
  auto b = test::StartedWorkspace();
  const std::string before = WritePlan(PlanOf(*a));
  EXPECT_EQ(WritePlan(PlanOf(*b)), before);

  b->channels.Used()[0].Name = "OTHER";
  EXPECT_EQ(
      ChangedLines(before, WritePlan(PlanOf(*b))),
      std::vector<std::string>({"      \"Name\": \"\\u0000\", =>       \"Name\": \"OTHER\","}));
  b = test::StartedWorkspace();
  // BleOptions prints one byte per line, so byte 4 changes only its own line.
  b->settings.Ble.bytes[4] = 9;
  EXPECT_EQ(ChangedLines(before, WritePlan(PlanOf(*b))),
            std::vector<std::string>({"    0, =>     9,"}));
  b = test::StartedWorkspace();
  // Only the count of changed lines is checked, not the text of the old AM frequency.
  b->settings.Am.entries[20].Frequency = 1.602;
  EXPECT_EQ(ChangedLines(before, WritePlan(PlanOf(*b))).size(), 1u);

  // In factory mode the test values come last.
  auto f = test::StartedWorkspace(true);
  // The changed value is printed as the final list entry, with no comma after it, just before the
  // closing brackets.
  f->testValues[31] = -5;
  EXPECT_TRUE(WritePlan(PlanOf(*f)).ends_with("    -5\n  ]\n}\n"));
}

// A plan written by hand: a band and three channels; the rest is New's for that band.
TEST(PlanForm, MinimalHandWrittenPlan) {
  // A hand-written plan: channel 203 is given only by its Number, channel 204 gets two fields, and
  // the settings name one option and one FM entry.
  const std::string plan = R"({
  "format": "kvx50-data",
  "version": 1,
  "BandCode": 48,
  "ChannelList": [
    { "Number": 1, "RxFreq": "044600625", "Name": "PMR1", "Power": 1 },
    { "Number": 203 },
    { "Number": 204, "RxFreq": "043500000", "ToneAType": 1 }
  ],
  "OptionSettings": { "PowerOnMessage": "HELLO" },
  "FmList": [ { "InUse": 1, "Frequency": 87.5 } ]
})";
  auto ws = test::StartedWorkspace();
  const auto error = LoadPlan(plan, *ws, {});
  ASSERT_FALSE(error) << error->Text();

  // New for band 48, as the reference.
  auto fresh = test::StartedWorkspace();
  // The reference follows New's order: set the code, derive its text and limits from it, then
  // reset the working data from them.
  fresh->app.BandCode = 48;
  fresh->app.BandText = BandTextOfCode(48);
  ParseBandLimits(fresh->app);
  ResetWorkingData(*fresh);

  EXPECT_EQ(ws->app.BandCode, 48);
  EXPECT_EQ(ws->app.BandText, BandTextOfCode(48));
  // Only the listed channels exist after loading; none of the reference's other channels are kept.
  ASSERT_EQ(ws->channels.Count(), 3u);
  const auto list = ws->channels.Used();
  EXPECT_EQ(list[0].Number, 1);
  EXPECT_EQ(list[1].Number, 203);
  EXPECT_EQ(list[2].Number, 204);

  // Channel 1 from New's channel 1 of band 48 (its default data file has one), else the
  // default channel, with the three fields set.
  const ChannelRecord* newOne = fresh->channels.Find(1);
  // If band 48's fresh data has no channel 1, Find returns null and the default channel is the
  // base.
  ChannelRecord expected = newOne ? *newOne : DefaultChannel(1, fresh->app);
  expected.RxFreq = "044600625";
  expected.Name = "PMR1";
  expected.Power = 1;
  EXPECT_EQ(list[0], expected);
  // A 4-character name is padded with spaces to the 7 characters the field holds.
  EXPECT_EQ(list[0].Name.Raw(), std::string_view("PMR1   "));
  // A channel given only by its Number equals New's channel of that number, field for field.
  EXPECT_EQ(list[1], *fresh->channels.Find(203));
  ChannelRecord vfo = *fresh->channels.Find(204);
  vfo.RxFreq = "043500000";
  vfo.ToneAType = 1;
  EXPECT_EQ(list[2], vfo);

  EXPECT_EQ(ws->settings.Options.PowerOnMessage.Clean(), "HELLO");
  EXPECT_EQ(ws->settings.Fm.entries[0].Frequency, 87.5);
  EXPECT_EQ(ws->settings.Fm.entries[0].InUse, 1);
  EXPECT_EQ(ws->settings.Fm.entries[0].Position, fresh->settings.Fm.entries[0].Position);
  // Everything else is New's.
  SettingsRecord rest = ws->settings;
  rest.Options.PowerOnMessage = fresh->settings.Options.PowerOnMessage;
  rest.Fm.entries[0] = fresh->settings.Fm.entries[0];
  rest.ChannelCount = fresh->settings.ChannelCount;
  EXPECT_EQ(SettingsBytes(rest), SettingsBytes(fresh->settings));
  // A workspace that was just loaded counts as unmodified.
  EXPECT_FALSE(IsModified(*ws));
}

TEST(PlanForm, TheBandComesFromThePlanTheOptionOrTheWorkspace) {
  const std::string noBand = R"({"format": "kvx50-data", "version": 1})";
  const std::string band5 = R"({"format": "kvx50-data", "version": 1, "BandCode": 5})";
  const std::string band40 = R"({"format": "kvx50-data", "version": 1, "BandCode": 40})";
  // Each case pairs a plan with a band option: an asked-for code, and a flag to take the
  // workspace's band.
  struct Case {
    const std::string* plan;
    PlanBand band;
    // Zero marks a refusal, since no accepted case expects band 0.
    int expected;  // 0: refused
    const char* error;
  } cases[] = {
      {&noBand, {}, 0, ".BandCode: is missing: name the band in the plan or with --band"},
      {&noBand, {48, false}, 48, ""},
      {&noBand, {std::nullopt, true}, 3, ""},  // the workspace's, 3 after start-up
      {&band5, {}, 5, ""},
      {&band5, {5, false}, 5, ""},
      {&band5, {48, false}, 0, ".BandCode: is 5, but band 48 was asked for"},
      {&band5, {std::nullopt, true}, 5, ""},
      // Not a band of the band table: Open would refuse the file load wrote.
      {&band40, {}, 0, ".BandCode: is 40, not a band of the radios"},
      {&noBand, {40, false}, 0, ".BandCode: is 40, not a band of the radios"},
  };
  // Each case starts a fresh workspace, so an earlier load cannot leak its band into the next
  // case.
  for (const Case& c : cases) {
    auto ws = test::StartedWorkspace();
    // When the plan names band 5, it wins over the workspace flag but is refused against an
    // asked-for 48. Band 40 is refused whether it comes from the plan or the option.
    const auto error = LoadPlan(*c.plan, *ws, c.band);
    if (c.expected == 0) {
      ASSERT_TRUE(error) << *c.plan;
      EXPECT_EQ(error->Text(), c.error);
    } else {
      ASSERT_FALSE(error) << error->Text();
      EXPECT_EQ(ws->app.BandCode, c.expected);
    }
  }
}

// Every refusal names the first bad value by its path.
TEST(PlanForm, RefusedValuesAndTheirPaths) {
  // Builds the smallest plan that loads, band 3 with nothing else, and adds the given members
  // after a comma.
  auto plan = [](const std::string& members) {
    return R"({"format": "kvx50-data", "version": 1, "BandCode": 3)" +
           (members.empty() ? "" : ", " + members) + "}";
  };
  // The fields go into the second channel, so the expected paths read ".ChannelList[1]".
  auto channel = [&](const std::string& fields) {
    return plan(R"("ChannelList": [{"Number": 1}, {"Number": 2, )" + fields + "}]");
  };
  // n % 204 + 1 numbers the entries 2..204 and then 1, so the first 204 are all distinct. The
  // 205th (n = 205, number 2) is refused for the list length at index 204 before any duplicate
  // check.
  std::string many = R"("ChannelList": [)";
  for (int n = 1; n <= 205; ++n)
    many += (n > 1 ? ", " : "") + ("{\"Number\": " + std::to_string(n % 204 + 1) + "}");
  many += "]";
  // Forty nested empty arrays are refused for depth before their shape is checked.
  std::string deep(40, '[');
  deep += std::string(40, ']');
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"{\"format\": ",
       "is not JSON: parse error at line 1, column 12: syntax error while parsing "
       "value - unexpected end of input; expected '[', '{', or a literal"},
      {"[1, 2]", ".: a plan is a JSON object"},
      {deep, "nests deeper than any plan"},
      {R"({"version": 1})", ".format: is missing: a plan names its format, \"kvx50-data\""},
      {R"({"format": "other", "version": 1})",
       ".format: \"other\" is not the format of a plan, \"kvx50-data\""},
      {R"({"format": "kvx50-data", "version": 2})",
       ".version: 2 is not a version this program reads (1)"},
      {R"({"format": "kvx50-data", "version": 1, "BandCode": "3"})",
       ".BandCode: needs a whole number from -32768 to 32767"},
      {plan(R"("TestDataValues": [1])"),
       ".TestDataValues: test values are kept in factory mode only"},
      {plan(R"("Foo": 1)"), ".Foo: is not a part of a plan"},
      {plan(R"("my key": 1)"), ".\"my key\": is not a part of a plan"},
      {plan(R"("ChannelList": {})"), ".ChannelList: needs a list of channel objects"},
      {plan(many), ".ChannelList[204]: is one channel too many: a list holds 204"},
      {plan(R"("ChannelList": [7])"), ".ChannelList[0]: needs a channel object"},
      {plan(R"("ChannelList": [{"Name": "X"}])"), ".ChannelList[0]: needs its Number (1 to 204)"},
      {plan(R"("ChannelList": [{"Number": 205}])"),
       ".ChannelList[0].Number: 205 is no channel number: they run from 1 to 204"},
      {plan(R"("ChannelList": [{"Number": 5}, {"Number": 6}, {"Number": 5}])"),
       ".ChannelList[2].Number: channel 5 is in the list already, at .ChannelList[0]"},
      {channel(R"("Nmae": "X")"), ".ChannelList[1].Nmae: is not a field of this record"},
      {channel(R"("Name": "X", "Name": "Y")"), ".ChannelList[1].Name: is given twice"},
      {channel(R"("Name": "EIGHTCHR")"),
       ".ChannelList[1].Name: is 8 characters long; the field holds 7"},
      {channel(R"("Name": "\u4e2d")"),
       ".ChannelList[1].Name: holds U+4E2D, which is not a single-byte character"},
      {channel(R"("Name": 12)"),
       ".ChannelList[1].Name: needs a text of at most 7 characters, or null"},
      {channel(R"("RxFreq": "0145000001")"),
       ".ChannelList[1].RxFreq: is 10 characters long; the field holds 9"},
      {channel(R"("Power": 70000)"), ".ChannelList[1].Power: 70000 is outside -32768 to 32767"},
      {channel(R"("Power": -40000)"), ".ChannelList[1].Power: -40000 is outside -32768 to 32767"},
      {channel(R"("Power": 1.5)"),
       ".ChannelList[1].Power: needs a whole number from -32768 to 32767"},
      {channel(R"("Power": true)"),
       ".ChannelList[1].Power: needs a whole number from -32768 to 32767"},
      {plan(R"("ScanSettings": {"ScanMode": 256})"),
       ".ScanSettings.ScanMode: 256 is outside 0 to 255"},
      {plan(R"("TwoToneSettings": {"ToneA": -1})"),
       ".TwoToneSettings.ToneA: -1 is outside 0 to 65535"},
      {plan(R"("BleOptions": [0, 0, 0, 999])"), ".BleOptions[3]: 999 is outside 0 to 255"},
      {plan(R"("SpareBytes": [0, 0, 0, 0])"),
       ".SpareBytes[3]: is one entry too many: the list holds 3"},
      {plan(R"("DtmfSettings": {"Codes": [{}, {"Text": "123", "Lenght": 3}]})"),
       ".DtmfSettings.Codes[1].Lenght: is not a field of this record"},
      {plan(R"("FiveToneSettings": {"PttIdEnd": []})"),
       ".FiveToneSettings.PttIdEnd: needs an object"},
      {plan(R"("FmList": [{}, {"Frequency": "87,5"}])"),
       ".FmList[1].Frequency: needs a frequency in MHz as a decimal text (\"87.5\") or \"0x\" and "
       "16 "
       "hexadecimal digits"},
      {plan(R"("AmList": [{"Frequency": "1e400"}])"),
       ".AmList[0].Frequency: needs a frequency in MHz as a decimal text (\"87.5\") or \"0x\" and "
       "16 "
       "hexadecimal digits"},
      {plan(R"("AmList": [{"Frequency": "1)" + std::string(400, '0') + R"("}])"),
       ".AmList[0].Frequency: is too large for a frequency"},
      {plan(R"("AmList": [{"Frequency": null}])"),
       ".AmList[0].Frequency: needs a frequency in MHz as a decimal text (\"87.5\")"},
  };
  // Each text must be refused with exactly this message, naming the first bad value. Paths start
  // at "." for the root, and a key with a space is quoted.
  for (const Case& c : cases) {
    auto ws = test::StartedWorkspace();
    const auto error = LoadPlan(c.text, *ws, {});
    ASSERT_TRUE(error) << c.text;
    EXPECT_EQ(error->Text(), c.error) << c.text.substr(0, 200);
  }
  auto ws = test::StartedWorkspace();
  // A text one byte over kMaxPlanSize is refused; only that some error comes back is checked.
  EXPECT_TRUE(LoadPlan(std::string(kMaxPlanSize + 1, ' '), *ws, {}));
}

TEST(PlanForm, DifferencesByPath) {
  auto a = test::StartedWorkspace();
  auto b = test::StartedWorkspace();
  // The count starts at 1, so the check below shows that DiffPlans sets it rather than adding to
  // it.
  size_t count = 1;
  EXPECT_EQ(DiffPlans(PlanOf(*a), PlanOf(*b), count), "[]\n");
  EXPECT_EQ(count, 0u);

  // Channel 150 named FIVE goes at the end of A's list.
  ChannelRecord five = DefaultChannel(150, a->app);
  five.Name = "FIVE";
  ASSERT_TRUE(a->channels.AppendChannel(five));  // at the end of A's list
  // B holds the same channel renamed "5" at index 0, followed by B's channels shifted one place.
  // Because the diff reports "path" for A and "pathB" for B, the moved channel is matched across
  // both lists.
  ChannelRecord moved = five;
  moved.Name = "5";
  ChannelList list;
  list.Slots[0] = moved;  // first in B's
  std::copy(b->channels.Used().begin(), b->channels.Used().end(), list.Slots.begin() + 1);
  list.ChannelCount = static_cast<int16_t>(b->channels.Count() + 1);
  b->channels = list;
  // Channel 170 exists only in B, so its entry has a "b" value and no "a".
  ChannelRecord seven = DefaultChannel(170, b->app);
  ASSERT_TRUE(b->channels.AppendChannel(seven));
  b->settings.Dtmf.Codes[2].Length = 9;

  // The index of channel 150 in A, which is its last slot.
  const size_t at = a->channels.Count() - 1;
  const std::string text = DiffPlans(PlanOf(*a), PlanOf(*b), count);
  // Three differences: the renamed channel, the channel only B has, and the DTMF length.
  EXPECT_EQ(count, 3u) << text;
  EXPECT_TRUE(Has(text, "\"path\": \".ChannelList[" + std::to_string(at) +
                            "].Name\",\n    \"pathB\": \".ChannelList[0].Name\",\n    \"a\": "
                            "\"FIVE\",\n    \"b\": \"5\"\n"))
      << text;
  EXPECT_TRUE(Has(text, "\"path\": \".ChannelList[" + std::to_string(b->channels.Count() - 1) +
                            "]\",\n    \"b\": {\n      \"Number\": 170,"))
      << text;
  EXPECT_TRUE(
      Has(text, "\"path\": \".DtmfSettings.Codes[2].Length\",\n    \"a\": 0,\n    \"b\": 9\n"))
      << text;
}

}  // namespace
}  // namespace kvx
