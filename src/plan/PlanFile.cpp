/*
 * Reads plan text from a file or from standard input under a size limit, and opens a plan as the
 * working data. OpenPlanFile loads into a scratch workspace first. It copies the band, settings
 * and channels into the real workspace only when loading succeeds, so a refused plan leaves the
 * current data as they were.
 */
#include "plan/PlanFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "core/files/Workspace.h"
#include "plan/PlanJson.h"

namespace kvx {

namespace {

// Reads `fd` to its end, at most `limit` bytes; false past that or on a read error.
bool ReadAtMost(int fd, size_t limit, std::string& out, std::string& problem) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      problem = "cannot be read";
      return false;
    }
    if (n == 0) return true;
    // Checked before appending, so `out` never exceeds `limit`; a file of exactly `limit` bytes is
    // accepted.
    if (out.size() + static_cast<size_t>(n) > limit) {
      problem = "is larger than any plan (" + std::to_string(limit >> 20) + " MiB)";
      return false;
    }
    out.append(buffer, static_cast<size_t>(n));
  }
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Replaces only the first occurrence of `mark`.
std::string Replace(std::string text, std::string_view mark, const std::string& value) {
  if (const auto at = text.find(mark); at != std::string::npos)
    text.replace(at, mark.size(), value);
  return text;
}

}  // namespace

std::optional<std::string> ReadPlanFile(const std::string& path, std::string& problem) {
  std::string text;
  if (path == "-") {
    if (!ReadAtMost(STDIN_FILENO, kMaxPlanSize, text, problem)) return std::nullopt;
    return text;
  }
  // O_NONBLOCK keeps open from waiting on a FIFO with no writer; the fstat check then refuses
  // anything but a regular file, a check that standard input ("-") skips.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    problem = "cannot be opened";
    return std::nullopt;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!ok) problem = "is not a file";
  ok = ok && ReadAtMost(fd, kMaxPlanSize, text, problem);
  ::close(fd);
  if (!ok) return std::nullopt;
  return text;
}

bool OpenPlanFile(Workspace& ws, Prompts& prompts, const std::string& path) {
  auto fail = [&](const std::string& why) {
    std::string text = ws.lang.GetLangText(9503);
    // Fallback for when the language table has no text 9503.
    if (text.empty()) text = "%1 cannot be opened: %2";
    prompts.Message(Replace(Replace(text, "%1", BaseName(path)), "%2", why), Icon::Warning,
                    Buttons::Ok);
    return false;
  };
  std::string problem;
  const auto text = ReadPlanFile(path, problem);
  if (!text) return fail("the file " + problem);

  // New's values come from a fresh start of the same program folder, type and mode.
  auto scratch = std::make_unique<Workspace>();
  // Copying app makes a plan without BandCode take the current band, since LoadPlan reads that
  // band from the scratch's app.
  scratch->app = ws.app;
  scratch->lang = ws.lang;
  if (const auto error = LoadPlan(*text, *scratch, PlanBand{std::nullopt, true}))
    return fail(error->Text());

  ws.app = scratch->app;
  ws.settings = scratch->settings;
  ws.channels = scratch->channels;
  if (ws.app.FactoryMode) ws.testValues = scratch->testValues;
  // LoadPlan's saved copy stays in the scratch, so the saved copy of ws is made anew from the
  // copied data.
  CopyWorkingToSaved(ws);
  std::string name = path;
  // "plan.json" becomes "plan.dat", but "plan.txt" becomes "plan.txt.dat".
  if (name.ends_with(".json")) name.resize(name.size() - 5);
  ws.CurrentFileName = name + ".dat";
  ws.Untitled = true;
  return true;
}

}  // namespace kvx
