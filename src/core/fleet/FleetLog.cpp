/*
 * Turns a FleetRecord into CSV text and appends it to the log file. FleetLogColumns and
 * FleetLogValues give the same fourteen items in the same order, so the header built from the
 * first and each line built from the second match column by column. FleetLogWritable only looks at
 * the file and its folder and creates nothing. AppendFleetLog opens, checks, writes and flushes on
 * every call, and adds the header only when the file is empty.
 */
#include "core/fleet/FleetLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/files/ChannelCsv.h"
#include "core/util/Text.h"

namespace kvx {

const std::vector<std::string_view>& FleetLogColumns() {
  static const std::vector<std::string_view> columns = {
      "started", "finished", "port",   "serial", "model",  "band",  "version",
      "unit",    "fields",   "result", "stage",  "reason", "tries", "seconds"};
  return columns;
}

// The order here must match FleetLogColumns; a new column has to be added in both places. `ok`
// becomes "ok" or "failed", `tries` is written in decimal, and `seconds` goes through FormatFixed
// with 1.
std::vector<std::string> FleetLogValues(const FleetRecord& r) {
  return {r.started,
          r.finished,
          r.port,
          r.serial,
          r.model,
          r.band,
          r.version,
          r.unit,
          r.fields,
          r.ok ? "ok" : "failed",
          r.stage,
          r.reason,
          std::to_string(r.tries),
          FormatFixed(r.seconds, 1)};
}

std::string FleetLogHeader() {
  std::string out;
  // The names are joined without CsvField, which works only because none of the names holds a
  // comma or a quote.
  for (const auto& c : FleetLogColumns()) out += (out.empty() ? "" : ",") + std::string(c);
  return out + "\r\n";
}

std::string FleetLogLine(const FleetRecord& record) {
  std::string out;
  bool first = true;
  for (const auto& v : FleetLogValues(record)) {
    if (!first) out += ',';
    first = false;
    out += CsvField(v);
  }
  return out + "\r\n";
}

bool FleetLogWritable(const std::string& path, std::string& why) {
  struct stat st {};
  // An existing path must be a regular file that the process may write; only a path that does not
  // exist yet falls through to the folder check.
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      why = path + ": not a regular file";
      return false;
    }
    if (::access(path.c_str(), W_OK) != 0) {
      why = path + ": " + std::strerror(errno);
      return false;
    }
    return true;
  }
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare name such as "fleet.csv" has an empty parent, so the current folder is the one checked.
  if (folder.empty()) folder = ".";
  if (!std::filesystem::is_directory(folder, ec) || ::access(folder.c_str(), W_OK) != 0) {
    why = path + ": the folder " + folder.string() + " cannot take it";
    return false;
  }
  return true;
}

bool AppendFleetLog(const std::string& path, std::string_view line, std::string_view header,
                    std::string& why) {
  // O_APPEND: every record lands at the end, whatever else appends to the file meanwhile.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    why = path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // O_NOFOLLOW makes open() refuse a symbolic link as the last part of the path; this check then
  // refuses anything else open() can accept, such as a FIFO.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = path + ": not a regular file";
    return false;
  }
  std::string text;
  // Only a file of size zero gets the header, so a file that already holds records never gets a
  // header in the middle.
  if (st.st_size == 0) text = header;
  text += line;
  // One write per record, so that a record is never split by another writer.
  const ssize_t n = ::write(fd, text.data(), text.size());
  const bool written = n == static_cast<ssize_t>(text.size());
  // errno is saved before fsync, which may set it too, so the reason given is the one from the
  // write.
  const int writeErrno = errno;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!written || !synced) {
    why = path + ": " + (written ? "cannot be flushed to disk" : std::strerror(writeErrno));
    return false;
  }
  return true;
}

}  // namespace kvx
