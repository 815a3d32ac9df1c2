#include "core/app/Startup.h"

#include "core/app/BandTable.h"
#include "core/app/FactoryMode.h"
#include "core/app/SetupFile.h"
#include "core/files/FileMessages.h"
#include "core/files/Workspace.h"
#include "core/lang/IniFile.h"
#include "core/lang/LanguageTable.h"
#include "core/util/SafeFile.h"
#include "core/util/Text.h"

namespace kvx {

namespace {

bool SetupBool(std::string_view value) {
  std::string v = Trim(value);
  if (EqualsNoCase(v, "true")) return true;
  auto n = ParseInteger(v);
  return n && *n != 0;
}

// The files of the program folder that start-up reads: one that is there but cannot be used
// is told, and then read as missing.
void ReportOddFiles(const Workspace& ws, Prompts& prompts) {
  const std::string folder = ws.app.ProgramFolder;
  struct Read {
    std::string path;
    uint64_t limit;
    Oversize oversize;
  };
  // As their readers take them: the text files whole up to the limit, the two record files
  // by their first bytes only.
  const Read reads[] = {{SetupFilePath(folder), kTextFileLimit, Oversize::Refuse},
                        {ws.lang.FilePath(), kTextFileLimit, Oversize::Refuse},
                        {FeatureFlagFilePath(folder), 8, Oversize::ReadPrefix},
                        {FactoryMarkerPath(folder), 128, Oversize::ReadPrefix}};
  for (const Read& r : reads) {
    const FileRead file = ReadRegularFile(r.path, r.limit, r.oversize);
    if (file.ok() || file.status.fault == FileFault::Missing) continue;
    prompts.Message(FileErrorText(ws.lang, file.status), Icon::Warning, Buttons::Ok);
  }
}

}  // namespace

StartupResult Startup(Workspace& ws, const StartupOptions& options, Prompts& prompts,
                      PortEnumerator& ports) {
  StartupResult result;
  AppState& app = ws.app;

  // The program folder comes first: every later step reads or writes in it.
  if (!options.programFolder.empty()) {
    result.folder.ok = true;
    result.folder.folder = options.programFolder;
    result.folder.source = ProgramFolderSource::HomeOption;
  } else {
    result.folder = ResolveProgramFolder(options.folder);
  }
  if (!result.folder.ok) {
    result.error = result.folder.error;
    return result;
  }
  app.ProgramFolder = result.folder.folder;
  ws.lang.SetProgramFolder(app.ProgramFolder);

  // 1. Automatic-test options, initialisation flag.
  ws.autoTest = AutoTestState{};
  app.InitInProgress = false;

  // 2. Factory mode.
  app.FactoryMode = DecideFactoryMode(app.ProgramFolder);

  // 3. Decimal separator: nothing to change here, numbers never use the locale.
  SaveDecimalSeparator(app);

  // 4. Language.
  const Environment& localeEnv = options.localeEnv ? *options.localeEnv : options.folder.env;
  SetLanguage(app, ws.lang, ChooseLanguageIndex(SystemDefaultLcid(localeEnv), app.FactoryMode));

  // 5. Default type and band.
  app.CurrentEditChannel = 0;
  app.ProgramPassWord.clear();
  app.RadioType = "KP-510";
  app.RadioVersion = "V100";
  app.BandText = BandTextOfCode(3);
  app.BandCode = 3;
  ParseBandLimits(app);

  // 6. The link starts idle with its own defaults. 7. No version check on this platform.
  app.IsWindowsNt60 = false;

  // 8. The setup keys ("Skin" is read and not used). A missing or non-numeric value is 0.
  app.IsFirstRun = SetupBool(ReadSetupValue(app, "IsFirstRun"));
  (void)ReadSetupValue(app, "Skin");
  app.ComPort = PortOfSetupValue(ReadSetupValue(app, "comPort"));
  app.Handshaking = SetupNumber(ReadSetupValue(app, "Handshaking"));
  app.StopBit = SetupNumber(ReadSetupValue(app, "StopBit"));
  app.FactoryFres = SetupNumber(ReadSetupValue(app, "FactoryFres"));

  // 9. Port check: another port may be used for this run (the window says so and keeps offering
  // the stored one); the stored one is not rewritten.
  app.PortReplacedAtStart.clear();
  if (!app.IsWindowsNt60) {
    const std::string stored = app.ComPort;
    app.ComPort = CheckStoredPort(stored, ports.List(), options.deviceExists);
    if (!stored.empty() && app.ComPort != stored) app.PortReplacedAtStart = stored;
  }

  // 10. Write-back of the first run only, and only by a run that may change settings.
  if (app.IsFirstRun && options.writeSettings) WriteSetupValue(app, "IsFirstRun", "0");

  // 11. Grid cell.
  app.CurrentGridRow = 0;
  app.CurrentGridCol = 0;

  // 12. Working data as New makes them, without questions.
  ResetWorkingData(ws);

  // 13. Radio information.
  ResetRadioInfo(ws.radioInfo);

  // 14. The built-in texts are compiled in and follow ws.lang's language.

  // 15. Feature flags; a missing file reads as zeros and is created at once.
  result.featureFlagsRead = ReadFeatureFlags(app, app.Features);
  if (!result.featureFlagsRead && options.writeSettings &&
      ReadRegularFile(FeatureFlagFilePath(app.ProgramFolder), 0).status.fault == FileFault::Missing)
    SaveFeatureFlags(app);
  app.ProgramPassWord = ReadSetupValue(app, "ProgramPassWord");

  ReportOddFiles(ws, prompts);
  result.ok = true;
  return result;
}

}  // namespace kvx
