// kvx50: the programming software's window.  kvx50 [--home DIR] [FILE.dat]
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/app/ProgramFolder.h"
#include "core/app/Startup.h"
#include "core/files/Workspace.h"
#include "platform/SystemPorts.h"
#include "ui/common/QtPrompts.h"
#include "ui/common/QtTranslations.h"
#include "ui/common/UiText.h"
#include "ui/main/Splash.h"
#include "ui/main/frmMain.h"

#ifdef KVX50_HAVE_PRINT
namespace kvx {
// The print library's entry: sets frmMain::printCommand.
void InstallPrintCommand(frmMain& main);
}  // namespace kvx
#endif

namespace {

// Printed to stdout for -h or --help, and to stderr after an unknown option.
const char kUsage[] =
    "kvx50 - programming software for KV_X50_WQN7 radios\n"
    "\n"
    "Usage: kvx50 [--home DIR] [FILE.dat]\n"
    "\n"
    "Reads a radio's memory over a programming cable, edits its channels and settings,\n"
    "writes them back and keeps them in data files (.dat with its channel file .fre).\n"
    "\n"
    "Options:\n"
    "  FILE.dat     open this data file at start\n"
    "  --home DIR   keep the program folder in DIR: language files, mysetup.ini, Setting.ini,\n"
    "               Init/ and TestData.ini (factory mode). Without it: $KVX50_HOME, the\n"
    "               program's own folder when it holds language/, else\n"
    "               $XDG_DATA_HOME/kvx50 (~/.local/share/kvx50), filled at first start\n"
    "  -h, --help   show this text\n"
    "  --version    show the version\n"
    "\n"
    "The serial port is kept in language/mysetup.ini, the window position in\n"
    "$XDG_CONFIG_HOME/kvx50/KV_X50_WQN7.ini (~/.config/kvx50/KV_X50_WQN7.ini). The language\n"
    "is not kept: each start chooses English (Chinese in factory mode under a zh_CN locale),\n"
    "and Settings > Language switches it until the program ends.\n"
    "For scripted read, write and backup see kvx50-cli(1); to try it without a radio,\n"
    "kvx50-radiosim(1).\n";

}  // namespace

int main(int argc, char** argv) {
  // Its result becomes options.folder.home for Startup below.
  const std::string home = kvx::TakeHomeOption(argc, argv);
  // Answered before any display is opened, so that they work on a console too.
  for (int i = 1; i < argc; ++i) {
    // Arguments are checked left to right and the first match wins; for example, "kvx50 --version
    // -h" prints only the version.
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("kvx50 %s\n", KVX50_VERSION);
      return 0;
    }
  }
  // Created only after the help and version answers, so those need no display.
  QApplication app(argc, argv);
  QApplication::setApplicationName("kvx50");
  QApplication::setOrganizationName("kvx50");
  // The desktop entry (installed as kvx50.desktop) gives the window its icon.
  QApplication::setDesktopFileName("kvx50");

  std::string file;
  const QStringList args = QApplication::arguments();
  // Index 0 is the program name.
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    // Qt has taken its own options (-style, -platform, ...) out already.
    if (a.startsWith('-')) {
      // Exit code 2 marks a bad command line; a failed startup returns 1.
      std::fprintf(stderr, "kvx50: unknown option %s\n%s", qPrintable(a), kUsage);
      return 2;
    }
    // Only the first file argument is kept; further plain arguments are ignored.
    if (file.empty()) file = a.toStdString();
  }
  kvx::ShowStartupPicture();

  kvx::Workspace ws;
  // The prompts start without a parent window and get the main window through SetParent once it
  // exists.
  kvx::QtPrompts prompts(ws.lang, nullptr);
  kvx::SystemPorts ports;
  kvx::StartupOptions options;
  options.folder.home = home;
  options.folder.env = kvx::Environment::FromProcess();
  const kvx::StartupResult started = kvx::Startup(ws, options, prompts, ports);
  // A failed startup shows its error in a box and exits before any main window is built.
  if (!started.ok) {
    QMessageBox::critical(nullptr, kvx::Q(kvx::kProductName), kvx::Q(started.error));
    return 1;
  }
  // The Qt translations follow the language index that Startup set.
  kvx::UseQtTranslations(ws.app.LanguageIndex);

  kvx::frmMain window(ws, prompts, ports);
  prompts.SetParent(&window);
#ifdef KVX50_HAVE_PRINT
  kvx::InstallPrintCommand(window);
#endif
  window.show();
  // The file given on the command line is opened only after the window is shown.
  if (!file.empty()) window.OpenDataFile(file);
  return QApplication::exec();
}
