// Plans as text, the property that matters most: for any data set saved as a data file F,
// dump F | load gives files byte-identical to what saving F gives, and the radio image encoded
// from them is identical too. Random data sets (every byte of every field random, texts and
// frequencies included) and data sets mutated from New's, in normal and factory mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>

#include "support/FileBytes.h"
#include "core/app/BandTable.h"
#include "core/factory/TestData.h"
#include "core/files/DataFile.h"
#include "core/files/Workspace.h"
#include "core/image/PackAll.h"
#include "core/image/RadioImage.h"
#include "plan/PlanJson.h"
#include "support/ScriptedPrompts.h"
#include "test_plan_support.h"

namespace kvx {
namespace {

using test::ScratchFolder;

class PlanRoundTrip : public ::testing::Test {
 protected:
  std::mt19937 rng{20240521};

  int Random(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  uint8_t Byte() { return static_cast<uint8_t>(Random(0, 255)); }

  std::string RandomBytes(size_t n) {
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(Byte());
    return s;
  }

  // Every byte of the settings record random, then a few fields made as the program makes
  // them: fields of spaces, of zero bytes, plain texts, ordinary frequencies.
  void RandomSettings(SettingsRecord& s) {
    const std::string bytes = RandomBytes(kSettingsRecordSize);
    ByteReader r(bytes);
    s.Read(r);
    for (auto& e : s.Fm.entries) {
      switch (Random(0, 3)) {
        case 0:
          e.Frequency = 87.5 + Random(0, 205) * 0.1;
          break;
        case 1:
          e.Frequency = 0;
          break;
        default:
          break;  // the random bits: NaNs, infinities, denormals, -0
      }
    }
    if (Random(0, 1)) s.Options.PowerOnMessage = "Hi";
    if (Random(0, 1)) s.Dtmf.OwnId.bytes.fill('\0');
    if (Random(0, 1)) s.FiveTone.Codes[3].Name = "";
  }

  // `count` channels with distinct numbers in a random order, every other byte random.
  void RandomChannels(ChannelList& list, int count) {
    std::vector<int> numbers(kChannelSlots);
    std::iota(numbers.begin(), numbers.end(), 1);
    std::shuffle(numbers.begin(), numbers.end(), rng);
    for (int i = 0; i < count; ++i) {
      const std::string bytes = RandomBytes(ChannelRecord::kFileSize);
      ByteReader r(bytes);
      ChannelRecord& c = list.Slots[i];
      c.Read(r);
      c.Number = static_cast<int16_t>(numbers[i]);
      if (Random(0, 2) == 0) c.Name = "CH" + std::to_string(numbers[i]);
      if (Random(0, 2) == 0) c.RxFreq = "014550000";
    }
    list.ChannelCount = static_cast<int16_t>(count);
  }

  // A few random bytes of New's data changed, through the file form of the records.
  void Mutate(Workspace& ws) {
    std::string settings;
    ByteWriter w(settings);
    ws.settings.Write(w);
    for (int k = Random(1, 8); k > 0; --k)
      settings[Random(0, kSettingsRecordSize - 1)] ^= Byte() | 1;
    ByteReader r(settings);
    ws.settings.Read(r);
    for (int k = Random(0, 4); k > 0 && ws.channels.Count() > 0; --k) {
      ChannelRecord& c = ws.channels.Slots[Random(0, static_cast<int>(ws.channels.Count()) - 1)];
      std::string bytes;
      ByteWriter cw(bytes);
      c.Write(cw);
      bytes[Random(2, ChannelRecord::kFileSize - 1)] = static_cast<char>(Byte());  // not Number
      ByteReader cr(bytes);
      c.Read(cr);
    }
    if (const int n = Random(1, 200); Random(0, 3) == 0 && !ws.channels.ChannelExists(n))
      ws.channels.AppendChannel(DefaultChannel(n, ws.app));
  }

  static std::string Files(const std::string& dat, bool factory) {
    std::string all = test::ReadBytes(dat).value_or("<none>") + "|" +
                      test::ReadBytes(ChannelFilePath(dat)).value_or("<none>");
    if (factory) all += "|" + test::ReadBytes(TestDataPathFor(dat)).value_or("<none>");
    return all;
  }

  // The image a write would send; empty when an encoder refuses the data.
  static std::string Image(Workspace& ws) {
    ws.image = RadioImage{};
    ClearImage(ws.image);
    test::ScriptedPrompts quiet;
    if (!PackAll(ws, &quiet)) return {};
    const auto bytes = ws.image.Span();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

  // Saves `source` as F, opens F as dump does, prints the plan, loads it into a fresh start
  // and saves that as G; G must be F as the program saves it, byte for byte.
  void CheckRoundTrip(Workspace& source, const std::string& password, int round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const bool factory = source.app.FactoryMode;
    const std::string f = folder / "f.dat", again = folder / "again.dat", g = folder / "g.dat";
    ASSERT_TRUE(test::SaveWorkspaceAs(source, f, password));

    auto opened = test::StartedWorkspace(factory);
    opened->CurrentFilePassword = password;
    test::ScriptedPrompts prompts;
    ASSERT_TRUE(ReadDataFile(*opened, prompts, f))
        << (prompts.shown.empty() ? std::string() : prompts.shown.back().text);
    ASSERT_TRUE(test::SaveWorkspaceAs(*opened, again, password));
    const std::string text = WritePlan(PlanOf(*opened));

    auto loaded = test::StartedWorkspace(factory);
    const auto error = LoadPlan(text, *loaded, {});
    ASSERT_FALSE(error) << error->Text();
    EXPECT_FALSE(IsModified(*loaded));
    ASSERT_TRUE(test::SaveWorkspaceAs(*loaded, g, password));
    ASSERT_EQ(Files(g, factory), Files(again, factory));
    // The files F itself: the reader takes them as they were written.
    ASSERT_EQ(Files(g, factory), Files(f, factory));

    EXPECT_EQ(WritePlan(PlanOf(*loaded)), text);  // equal data print equal texts
    EXPECT_EQ(Image(*loaded), Image(*opened));
  }

  ScratchFolder folder;
};

TEST_F(PlanRoundTrip, RandomDataSetsComeBackByteForByte) {
  for (int round = 0; round < 150; ++round) {
    auto ws = test::StartedWorkspace(round % 3 == 0);
    const auto bands = BandTable();
    // A band the radios have: Open refuses a file with any other band code as not a data file.
    ws->app.BandCode = bands[Random(0, static_cast<int>(bands.size()) - 1)].code;
    RandomSettings(ws->settings);
    RandomChannels(ws->channels, round % 7 == 0 ? Random(0, 2) : Random(0, kChannelSlots));
    for (auto& v : ws->testValues) v = static_cast<int16_t>(Random(-32768, 32767));
    CheckRoundTrip(*ws, round % 4 == 0 ? "SECRET7" : "", round);
    if (HasFatalFailure()) return;
  }
}

TEST_F(PlanRoundTrip, MutatedDataSetsComeBackByteForByte) {
  const auto bands = BandTable();
  for (int round = 0; round < 150; ++round) {
    auto ws = test::StartedWorkspace(round % 2 == 1);
    ws->app.BandCode = bands[Random(0, static_cast<int>(bands.size()) - 1)].code;
    ws->app.BandText = BandTextOfCode(ws->app.BandCode);
    ParseBandLimits(ws->app);
    ResetWorkingData(*ws);
    Mutate(*ws);
    CheckRoundTrip(*ws, "", round);
    if (HasFatalFailure()) return;
  }
}

// The reader takes files this program did not write: block-less files, channel files with
// records it drops or too few of them. The plan gives what Open gives all the same.
TEST_F(PlanRoundTrip, FilesTheReaderRepairsComeBackAsOpenGivesThem) {
  auto ws = test::StartedWorkspace(false);
  const std::string f = folder / "odd.dat", again = folder / "again.dat", g = folder / "g.dat";
  std::string settings;
  ByteWriter w(settings);
  ws->settings.ChannelCount = 5;
  ws->settings.Write(w);
  ASSERT_TRUE(test::WriteBytes(f, settings));  // no password block
  std::string channels;
  ByteWriter cw(channels);
  for (int number : {7, 0, 7, 300}) {  // one good record, then three the reader drops
    ChannelRecord c = DefaultChannel(number, ws->app);
    c.Number = static_cast<int16_t>(number);
    c.Write(cw);
  }
  ASSERT_TRUE(test::WriteBytes(ChannelFilePath(f), channels));  // and one record short

  auto opened = test::StartedWorkspace(false);
  test::ScriptedPrompts prompts;
  ASSERT_TRUE(ReadDataFile(*opened, prompts, f));
  ASSERT_TRUE(test::SaveWorkspaceAs(*opened, again, ""));
  auto loaded = test::StartedWorkspace(false);
  ASSERT_FALSE(LoadPlan(WritePlan(PlanOf(*opened)), *loaded, {}));
  ASSERT_TRUE(test::SaveWorkspaceAs(*loaded, g, ""));
  EXPECT_EQ(Files(g, false), Files(again, false));
}

}  // namespace
}  // namespace kvx
