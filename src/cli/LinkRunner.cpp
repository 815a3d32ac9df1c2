/*
 * Runs one serial transfer for a CLI verb and answers the link's questions without a user.
 * RunTransfer builds a SerialLink from the workspace and the parsed LinkArgs, spins a local Qt
 * event loop until the link's finished signal, then copies out the identity and read image the
 * caller asked for. A ProgressBar on stderr follows the link's progress callbacks, and the
 * file-level gBar lets CliPrompts::Message break the bar's line before printing. InterruptWatch
 * turns SIGINT into one byte on a self-pipe, which a QSocketNotifier reads on the event loop, so
 * the cancel callback runs outside the signal handler.
 */
#include "cli/LinkRunner.h"

#include <signal.h>
#include <unistd.h>

#include <QEventLoop>
#include <cstdio>

#include "cli/CliCommon.h"
#include "cli/Verb.h"
#include "core/util/Text.h"
#include "platform/SerialLink.h"

namespace kvx::cli {

namespace {

// Self-pipe shared by the handler and every InterruptWatch: created on first use, never closed
// here, -1 while absent.
int gInterruptPipe[2] = {-1, -1};
// Set by each InterruptWatch constructor; read inside the handler.
bool gInterruptOnce = true;

// Only writes one byte to wake the event loop; with gInterruptOnce, restoring SIG_DFL lets the
// next SIGINT take its default action and end the process.
void OnInterrupt(int) {
  const char b = 1;
  [[maybe_unused]] ssize_t n = ::write(gInterruptPipe[1], &b, 1);
  if (gInterruptOnce) ::signal(SIGINT, SIG_DFL);  // a second Ctrl-C ends the program at once
}

// Rewrites one stderr line with a carriage return; it draws nothing when stderr is not a terminal
// or before Show.
class ProgressBar {
 public:
  ProgressBar() : on_(::isatty(2) == 1) {}
  void Show(const std::string& title) {
    title_ = title;
    shown_ = true;
    Draw(0);
  }
  void Draw(int percent) {
    if (!on_ || !shown_) return;
    constexpr int kWidth = 30;
    // Integer division rounds down, e.g. 42% of 30 columns gives 42*30/100 = 12 '#' and 18 '.'.
    const int filled = percent * kWidth / 100;
    std::fprintf(stderr, "\r%s [%s%s] %3d%%", title_.c_str(), std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, '.').c_str(), percent);
    std::fflush(stderr);
  }
  // The bar's line has no newline of its own, so Close ends it once; clearing shown_ makes further
  // Close or Draw calls print nothing.
  void Close() {
    if (on_ && shown_) std::fputc('\n', stderr);
    shown_ = false;
  }
  bool Visible() const { return on_ && shown_; }

 private:
  bool on_;
  bool shown_ = false;
  std::string title_;
};

// Points at the bar of the transfer in progress and is nullptr otherwise; Message checks it.
ProgressBar* gBar = nullptr;

}  // namespace

InterruptWatch::InterruptWatch(std::function<void()> onInterrupt, bool once)
    : onInterrupt_(std::move(onInterrupt)) {
  // When pipe() fails, both ends stay -1 and the constructor returns without a handler, so Ctrl-C
  // keeps its earlier behaviour.
  if (gInterruptPipe[0] < 0 && ::pipe(gInterruptPipe) != 0)
    gInterruptPipe[0] = gInterruptPipe[1] = -1;
  if (gInterruptPipe[0] < 0) return;
  gInterruptOnce = once;
  notifier_ = std::make_unique<QSocketNotifier>(gInterruptPipe[0], QSocketNotifier::Read);
  // The notifier is the context object, so the connection ends with notifier_; reading the byte
  // drains the pipe so one Ctrl-C fires once.
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
    char b;
    [[maybe_unused]] ssize_t n = ::read(gInterruptPipe[0], &b, 1);
    if (onInterrupt_) onInterrupt_();
  });
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  // The previous action is kept in old_; installed_ records success so the destructor restores it
  // only then.
  installed_ = ::sigaction(SIGINT, &sa, &old_) == 0;
}

InterruptWatch::~InterruptWatch() {
  if (installed_) ::sigaction(SIGINT, &old_, nullptr);
}

void AddPort(CLI::App& app, LinkArgs& args) {
  AddValue(app, "--port", args.port, "PATH",
           "the radio's serial device (kvx50-cli ports lists them)")
      ->required();
}

void AddLinkOptions(CLI::App& app, LinkArgs& args) {
  AddValue(app, "--password", args.password, "P",
           "the radio's programming password, for this run only");
  // trigger_on_parse stores N as the option is parsed; the check below refuses non-numbers and
  // values outside 0..1000 first.
  app.add_option_function<std::string>(
         "--retry",
         [&args](const std::string& v) { args.retry = static_cast<int>(*ParseInteger(v)); },
         "answer Retry to the recovery question up to N times (default 0)")
      ->type_name("N")
      ->check(Refuse([](const std::string& v) {
        const auto n = ParseInteger(v);
        return n && *n >= 0 && *n <= 1000 ? std::string() : "--retry needs a number from 0 to 1000";
      }))
      ->trigger_on_parse();
  AddValue(app, "--log-serial", args.serialLog, "FILE",
           "every byte sent and received, with time stamps");
  AddHome(app, args.home);
}

// Question-icon confirmations return at once and are neither printed nor recorded. Other messages
// go to shown_ and stderr; RetryCancel spends the retry budget, e.g. --retry 2 answers Retry,
// Retry, then Cancel.
Answer CliPrompts::Message(std::string_view text, Icon icon, Buttons buttons, std::string_view) {
  // The confirmations before a transfer are answered yes without being shown.
  if (icon == Icon::Question && (buttons == Buttons::OkCancel || buttons == Buttons::YesNo))
    return buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
  const std::string line = OneLine(text);
  shown_.push_back(line);
  // A visible bar has no trailing newline, so one is added to keep the message off the bar's line.
  if (gBar && gBar->Visible()) std::fputc('\n', stderr);
  std::fprintf(stderr, "kvx50-cli %s: %s%s%s\n", verb_.c_str(), subject_.c_str(),
               subject_.empty() ? "" : ": ", line.c_str());
  switch (buttons) {
    case Buttons::RetryCancel:
      if (retries_ > 0) {
        --retries_;
        std::fprintf(stderr, "kvx50-cli %s: retrying\n", verb_.c_str());
        return Answer::Retry;
      }
      return Answer::Cancel;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
      return Answer::Yes;
    default:
      return Answer::Ok;
  }
}

// Prints a hint and returns nullopt instead of asking for a password.
std::optional<std::string> CliPrompts::ProgramPassword(std::string_view) {
  std::fprintf(stderr,
               "kvx50-cli %s: %s: the radio's programming password differs; give it with "
               "--password\n",
               verb_.c_str(), subject_.c_str());
  return std::nullopt;
}

bool StartSession(const char* verb, const std::string& home, Workspace& ws, Prompts& prompts) {
  return StartFileSession(verb, home, ws, prompts);
}

LinkResult RunTransfer(Workspace& ws, CliPrompts& prompts, CommMode mode, const LinkArgs& args,
                       RadioIdentity* identity, RadioImage* readImage) {
  // Port and password go into ws.app before the link is built from ws.
  ws.app.ComPort = args.port;
  if (args.password) ws.app.ProgramPassWord = *args.password;

  ProgressBar bar;
  // gBar is set for the link's lifetime and cleared on both return paths.
  gBar = &bar;
  LinkOptions options;
  options.persistPassword = false;  // --password is for this run only
  options.serialLogPath = args.serialLog;
  options.progressShown = [&](const std::string& title) { bar.Show(title); };
  options.progress = [&](int percent) { bar.Draw(percent); };
  options.progressClosed = [&] { bar.Close(); };

  SerialLink link(ws, prompts, options);
  // A log that cannot even be started stops the link before it begins.
  if (!link.logStatus()) {
    Fail(prompts.VerbName().c_str(), DescribeFileStatus(link.logStatus()));
    gBar = nullptr;
    return LinkResult::Failed;
  }
  QEventLoop loop;
  QObject::connect(&link, &SerialLink::finished, &loop, &QEventLoop::quit);

  InterruptWatch interrupts([&link] {
    std::fprintf(stderr, "\nkvx50-cli: interrupted\n");
    link.cancel();
  });

  link.start(mode);
  // exec runs only while the link is running, so a link that stopped within start() does not leave
  // the loop waiting.
  if (link.running()) loop.exec();
  bar.Close();
  gBar = nullptr;
  // The identity is copied even after a failed transfer, as long as the radio identified itself.
  if (identity && link.machine().HaveIdentity()) *identity = link.machine().Identity();
  if (readImage && link.result() == LinkResult::Succeeded) *readImage = link.machine().ReadImage();
  // The transfer stands as it ended; a log lost to a full disk is told.
  if (const FileStatus logged = link.FinishLog(); !logged)
    Fail(prompts.VerbName().c_str(), DescribeFileStatus(logged));
  return link.result();
}

// The bytes are viewed as chars, with the same size, for WriteOutputFile.
bool WriteBinaryFile(const char* verb, const std::string& path, ConstBytes bytes) {
  return WriteOutputFile(
      verb, path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace kvx::cli
