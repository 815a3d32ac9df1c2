// Time from start to the main window shown with the default data, and the time of a full
// redraw of the channel list (every channel in use). Prints figures; asserts nothing.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "core/app/ProgramFolder.h"
#include "core/app/Startup.h"
#include "core/files/Workspace.h"
#include "core/util/Prompts.h"
#include "ui/common/QtPrompts.h"
#include "ui/main/frmMain.h"

namespace {

// Lists no serial ports, so the start-up and the main window run with no radio to find.
class NoPorts : public kvx::PortEnumerator {
 public:
  std::vector<kvx::PortInfo> List() override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  namespace fs = std::filesystem;
  // Taken before QApplication is built, so the figure includes Qt's own start-up.
  const auto t0 = std::chrono::steady_clock::now();
  QApplication app(argc, argv);
  // Temporary program folder: the language and Init folders are copied from the build's bin folder
  // where they exist, and QTemporaryDir removes all of it when main returns.
  QTemporaryDir dir;
  const fs::path root = dir.path().toStdString();
  for (const char* sub : {"language", "Init"})
    if (fs::exists(fs::path(KVX50_BIN_DIR) / sub))
      fs::copy(fs::path(KVX50_BIN_DIR) / sub, root / sub, fs::copy_options::recursive);
  // Settings go into the temporary folder, so the run reads none of the user's settings and
  // changes none.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath("settings"));

  kvx::Workspace ws;
  kvx::QtPrompts prompts(ws.lang, nullptr);
  NoPorts ports;
  kvx::StartupOptions options;
  options.programFolder = root.string();
  // Startup fills the workspace first; the window is then built from those data, and the prompts
  // get the window as their parent only once it exists.
  kvx::Startup(ws, options, prompts, ports);
  kvx::frmMain window(ws, prompts, ports);
  prompts.SetParent(&window);
  window.show();
  QElapsedTimer wait;
  wait.start();
  // Events are handled in slices of at most 10 ms until the window is exposed, for at most 5 s; on
  // time-out the figure is still printed, with exposed "no".
  while (!(window.windowHandle() && window.windowHandle()->isExposed()) && wait.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  const bool exposed = window.windowHandle() && window.windowHandle()->isExposed();
  // One more pass handles what showing queued, such as the first paint, before the clock stops.
  QCoreApplication::processEvents();
  const auto t1 = std::chrono::steady_clock::now();
  std::printf("start to main window shown: %.1f ms (exposed: %s)\n",
              std::chrono::duration<double, std::milli>(t1 - t0).count(), exposed ? "yes" : "no");

  // Every channel number in use, then full redraws, each painted.
  ws.channels.ChannelCount = 0;
  // Every slot from 1 to kChannelSlots is filled and marked in use, so the list shows each channel
  // number.
  for (int n = 1; n <= kvx::kChannelSlots; ++n) {
    kvx::ChannelRecord c = kvx::EmptyChannel(n);
    c.InUse = 1;
    c.RxFreq = "014500000";
    c.Offset = "000060000";
    c.Shift = static_cast<int16_t>(n % 3);
    c.ToneAType = static_cast<int16_t>(n % 3);
    c.ToneBType = static_cast<int16_t>((n + 1) % 3);
    c.Signalling = static_cast<int16_t>(n % 4);
    c.Name = "CH";
    ws.channels.AppendChannel(c);
  }
  constexpr int kRounds = 200;
  QElapsedTimer timer;
  timer.start();
  // Each round changes every channel (two names by turns), so that every cell is new.
  auto changeAll = [&ws](int round) {
    // Walks every slot rather than Used(), but renames only those in use.
    for (kvx::ChannelRecord& c : ws.channels.Slots)
      if (c.InUse) c.Name = round % 2 ? "CX" : "CH";
  };
  for (int i = 0; i < kRounds; ++i) {
    changeAll(i);
    window.ShowListByData();
    // repaint() paints at once instead of queuing, so the painting falls inside the timed loop.
    window.grid()->viewport()->repaint();
  }
  // Nanoseconds over 1e6 give milliseconds, divided by the rounds for the cost of one redraw.
  const double perRedraw = static_cast<double>(timer.nsecsElapsed()) / 1e6 / kRounds;
  std::printf("full grid redraw (204 channels, grid painted): %.3f ms per redraw (%d rounds)\n",
              perRedraw, kRounds);
  timer.restart();
  // The same painting with no change to the data; set against the first figure, it shows what the
  // data refresh costs.
  for (int i = 0; i < kRounds; ++i) window.grid()->viewport()->repaint();
  std::printf("grid painting alone (no redraw of the data): %.3f ms per paint\n",
              static_cast<double>(timer.nsecsElapsed()) / 1e6 / kRounds);
  timer.restart();
  // Refresh only, with no forced paint, so this figure is the model's share alone.
  for (int i = 0; i < kRounds; ++i) {
    changeAll(i);
    window.ShowListByData();
  }
  std::printf("full grid redraw (model only): %.3f ms per redraw\n",
              static_cast<double>(timer.nsecsElapsed()) / 1e6 / kRounds);
  return 0;
}
