/*
 * Builds one isolated program run. A temporary folder gets the build's language and Init folders
 * plus the shipped setup file, the feature flags and an optional factory marker, then Startup runs
 * on the workspace with the scripted prompts and fixed ports. The main window is made only when
 * first asked for, so a test can change ws first. OnDialog calls main(), so it creates the window
 * too.
 */
#include "support/UiWorld.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <filesystem>

#include "core/app/FactoryMode.h"
#include "core/app/ProgramFolder.h"
#include "core/app/SetupFile.h"
#include "core/app/Startup.h"

namespace kvx::test {

namespace fs = std::filesystem;

UiWorld::UiWorld(WorldOptions options) {
  const fs::path root = dir.path().toStdString();
  const fs::path bin = KVX50_BIN_DIR;
  // A folder missing from the build is made empty, so the program still finds both.
  for (const char* sub : {"language", "Init"}) {
    if (fs::exists(bin / sub))
      fs::copy(bin / sub, root / sub, fs::copy_options::recursive);
    else
      fs::create_directories(root / sub);
  }
  // The setup file as shipped, not as a program run from the build folder last left it.
  fs::copy_file(fs::path(KVX50_SOURCE_DIR) / "data/language/mysetup.ini",
                root / "language/mysetup.ini", fs::copy_options::overwrite_existing);
  if (options.factoryMode) {
    QFile marker(QString::fromStdString(FactoryMarkerPath(root.string())));
    marker.open(QIODevice::WriteOnly);
    marker.write(kFactoryMarker.data(), static_cast<qint64>(kFactoryMarker.size()));
  }
  {
    AppState flagsApp;
    flagsApp.ProgramFolder = root.string();
    flagsApp.Features = options.features;
    SaveFeatureFlags(flagsApp);
  }
  // Window positions stored through QSettings go into this run's folder, not the user's.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath("settings"));

  StartupOptions so;
  so.programFolder = root.string();
  Environment env;
  env.vars["LANG"] = options.language == 2 ? "zh_CN.UTF-8" : "en_US.UTF-8";
  so.localeEnv = &env;
  so.folder.env = env;
  Startup(ws, so, prompts, ports);
  if (options.language == 2) SetLanguage(ws.app, ws.lang, 2);
  if (options.defaultChannelsOnly) {
    NewDefaultChannels(ws.channels, ws.app);
    CopyWorkingToSaved(ws);
  }
  // Prompts shown during start-up are forgotten, so a test sees only the ones its own steps cause.
  prompts.shown.clear();
}

UiWorld::~UiWorld() {
  // The window goes first, before the workspace, prompts and folder it was built on.
  main_.reset();
}

std::string UiWorld::folder() const {
  return dir.path().toStdString();
}

frmMain& UiWorld::main() {
  if (!main_) main_ = std::make_unique<frmMain>(ws, prompts, ports);
  return *main_;
}

void UiWorld::OnDialog(std::function<void(QDialog&)> script) {
  main().dialogRunner = [script](QDialog& d) {
    // Shown and active, as a modal dialog is for a user (where the window manager activates
    // it), so that keys and focus behave as they do there.
    d.show();
    d.activateWindow();
    QApplication::setActiveWindow(&d);
    if (!QTest::qWaitForWindowActive(&d, 30000)) qWarning("the dialog did not become active");
    script(d);
    d.hide();
    return d.result();
  };
}

ChannelRecord MakeChannel(int number, const char* rxFreqText, int shift, const char* offsetText) {
  ChannelRecord c = EmptyChannel(number);
  c.InUse = 1;
  c.RxFreq = rxFreqText;
  c.Offset = offsetText;
  c.Shift = static_cast<int16_t>(shift);
  return c;
}

}  // namespace kvx::test
