#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>

#include "core/app/BandTable.h"
#include "core/app/FactoryMode.h"
#include "core/app/SetupFile.h"
#include "core/app/Startup.h"
#include "core/files/Workspace.h"
#include "core/lang/LanguageTable.h"
#include "core/util/SafeFile.h"
#include "core/util/Text.h"
#include "support/ScriptedPrompts.h"
#include "test_app_tempdir.h"

using namespace kvx;
using kvx::test::TempFolder;

namespace {

class ListedPorts : public PortEnumerator {
 public:
  explicit ListedPorts(std::vector<PortInfo> ports) : ports_(std::move(ports)) {}
  std::vector<PortInfo> List() override { return ports_; }

 private:
  std::vector<PortInfo> ports_;
};

// A program folder holding the shipped language files and the given setup file.
void MakeProgramFolder(const TempFolder& dir, const std::string& setup) {
  const std::string lang = std::string(KVX50_SOURCE_DIR) + "/data/language/";
  for (const char* f : {"english.ini", "chinese.ini"})
    dir.Write(std::string("language/") + f, ReadFileText(lang + f).value());
  dir.Write("language/mysetup.ini", setup);
}

struct Run {
  Workspace ws;
  StartupResult result;
  test::ScriptedPrompts prompts;
};

std::unique_ptr<Run> Start(const TempFolder& dir, std::vector<PortInfo> ports,
                           const std::string& lang = "en_US.UTF-8", bool writeSettings = true) {
  auto run = std::make_unique<Run>();
  ListedPorts enumerator(std::move(ports));
  StartupOptions options;
  options.programFolder = dir.Path();
  options.writeSettings = writeSettings;
  Environment env;
  env.vars = {{"LANG", lang}};
  options.localeEnv = &env;
  options.deviceExists = [](const std::string&) { return false; };
  run->result = Startup(run->ws, options, run->prompts, enumerator);
  return run;
}

}  // namespace

TEST(Startup, FirstAndSecondStart) {
  TempFolder dir;
  MakeProgramFolder(dir,
                    "[language]\r\nIsFirstRun=1\r\nSkin=blue\r\ncomPort=3\r\nHandshaking=1\r\n"
                    "StopBit=2\r\nFactoryFres=x\r\nProgramPassWord= 1234 \r\n");
  auto run = Start(dir, {{"ttyUSB0", "USB"}, {"ttyS0", ""}});
  ASSERT_TRUE(run->result.ok) << run->result.error;
  const AppState& app = run->ws.app;
  EXPECT_EQ(app.ProgramFolder, dir.Path());
  EXPECT_FALSE(app.FactoryMode);
  EXPECT_EQ(app.LanguageIndex, 1);
  EXPECT_EQ(run->ws.lang.FilePath(), dir / "language/english.ini");
  EXPECT_EQ(run->ws.lang.GetLangText(101), "OK");
  EXPECT_EQ(app.SavedDecimalSeparator, '.');
  EXPECT_FALSE(app.IsWindowsNt60);

  // Defaults of type and band.
  EXPECT_EQ(app.RadioType, "KP-510");
  EXPECT_EQ(app.RadioVersion, "V100");
  EXPECT_EQ(app.BandCode, 3);
  EXPECT_EQ(app.BandText, "Rx(136 - 174.00000 MHz) Tx(136 - 174.00000 MHz)");
  EXPECT_DOUBLE_EQ(app.RxLow, 136);
  EXPECT_DOUBLE_EQ(app.TxHigh, 174);

  // Setup keys; the old port number 3 (ttyS2) is not listed, so the first port is used for
  // this run, while the stored one stays for when that device is there again.
  EXPECT_TRUE(app.IsFirstRun);
  EXPECT_EQ(app.Handshaking, 1);
  EXPECT_EQ(app.StopBit, 2);
  EXPECT_EQ(app.FactoryFres, 0);
  EXPECT_EQ(app.ComPort, "ttyUSB0");
  EXPECT_EQ(app.PortReplacedAtStart, "ttyS2");  // the window says so and keeps offering it
  EXPECT_EQ(app.ProgramPassWord, "1234");
  EXPECT_EQ(dir.Read("language/mysetup.ini"),
            "[language]\r\nIsFirstRun=0\r\nSkin=blue\r\ncomPort=3\r\nHandshaking=1\r\n"
            "StopBit=2\r\nFactoryFres=x\r\nProgramPassWord= 1234 \r\n");

  // A missing Setting.ini reads as zeros and is written as 8 bytes.
  EXPECT_FALSE(run->result.featureFlagsRead);
  EXPECT_EQ(app.Features, FeatureFlags{});
  EXPECT_EQ(dir.Read("Setting.ini"), std::string(8, '\0'));

  // The working data are those of New, and nothing was shown.
  EXPECT_EQ(run->ws.CurrentFileName, "new.dat");
  EXPECT_TRUE(run->ws.Untitled);
  EXPECT_FALSE(IsModified(run->ws));
  EXPECT_TRUE(run->prompts.shown.empty());

  // The second start reads IsFirstRun as false and finds the stored port listed now.
  dir.Write("Setting.ini", std::string("\x01\x00\x00\x00\x02\x00\x00\x00", 8));
  auto second = Start(dir, {{"ttyS0", ""}, {"ttyS2", ""}});
  ASSERT_TRUE(second->result.ok);
  EXPECT_FALSE(second->ws.app.IsFirstRun);
  EXPECT_EQ(second->ws.app.ComPort, "ttyS2");
  EXPECT_EQ(second->ws.app.PortReplacedAtStart, "");
  EXPECT_TRUE(second->result.featureFlagsRead);
  EXPECT_EQ(second->ws.app.Features, (FeatureFlags{1, 0, 2, 0}));
  EXPECT_EQ(ReadSetupValue(second->ws.app, "IsFirstRun"), "0");
}

TEST(Startup, LanguageFollowsLocaleOnlyInFactoryMode) {
  struct Case {
    bool factory;
    std::string lang;
    int index;
  } cases[] = {{true, "zh_CN.UTF-8", 2},
               {false, "zh_CN.UTF-8", 1},
               {true, "de_DE.UTF-8", 1},
               {false, "en_US.UTF-8", 1}};
  for (const auto& c : cases) {
    TempFolder dir;
    MakeProgramFolder(dir, "[language]\n");
    if (c.factory) dir.Write("TestData.ini", std::string(kFactoryMarker));
    auto run = Start(dir, {}, c.lang);
    ASSERT_TRUE(run->result.ok);
    EXPECT_EQ(run->ws.app.FactoryMode, c.factory);
    EXPECT_EQ(run->ws.app.LanguageIndex, c.index) << c.lang << " " << c.factory;
    EXPECT_EQ(run->ws.lang.LanguageIndex(), c.index);
    EXPECT_EQ(run->ws.lang.BuiltIn().FileError, c.index == 2 ? "文件错误。" : "file error.");
    // No port listed and none stored: none, and nothing written.
    EXPECT_EQ(run->ws.app.ComPort, "");
    EXPECT_EQ(dir.Read("language/mysetup.ini"), "[language]\n");
  }
}

TEST(Startup, EmptyProgramFolderAndUnusableFolder) {
  TempFolder dir;  // no language/, no setup file
  auto run = Start(dir, {{"ttyACM0", ""}});
  ASSERT_TRUE(run->result.ok);
  EXPECT_FALSE(run->ws.app.IsFirstRun);
  EXPECT_EQ(run->ws.app.ComPort, "ttyACM0");
  EXPECT_EQ(run->ws.lang.GetLangText(101), "");  // no file: empty texts, no message
  EXPECT_TRUE(run->prompts.shown.empty());

  Workspace ws;
  test::ScriptedPrompts prompts;
  ListedPorts none({});
  StartupOptions options;
  options.folder.home = dir / "Setting.ini/below-a-file";
  auto result = Startup(ws, options, prompts, none);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.empty());
}

// What a command-line verb starts with: nothing in the program folder changes (not even a
// stored port that is unplugged now, or a missing Setting.ini), whatever the first-run key says.
TEST(Startup, ARunThatChangesNoSettingsWritesNothing) {
  namespace fs = std::filesystem;
  TempFolder dir;
  const std::string setup = "[language]\nIsFirstRun=1\ncomPort=/dev/ttyUSB7\n";
  MakeProgramFolder(dir, setup);
  const auto before = fs::last_write_time(dir / "language/mysetup.ini");
  auto run = Start(dir, {{"ttyS0", ""}}, "en_US.UTF-8", false);
  ASSERT_TRUE(run->result.ok);
  EXPECT_EQ(run->ws.app.ComPort, "ttyS0");  // this run's port
  EXPECT_EQ(dir.Read("language/mysetup.ini"), setup);
  EXPECT_EQ(fs::last_write_time(dir / "language/mysetup.ini"), before);
  EXPECT_FALSE(fs::exists(dir / "Setting.ini"));
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir.Path()))
    names.push_back(e.path().lexically_relative(dir.Path()).string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"language", "language/chinese.ini",
                                             "language/english.ini", "language/mysetup.ini"}));
}

// Setup, language, feature-flag and factory-marker files that are FIFOs, devices or too large
// neither hang the start nor run it out of memory: each is told and read as missing.
TEST(Startup, OddSettingFilesAreToldAndReadAsMissing) {
  namespace fs = std::filesystem;
  TempFolder dir;
  MakeProgramFolder(dir, "[language]\n");
  fs::remove(dir / "language/mysetup.ini");
  ASSERT_EQ(::mkfifo((dir / "language/mysetup.ini").c_str(), 0644), 0);
  fs::remove(dir / "language/english.ini");
  fs::create_symlink("/dev/zero", dir / "language/english.ini");
  fs::create_symlink("/dev/zero", dir / "Setting.ini");
  ASSERT_EQ(::mkfifo((dir / "TestData.ini").c_str(), 0644), 0);
  auto run = Start(dir, {}, "en_US.UTF-8", false);
  ASSERT_TRUE(run->result.ok);
  EXPECT_FALSE(run->ws.app.FactoryMode);
  EXPECT_EQ(run->ws.app.Features, FeatureFlags{});
  EXPECT_EQ(run->ws.lang.GetLangText(101), "");
  ASSERT_EQ(run->prompts.shown.size(), 4u);
  EXPECT_TRUE(run->prompts.Saw("mysetup.ini: is not a regular file (a FIFO)"));
  EXPECT_TRUE(run->prompts.Saw("english.ini: is not a regular file (a device)"));
  EXPECT_TRUE(run->prompts.Saw("Setting.ini: is not a regular file (a device)"));
  EXPECT_TRUE(run->prompts.Saw("TestData.ini: is not a regular file (a FIFO)"));

  // A language file past the limit: refused by its size, not read.
  fs::remove(dir / "language/english.ini");
  {
    std::ofstream(dir / "language/english.ini");
    fs::resize_file(dir / "language/english.ini", kTextFileLimit + 1);
  }
  auto big = Start(dir, {}, "en_US.UTF-8", false);
  EXPECT_TRUE(big->prompts.Saw("english.ini: is too large: 16777217 bytes, at most 16777216"));
  EXPECT_EQ(big->ws.lang.GetLangText(101), "");
}

TEST(Startup, NumbersIgnoreACommaLocale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
      << "locale de_DE.UTF-8 is not installed (make deps generates it)";
  // The C library itself now writes and reads a comma.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", 1.5);
  EXPECT_STREQ(buf, "1,5");

  EXPECT_EQ(FormatFixed(145.00625, 5), "145.00625");
  EXPECT_DOUBLE_EQ(LeadingNumber("145.99750 MHz"), 145.9975);
  const BandLimits l = ParseBandLimits(BandTextOfCode(2));
  EXPECT_DOUBLE_EQ(l.TxHigh, 145.9975);

  TempFolder dir;
  MakeProgramFolder(dir, "[language]\nIsFirstRun=0\n");
  auto run = Start(dir, {}, "de_DE.UTF-8");
  EXPECT_DOUBLE_EQ(run->ws.app.RxHigh, 174);
  EXPECT_EQ(run->ws.lang.GetLangText(1780), "\xC2\xA0ms");
  std::setlocale(LC_ALL, saved.c_str());
}
