// kvx50-monkey: seeded random key, mouse, wheel, paste, drop and input-method events into every
// window of the application, for a given time.
//
//   kvx50-monkey [--seconds N] [--seed S] [--session K] [--events N] [--hang-seconds H]
//                [--no-radio] [--verbose]
//   (or MONKEY_SECONDS, MONKEY_SEED, MONKEY_SESSION, MONKEY_EVENTS, MONKEY_HANG_SECONDS)
//
// Each run is a row of sessions: a program folder of its own (factory mode on, every feature
// flag set, a simulated radio on the port), a language drawn at random, the main window, and
// then one event per tick into whatever window is on top: the main window, a dialog, a message
// box, an open menu or list. A main-window command now and then opens the windows the menus
// open; Escape (and at last reject) takes a dialog down when it has had its share. A session's
// events come from its own generator, seeded from the run's seed and the session's number, so
// `--seed S --session K` replays it.
//
// Findings: a crash (signal), a hang (no tick for --hang-seconds while the window is up) and a
// Qt warning. Each is printed as "monkey: FINDING ..." with the seed and session; the run ends
// with the figures and exit status 1 when anything was found.
//
// Nothing outside the run's temporary folder is touched: the file questions answer with names
// inside it, Qt's own file and print dialogs are closed as they appear, and URLs (the backups
// folder) are not opened.
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/app/FactoryMode.h"
#include "core/app/ProgramFolder.h"
#include "core/app/SetupFile.h"
#include "core/app/Startup.h"
#include "core/files/Workspace.h"
#include "core/util/Text.h"
#include "ui/common/QtPrompts.h"
#include "ui/main/frmMain.h"

namespace kvx {
void InstallPrintCommand(frmMain& main);
}  // namespace kvx

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ---- options --------------------------------------------------------------------------------

struct Options {
  double seconds = 60;
  uint64_t seed = 0;
  std::optional<long> session;  // replay only this session
  long events = -1;             // stop after this many events (-1: the time decides)
  double hangSeconds = 5;
  bool radio = true;
  bool verbose = false;
};

std::optional<double> EnvNumber(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  char* end = nullptr;
  const double d = std::strtod(v, &end);
  if (end == v) return std::nullopt;
  return d;
}

bool ParseOptions(int argc, char** argv, Options& o) {
  o.seed = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
          .count() %
      1000000007ULL);
  if (auto v = EnvNumber("MONKEY_SECONDS")) o.seconds = *v;
  if (const char* s = std::getenv("MONKEY_SEED"); s && *s) o.seed = std::strtoull(s, nullptr, 10);
  if (auto v = EnvNumber("MONKEY_SESSION")) o.session = static_cast<long>(*v);
  if (auto v = EnvNumber("MONKEY_EVENTS")) o.events = static_cast<long>(*v);
  if (auto v = EnvNumber("MONKEY_HANG_SECONDS")) o.hangSeconds = *v;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--seconds" && (v = value())) {
      o.seconds = std::strtod(v, nullptr);
    } else if (a == "--seed" && (v = value())) {
      o.seed = std::strtoull(v, nullptr, 10);
    } else if (a == "--session" && (v = value())) {
      o.session = std::strtol(v, nullptr, 10);
    } else if (a == "--events" && (v = value())) {
      o.events = std::strtol(v, nullptr, 10);
    } else if (a == "--hang-seconds" && (v = value())) {
      o.hangSeconds = std::strtod(v, nullptr);
    } else if (a == "--no-radio") {
      o.radio = false;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else {
      std::fprintf(stderr, "kvx50-monkey: unknown or incomplete option %s\n", a.c_str());
      return false;
    }
  }
  return true;
}

// ---- findings -------------------------------------------------------------------------------

struct Run {
  Options options;
  long session = 0;
  long sessionEvents = 0;
  long events = 0;
  long findings = 0;
  long windowsOpened = 0;
  std::set<std::string> windows;               // the kinds of window that got events
  std::set<std::string> windowsByLanguage[3];  // the same, by language (1 English, 2 Chinese)
  std::map<std::string, long> kinds;
  std::set<std::string> warningsSeen;
  // The last actions, for a finding's report.
  std::mutex recentMutex;
  std::vector<std::string> recent;
  std::atomic<long long> lastTickNs{0};
  std::atomic<bool> watching{false};
  pthread_t mainThread{};
  char where[160] = "";
};

Run* gRun = nullptr;

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

void UpdateWhere() {
  std::snprintf(gRun->where, sizeof gRun->where, "seed=%llu session=%ld event=%ld",
                static_cast<unsigned long long>(gRun->options.seed), gRun->session,
                gRun->sessionEvents);
}

void Remember(const std::string& what) {
  std::lock_guard<std::mutex> lock(gRun->recentMutex);
  gRun->recent.push_back(what);
  if (gRun->recent.size() > 12) gRun->recent.erase(gRun->recent.begin());
}

void PrintRecent() {
  std::lock_guard<std::mutex> lock(gRun->recentMutex);
  for (const std::string& r : gRun->recent) std::printf("monkey:   after: %s\n", r.c_str());
}

void Finding(const std::string& kind, const std::string& detail) {
  ++gRun->findings;
  std::printf("monkey: FINDING %s %s (replay: --seed %llu --session %ld): %s\n", kind.c_str(),
              gRun->where, static_cast<unsigned long long>(gRun->options.seed), gRun->session,
              detail.c_str());
  PrintRecent();
  std::fflush(stdout);
}

void OnCrash(int sig) {
  char line[256];
  const int n = std::snprintf(line, sizeof line,
                              "monkey: FINDING crash %s (replay: --seed %llu --session %ld): "
                              "signal %d\n",
                              gRun ? gRun->where : "",
                              gRun ? static_cast<unsigned long long>(gRun->options.seed) : 0ULL,
                              gRun ? gRun->session : 0L, sig);
  if (n > 0) {
    [[maybe_unused]] ssize_t w = ::write(1, line, static_cast<size_t>(n));
  }
  void* frames[64];
  const int count = backtrace(frames, 64);
  backtrace_symbols_fd(frames, count, 1);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// The main thread's stack, printed from the main thread itself when the watchdog asks.
void OnStackRequest(int) {
  const char head[] = "monkey:   main thread stack:\n";
  [[maybe_unused]] ssize_t w = ::write(1, head, sizeof head - 1);
  void* frames[64];
  const int count = backtrace(frames, 64);
  backtrace_symbols_fd(frames, count, 1);
}

void Watchdog() {
  while (true) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    if (!gRun->watching.load()) continue;
    const double idle = static_cast<double>(NowNs() - gRun->lastTickNs.load()) / 1e9;
    if (idle <= gRun->options.hangSeconds) continue;
    char detail[64];
    std::snprintf(detail, sizeof detail, "no event handled for %.1f s", idle);
    Finding("hang", detail);
    pthread_kill(gRun->mainThread, SIGUSR1);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::fflush(stdout);
    ::_exit(3);
  }
}

// Messages from Qt's environment, not from a broken invariant of the program.
bool Benign(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
  if (type == QtDebugMsg || type == QtInfoMsg) return true;
  const QString category = context.category ? QString::fromLatin1(context.category) : QString();
  if (category.startsWith("qt.qpa")) return true;
  static const char* const kEnvironment[] = {
      "propagateSizeHints", "This plugin does not support", "QXcbClipboard", "XKeyboard",
      "Fontconfig", "QFontDatabase", "Cannot find font", "libpng warning", "QStandardPaths",
      "XDG_RUNTIME_DIR", "QPrinter: Cannot", "cups", "Could not find printer", "No printer",
      // Qt's page set-up says this of a PDF printer (no printer installed) on every platform;
      // its Unix dialog handles PDF printers all the same.
      "QPageSetupDialog: Cannot be used on non-native printers"};
  for (const char* e : kEnvironment)
    if (msg.contains(QLatin1String(e), Qt::CaseInsensitive)) return true;
  return false;
}

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
  if (gRun && !Benign(type, context, msg)) {
    // The same warning again is not a new finding.
    if (gRun->warningsSeen.insert(msg.toStdString()).second)
      Finding(type == QtFatalMsg ? "fatal" : "warning", msg.toStdString());
  } else if (gRun && gRun->options.verbose) {
    std::fprintf(stderr, "monkey: (environment) %s\n", qPrintable(msg));
  }
  if (type == QtFatalMsg) ::abort();
}

// ---- the program folder ---------------------------------------------------------------------

struct Folder {
  QTemporaryDir dir;
  std::string root;
  std::vector<std::string> openNames, saveNames, csvNames;

  bool Make() {
    if (!dir.isValid()) return false;
    root = dir.path().toStdString();
    const fs::path bin = KVX50_BIN_DIR;
    for (const char* sub : {"language", "Init"})
      if (fs::exists(bin / sub))
        fs::copy(bin / sub, fs::path(root) / sub, fs::copy_options::recursive);
    {
      QFile marker(QString::fromStdString(kvx::FactoryMarkerPath(root)));
      if (marker.open(QIODevice::WriteOnly))
        marker.write(kvx::kFactoryMarker.data(), static_cast<qint64>(kvx::kFactoryMarker.size()));
    }
    kvx::AppState flags;
    flags.ProgramFolder = root;
    flags.Features = {1, 1, 1, 1};
    kvx::SaveFeatureFlags(flags);

    // Files for the open and save questions: good ones, junk, an empty one, a folder, a name
    // that does not exist, one in a folder that cannot be written.
    const fs::path r(root);
    fs::create_directories(r / "work" / "folder.dat");
    fs::create_directories(r / "work" / "locked");
    std::mt19937 junk(7);
    for (const char* name : {"work/junk.dat", "work/junk.fre", "work/junk.csv"}) {
      std::FILE* f = std::fopen((r / name).c_str(), "wb");
      for (int i = 0; f && i < 9300; ++i) std::fputc(static_cast<int>(junk() & 0xFF), f);
      if (f) std::fclose(f);
    }
    if (std::FILE* f = std::fopen((r / "work/empty.dat").c_str(), "wb")) std::fclose(f);
    if (std::FILE* f = std::fopen((r / "work/channels.csv").c_str(), "wb")) {
      std::fputs("CH,RX,TX,Name\n1,145.00000,145.60000,A\n2,433.01250,433.01250,B\n", f);
      std::fclose(f);
    }
    fs::permissions(r / "work" / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    for (const auto& e : fs::directory_iterator(r / "Init"))
      if (e.path().extension() == ".dat") openNames.push_back(e.path().string());
    for (const char* n : {"work/junk.dat", "work/empty.dat", "work/folder.dat", "work/none.dat",
                          "work/saved1.dat", "work/saved2.dat"})
      openNames.push_back((r / n).string());
    for (const char* n : {"work/saved1.dat", "work/saved2.dat", "work/folder.dat",
                          "work/locked/x.dat", "work/new dir/y.dat"})
      saveNames.push_back((r / n).string());
    for (const char* n : {"work/channels.csv", "work/junk.csv", "work/out.csv", "work/none.csv"})
      csvNames.push_back((r / n).string());
    return true;
  }
  ~Folder() {
    std::error_code ec;
    fs::permissions(fs::path(root) / "work" / "locked", fs::perms::owner_all, ec);
  }
};

// The questions: Qt's message boxes and password dialogs (the monkey plays them too), file
// names drawn from the folder's list.
class MonkeyPrompts : public kvx::QtPrompts {
 public:
  MonkeyPrompts(const kvx::LanguageTable& lang, Folder& folder, std::mt19937_64& rng)
      : QtPrompts(lang, nullptr), folder_(folder), rng_(rng) {}
  std::optional<std::string> OpenFileName(std::string_view, std::string_view filter,
                                          std::string_view) override {
    return Pick(filter);
  }
  std::optional<std::string> SaveFileName(std::string_view, std::string_view filter,
                                          std::string_view) override {
    if (QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size())).contains("csv"))
      return Pick(filter);
    if (rng_() % 5 == 0) return std::nullopt;
    return folder_.saveNames[rng_() % folder_.saveNames.size()];
  }

 private:
  std::optional<std::string> Pick(std::string_view filter) {
    if (rng_() % 5 == 0) return std::nullopt;  // cancelled
    const bool csv =
        QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size())).contains("csv");
    const auto& names = csv ? folder_.csvNames : folder_.openNames;
    return names[rng_() % names.size()];
  }
  Folder& folder_;
  std::mt19937_64& rng_;
};

class MonkeyPorts : public kvx::PortEnumerator {
 public:
  std::vector<kvx::PortInfo> ports;
  std::vector<kvx::PortInfo> List() override { return ports; }
};

// ---- the radio ------------------------------------------------------------------------------

class Radio {
 public:
  bool Start(const std::string& link) {
    const QString bin = QString(KVX50_BIN_DIR) + "/kvx50-radiosim";
    process_.start(bin, {"--link", QString::fromStdString(link), "--features", "0xF0"});
    if (!process_.waitForStarted(5000)) return false;
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(5000)) return false;
    return true;
  }
  ~Radio() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(3000)) process_.kill();
  }

 private:
  QProcess process_;
};

// ---- events ---------------------------------------------------------------------------------

QString Describe(const QWidget* w) {
  if (!w) return "(none)";
  QString s = QString::fromLatin1(w->metaObject()->className());
  if (!w->objectName().isEmpty()) s += "#" + w->objectName();
  return s;
}

// Qt's own file and print dialogs could write or delete files anywhere: they are closed as soon
// as they are shown, and never get an event.
class DialogGuard : public QObject {
 public:
  using QObject::QObject;
  static bool Forbidden(const QWidget* w) {
    for (; w; w = w->parentWidget())
      if (qobject_cast<const QFileDialog*>(w) || qobject_cast<const QPrintDialog*>(w)) return true;
    return false;
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* d = qobject_cast<QDialog*>(watched); d && Forbidden(d))
        QTimer::singleShot(0, d, [d] { d->reject(); });
    }
    return false;
  }
};

class UrlSink : public QObject {
  Q_OBJECT
 public slots:
  void open(const QUrl&) {}
};

class Monkey : public QObject {
 public:
  Monkey(Run& run, uint64_t sessionSeed, kvx::frmMain& main)
      : run_(run), rng_(sessionSeed), main_(main) {
    budget_ = 2000 + static_cast<long>(rng_() % 6000);
  }

  std::mt19937_64& rng() { return rng_; }

  // One event into the window on top; false when the session is over and every window is
  // down again.
  bool Tick() {
    run_.lastTickNs = NowNs();
    const bool over = run_.sessionEvents >= budget_ || !main_.isVisible() || timeUp;
    if (over) return WindDown();
    QWidget* top = Top();
    if (top != lastTop_) {
      lastTop_ = top;
      onTop_ = 0;
      patience_ = 30 + static_cast<long>(rng_() % 300);
      if (top != &main_) ++run_.windowsOpened;
    }
    ++onTop_;
    run_.windows.insert(Describe(top).toStdString());
    // The language now (the language dialog may have switched it).
    const int language = main_.ws().lang.LanguageIndex() == 2 ? 2 : 1;
    run_.windowsByLanguage[language].insert(Describe(top).toStdString());
    if (top != &main_ && onTop_ > patience_) {
      TakeDown(top, onTop_ > patience_ + 20);
      return true;
    }
    ++run_.sessionEvents;
    ++run_.events;
    UpdateWhere();
    const int dice = static_cast<int>(rng_() % 100);
    if (top == &main_ && dice < 6)
      Command();
    else if (dice < 45)
      Key(top);
    else if (dice < 72)
      Click(top);
    else if (dice < 80)
      Wheel(top);
    else if (dice < 90)
      Paste(top);
    else if (dice < 94)
      Drop(top);
    else
      InputMethod(top);
    return true;
  }

  bool timeUp = false;

 private:
  QWidget* Top() const {
    QWidget* t = TopOrNull();
    return t ? t : &main_;
  }
  static QWidget* TopOrNull() {
    if (QWidget* p = QApplication::activePopupWidget()) return p;
    if (QWidget* m = QApplication::activeModalWidget()) return m;
    return nullptr;
  }

  void Note(const QString& what, const QWidget* w) {
    const std::string line = what.toStdString() + " -> " + Describe(w).toStdString();
    ++run_.kinds[what.section(' ', 0, 0).toStdString()];
    Remember(std::to_string(run_.sessionEvents) + ": " + line);
    if (run_.options.verbose) std::printf("monkey: %ld %s\n", run_.sessionEvents, line.c_str());
  }

  std::vector<QWidget*> Candidates(QWidget* top) {
    std::vector<QWidget*> out;
    auto usable = [](QWidget* w) {
      return w->isVisible() && w->isEnabled() && w->width() > 0 && w->height() > 0 &&
             !DialogGuard::Forbidden(w);
    };
    if (usable(top)) out.push_back(top);
    for (QWidget* w : top->findChildren<QWidget*>())
      if (usable(w)) out.push_back(w);
    return out;
  }

  QWidget* AnyWidget(QWidget* top) {
    const auto c = Candidates(top);
    return c.empty() ? nullptr : c[rng_() % c.size()];
  }

  QWidget* KeyTarget(QWidget* top) {
    QWidget* f = QApplication::focusWidget();
    if (f && (f == top || top->isAncestorOf(f)) && !DialogGuard::Forbidden(f)) return f;
    return top;
  }

  QPoint AnyPoint(const QWidget* w) {
    return QPoint(static_cast<int>(rng_() % std::max(1, w->width())),
                  static_cast<int>(rng_() % std::max(1, w->height())));
  }

  Qt::KeyboardModifiers AnyModifiers() {
    const int d = static_cast<int>(rng_() % 100);
    if (d < 65) return Qt::NoModifier;
    if (d < 75) return Qt::ShiftModifier;
    if (d < 87) return Qt::ControlModifier;
    if (d < 95) return Qt::AltModifier;
    return Qt::ControlModifier | Qt::ShiftModifier;
  }

  void Key(QWidget* top) {
    QWidget* w = KeyTarget(top);
    static const Qt::Key kSpecial[] = {
        Qt::Key_Return,    Qt::Key_Enter,  Qt::Key_Escape, Qt::Key_Tab,  Qt::Key_Backtab,
        Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Insert, Qt::Key_Home, Qt::Key_End,
        Qt::Key_Left,      Qt::Key_Right,  Qt::Key_Up,     Qt::Key_Down, Qt::Key_PageUp,
        Qt::Key_PageDown,  Qt::Key_Space,  Qt::Key_F1,     Qt::Key_F2,   Qt::Key_F3,
        Qt::Key_F4,        Qt::Key_F5,     Qt::Key_Menu};
    const Qt::KeyboardModifiers mods = AnyModifiers();
    const int d = static_cast<int>(rng_() % 100);
    if (d < 35) {
      Qt::Key key = kSpecial[rng_() % std::size(kSpecial)];
      // Escape closes what it reaches: rarer than the rest, so that windows get their share.
      if (key == Qt::Key_Escape && rng_() % 3 != 0) key = Qt::Key_Tab;
      Note(QString("key %1 %2").arg(QKeySequence(key).toString()).arg(int(mods)), w);
      QTest::keyClick(w, key, mods);
    } else if (d < 90) {
      static const char kChars[] =
          "0123456789.0123456789.-+*#abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
          "!@$%&()[]{};:'\",<>/?\\|`~_= ";
      const char c = kChars[rng_() % (sizeof kChars - 1)];
      Note(QString("key '%1' %2").arg(QChar(c)).arg(int(mods)), w);
      QTest::keyClick(w, c, mods);
    } else {
      // A character beyond ASCII, as a keyboard layout gives it.
      static const char16_t kWide[] = {u'中', u'信', u'é', u'ß', u'€', u'Ω', u'Ж', u'。'};
      const QString text(QChar(kWide[rng_() % std::size(kWide)]));
      Note("key-wide " + text, w);
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, mods, text);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, mods, text);
      QApplication::sendEvent(w, &press);
      if (QPointer<QWidget> alive = w) QApplication::sendEvent(w, &release);
    }
  }

  void Click(QWidget* top) {
    QWidget* w = AnyWidget(top);
    if (!w) return;
    const int d = static_cast<int>(rng_() % 100);
    const Qt::MouseButton button =
        d < 80 ? Qt::LeftButton : (d < 90 ? Qt::RightButton : Qt::MiddleButton);
    const QPoint at = AnyPoint(w);
    const Qt::KeyboardModifiers mods = rng_() % 10 == 0 ? AnyModifiers() : Qt::NoModifier;
    QPointer<QWidget> alive = w;
    if (rng_() % 8 == 0) {
      Note(QString("double-click %1").arg(int(button)), w);
      QTest::mouseDClick(w, button, mods, at);
    } else if (rng_() % 10 == 0) {
      Note("drag", w);
      QTest::mousePress(w, Qt::LeftButton, mods, at);
      if (alive) QTest::mouseMove(w, AnyPoint(w));
      if (alive) QTest::mouseRelease(w, Qt::LeftButton, mods, AnyPoint(w));
    } else {
      Note(QString("click %1").arg(int(button)), w);
      QTest::mouseClick(w, button, mods, at);
    }
  }

  void Wheel(QWidget* top) {
    QWidget* w = AnyWidget(top);
    if (!w) return;
    const QPoint at = AnyPoint(w);
    const int steps = static_cast<int>(rng_() % 7) - 3;
    const bool horizontal = rng_() % 6 == 0;
    const QPoint delta = horizontal ? QPoint(120 * steps, 0) : QPoint(0, 120 * steps);
    Note(QString("wheel %1").arg(steps), w);
    QWheelEvent wheel(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), delta, Qt::NoButton,
                      rng_() % 8 == 0 ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(w, &wheel);
  }

  QString AnyText() {
    switch (rng_() % 8) {
      case 0: {
        QString s;
        const int n = static_cast<int>(rng_() % 40);
        for (int i = 0; i < n; ++i) s += QChar(static_cast<char16_t>(32 + rng_() % 95));
        return s;
      }
      case 1:
        return QString::number(static_cast<double>(rng_() % 60000000) / 100000.0, 'f', 5);
      case 2:
        return QStringLiteral("中文信道名称");
      case 3:
        return QString(static_cast<int>(300 + rng_() % 300), QChar(u'9'));
      case 4:
        return QStringLiteral("145.625\n433.0125\tABC");
      case 5:
        return QStringLiteral("\x01\x02\x7F\x1B[0m");
      case 6:
        return QStringLiteral("😀é€");
      default:
        return QString();
    }
  }

  void Paste(QWidget* top) {
    const QString text = AnyText();
    QClipboard* clip = QApplication::clipboard();
    clip->setText(text, QClipboard::Clipboard);
    if (clip->supportsSelection()) clip->setText(text, QClipboard::Selection);
    const int d = static_cast<int>(rng_() % 3);
    if (d == 0) {
      QWidget* w = AnyWidget(top);
      if (!w) return;
      Note("paste middle-click", w);
      QTest::mouseClick(w, Qt::MiddleButton, Qt::NoModifier, AnyPoint(w));
    } else {
      QWidget* w = KeyTarget(top);
      Note(d == 1 ? "paste ctrl+v" : "paste shift+insert", w);
      if (d == 1)
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
      else
        QTest::keyClick(w, Qt::Key_Insert, Qt::ShiftModifier);
    }
  }

  void Drop(QWidget* top) {
    std::vector<QWidget*> targets;
    for (QWidget* w : Candidates(top))
      if (w->acceptDrops()) targets.push_back(w);
    if (targets.empty()) {
      Key(top);
      return;
    }
    QWidget* w = targets[rng_() % targets.size()];
    QMimeData mime;
    mime.setText(AnyText());
    const QPoint at = AnyPoint(w);
    Note("drop", w);
    QPointer<QWidget> alive = w;
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    if (!alive || !enter.isAccepted()) return;
    QDragMoveEvent move(at, enter.dropAction(), &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    if (!alive || !move.isAccepted()) {
      QDragLeaveEvent leave;
      if (alive) QApplication::sendEvent(w, &leave);
      return;
    }
    QDropEvent drop(QPointF(at), move.dropAction(), &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
  }

  void InputMethod(QWidget* top) {
    QWidget* w = KeyTarget(top);
    if (!w->testAttribute(Qt::WA_InputMethodEnabled)) {
      Key(top);
      return;
    }
    Note("input-method", w);
    QInputMethodEvent preedit(QStringLiteral("zhong"), {});
    QApplication::sendEvent(w, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(AnyText().left(8));
    if (QPointer<QWidget> alive = w) QApplication::sendEvent(w, &commit);
  }

  // A command of the main window, as its menus, toolbar and tree run them.
  void Command() {
    std::vector<QAction*> actions;
    for (QAction* a : main_.findChildren<QAction*>())
      if (a->isVisible() && a->isEnabled() && !a->isSeparator() && !a->menu() &&
          !a->objectName().isEmpty())
        actions.push_back(a);
    if (actions.empty()) return;
    QAction* a = actions[rng_() % actions.size()];
    // Exit ends the session: rare.
    if (a->objectName() == "mnuFileExit" && rng_() % 10 != 0) return;
    Note("command " + a->objectName(), &main_);
    a->trigger();
  }

  // Escape first; then the window's own way out.
  void TakeDown(QWidget* top, bool force) {
    if (!force) {
      Note("take-down escape", top);
      QTest::keyClick(top, Qt::Key_Escape);
      return;
    }
    Note("take-down", top);
    if (auto* box = qobject_cast<QMessageBox*>(top)) {
      QAbstractButton* b = box->escapeButton();
      if (!b) b = box->defaultButton();
      if (!b && !box->buttons().isEmpty()) b = box->buttons().front();
      if (b) b->click();
    } else if (auto* menu = qobject_cast<QMenu*>(top)) {
      menu->close();
    } else if (auto* dialog = qobject_cast<QDialog*>(top)) {
      dialog->reject();
    } else {
      top->close();
    }
  }

  // Every window down, then the session's loop may end.
  bool WindDown() {
    if (QWidget* top = TopOrNull()) {
      TakeDown(top, true);
      return true;
    }
    return QThread::currentThread()->loopLevel() > 1;
  }

  Run& run_;
  std::mt19937_64 rng_;
  kvx::frmMain& main_;
  long budget_ = 0;
  QWidget* lastTop_ = nullptr;
  long onTop_ = 0;
  long patience_ = 100;
};

uint64_t SessionSeed(uint64_t seed, long session) {
  std::seed_seq seq{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32),
                    static_cast<uint32_t>(session)};
  std::array<uint32_t, 2> words{};
  seq.generate(words.begin(), words.end());
  return (static_cast<uint64_t>(words[0]) << 32) | words[1];
}

// One session: a fresh start of the program in `folder`, driven until its budget is spent.
void RunSession(Run& run, Folder& folder, const std::string& radioLink, Clock::time_point end) {
  std::mt19937_64 choices(SessionSeed(run.options.seed, run.session) ^ 0x5A5A5A5AULL);
  const int16_t language = choices() % 2 == 0 ? 1 : 2;

  kvx::Workspace ws;
  MonkeyPrompts prompts(ws.lang, folder, choices);
  MonkeyPorts ports;
  if (!radioLink.empty()) ports.ports.push_back({radioLink, "kvx50-radiosim"});
  ports.ports.push_back({"ttyS-monkey", "a port that cannot be opened"});
  kvx::WriteSetupValue(
      [&] {
        kvx::AppState a;
        a.ProgramFolder = folder.root;
        return a;
      }(),
      "comPort", radioLink.empty() ? std::string("ttyS-monkey") : radioLink);

  kvx::StartupOptions so;
  so.programFolder = folder.root;
  kvx::Environment env;
  env.vars["LANG"] = language == 2 ? "zh_CN.UTF-8" : "en_US.UTF-8";
  so.localeEnv = &env;
  so.folder.env = env;
  kvx::Startup(ws, so, prompts, ports);
  kvx::SetLanguage(ws.app, ws.lang, language);

  auto window = std::make_unique<kvx::frmMain>(ws, prompts, ports);
  prompts.SetParent(window.get());
  kvx::InstallPrintCommand(*window);
  window->show();
  window->activateWindow();

  Monkey monkey(run, SessionSeed(run.options.seed, run.session), *window);
  QEventLoop loop;
  QTimer tick;
  tick.setInterval(1);
  // The timer only posts the step: a step that opens a modal window runs its event loop, and a
  // timer is never fired again from inside its own handler, while posted calls are delivered
  // in the nested loop too.
  bool posted = false;
  QObject::connect(&tick, &QTimer::timeout, &monkey, [&] {
    if (posted) return;
    posted = true;
    QMetaObject::invokeMethod(
        &monkey,
        [&] {
          posted = false;
          if (Clock::now() >= end || (run.options.events >= 0 && run.events >= run.options.events))
            monkey.timeUp = true;
          if (!monkey.Tick()) loop.quit();
        },
        Qt::QueuedConnection);
  });
  run.lastTickNs = NowNs();
  run.watching = true;
  tick.start();
  loop.exec();
  tick.stop();
  run.watching = false;
  window.reset();
  QApplication::processEvents();
}

// Lives to the end of the process: the watchdog thread and the crash handler read it.
Run gRunStorage;

int RunMonkey(int argc, char** argv) {
  Run& run = gRunStorage;
  if (!ParseOptions(argc, argv, run.options)) return 2;
  gRun = &run;
  run.mainThread = pthread_self();

  // Qt's file dialogs start at home and the working folder: both are the session's own (until the
  // first session, a scratch folder).
  QTemporaryDir scratch;
  if (!scratch.isValid()) {
    std::fprintf(stderr, "kvx50-monkey: no temporary folder\n");
    return 2;
  }
  ::setenv("HOME", scratch.path().toLocal8Bit().constData(), 1);
  if (::chdir(scratch.path().toLocal8Bit().constData()) != 0) return 2;

  qInstallMessageHandler(OnQtMessage);
  QApplication app(argc, argv);
  QApplication::setApplicationName("kvx50");
  QApplication::setOrganizationName("kvx50");
  DialogGuard guard;
  app.installEventFilter(&guard);
  UrlSink urls;
  for (const char* scheme : {"file", "http", "https", "mailto"})
    QDesktopServices::setUrlHandler(scheme, &urls, "open");

  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(sig, OnCrash);
  ::signal(SIGUSR1, OnStackRequest);
  std::thread(Watchdog).detach();

  std::printf("monkey: seed %llu, %.0f s, platform %s\n",
              static_cast<unsigned long long>(run.options.seed), run.options.seconds,
              qPrintable(QApplication::platformName()));
  std::fflush(stdout);
  const auto started = Clock::now();
  const auto end =
      started + std::chrono::milliseconds(static_cast<long long>(run.options.seconds * 1000.0));
  long sessions = 0;
  for (long k = run.options.session.value_or(0);; ++k) {
    run.session = k;
    run.sessionEvents = 0;
    UpdateWhere();
    {
      // Every session starts from the same state: a new program folder, settings store and
      // radio, so that its seed replays it.
      Folder folder;
      if (!folder.Make()) {
        std::fprintf(stderr, "kvx50-monkey: no temporary folder\n");
        return 2;
      }
      ::setenv("HOME", folder.root.c_str(), 1);
      if (::chdir((folder.root + "/work").c_str()) != 0) return 2;
      QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                         QString::fromStdString(folder.root + "/settings"));
      Radio radio;
      std::string radioLink;
      if (run.options.radio) {
        radioLink = folder.root + "/radio-tty";
        if (!radio.Start(radioLink)) {
          std::fprintf(stderr, "kvx50-monkey: kvx50-radiosim did not start; no radio\n");
          radioLink.clear();
        }
      }
      RunSession(run, folder, radioLink, end);
      if (::chdir(scratch.path().toLocal8Bit().constData()) != 0) return 2;
    }
    ++sessions;
    if (run.options.session || Clock::now() >= end ||
        (run.options.events >= 0 && run.events >= run.options.events))
      break;
  }
  const double took =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count() /
      1000.0;
  std::printf(
      "monkey: %ld events in %ld sessions, %.0f s; %zu kinds of window, %ld opened; "
      "%ld findings\n",
      run.events, sessions, took, run.windows.size(), run.windowsOpened, run.findings);
  std::printf("monkey: kinds of window by language: English %zu, Chinese %zu\n",
              run.windowsByLanguage[1].size(), run.windowsByLanguage[2].size());
  std::printf("monkey: events by kind:");
  for (const auto& [kind, n] : run.kinds) std::printf(" %s %ld", kind.c_str(), n);
  std::printf("\nmonkey: windows:");
  for (const std::string& w : run.windows) std::printf(" %s", w.c_str());
  std::printf("\n");
  std::fflush(stdout);
  for (const char* scheme : {"file", "http", "https", "mailto"})
    QDesktopServices::unsetUrlHandler(scheme);
  return run.findings == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = RunMonkey(argc, argv);
  std::fflush(stdout);
  // The watchdog thread is still there: no static destruction under it.
  ::_exit(status);
}

#include "Monkey.moc"
