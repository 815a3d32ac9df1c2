#include "core/files/DataFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace kvx {

std::string ChannelFilePath(std::string_view mainPath) {
  std::string p(mainPath);
  if (p.size() >= 3) p.resize(p.size() - 3);
  return p + "fre";
}

namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The fault of this process; read from the environment at the first save unless set.
struct FaultState {
  std::mutex mutex;
  bool set = false;
  std::optional<SaveFault> fault;
};

FaultState& Faults() {
  static FaultState state;
  return state;
}

std::optional<SaveFault> CurrentFault() {
  FaultState& s = Faults();
  std::lock_guard lock(s.mutex);
  if (!s.set) {
    s.set = true;
    if (const char* env = std::getenv("KVX50_SAVE_FAULT")) s.fault = ParseSaveFault(env);
  }
  return s.fault;
}

std::string_view NameOf(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The fault of one save: false when step `step` must fail; never returns for Kill.
class SaveSteps {
 public:
  explicit SaveSteps(const std::vector<FileContent>& files) {
    fault_ = CurrentFault();
    if (!fault_ || fault_->fileName.empty()) return;
    const bool ours = std::any_of(files.begin(), files.end(), [&](const FileContent& f) {
      return NameOf(f.path) == fault_->fileName;
    });
    if (!ours) fault_.reset();
  }
  bool Go(int step) const {
    if (!fault_ || fault_->step != step) return true;
    if (fault_->action == SaveFault::Action::Kill) {
      ::raise(SIGKILL);
      ::_exit(137);  // not reached
    }
    errno = EIO;
    return false;
  }

 private:
  std::optional<SaveFault> fault_;
};

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// A temporary file beside `path` (the rename must stay on one file system) holding `bytes`,
// flushed to disk. Empty on failure (nothing left behind).
std::string WriteTempFile(const std::string& path, std::string_view bytes, const SaveSteps& steps,
                          int createStep) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = FolderOf(path);
  const auto slash = path.find_last_of('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return {};
  if (!steps.Go(createStep)) return {};

  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = (folder == "/" ? std::string() : folder) + "/." + base + "." +
           std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return {};
  }
  if (fd < 0) return {};
  // A file that is replaced keeps its permissions.
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  bool ok = steps.Go(createStep + 1) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    ::unlink(temp.c_str());
    return {};
  }
  return temp;
}

void SyncFolder(const std::string& folder) {
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  return WriteFilesAtomically({{path, std::string(bytes)}});
}

bool WriteFilesAtomically(const std::vector<FileContent>& files) {
  // Two files of one save under one name would leave only the last.
  for (size_t i = 0; i < files.size(); ++i) {
    for (size_t j = i + 1; j < files.size(); ++j)
      if (files[i].path == files[j].path) return false;
  }
  // Refuse before anything is renamed: a target the user made read-only (the rename could
  // replace it all the same) or one that is not a regular file.
  for (const auto& f : files) {
    struct stat st {};
    if (::stat(f.path.c_str(), &st) != 0) continue;
    if (!S_ISREG(st.st_mode) || ::access(f.path.c_str(), W_OK) != 0) return false;
  }
  const SaveSteps steps(files);
  std::vector<std::string> temps;
  for (const auto& f : files) {
    std::string temp =
        WriteTempFile(f.path, f.bytes, steps, 2 * static_cast<int>(temps.size()) + 1);
    if (temp.empty()) {
      for (const auto& t : temps) ::unlink(t.c_str());
      return false;
    }
    temps.push_back(std::move(temp));
  }
  bool ok = true;
  std::vector<std::string> folders;
  for (size_t i = 0; i < files.size(); ++i) {
    const int renameStep = 2 * static_cast<int>(files.size()) + 1 + static_cast<int>(i);
    if (!ok || !steps.Go(renameStep) || ::rename(temps[i].c_str(), files[i].path.c_str()) != 0) {
      ok = false;
      ::unlink(temps[i].c_str());
      continue;
    }
    const std::string folder = FolderOf(files[i].path);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  }
  // Make the renames themselves durable, once per folder.
  for (const auto& folder : folders) SyncFolder(folder);
  return ok;
}

void SetSaveFault(std::optional<SaveFault> fault) {
  FaultState& s = Faults();
  std::lock_guard lock(s.mutex);
  s.set = true;
  s.fault = std::move(fault);
}

std::optional<SaveFault> ParseSaveFault(std::string_view text) {
  SaveFault f;
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view action = text.substr(0, colon);
  if (action == "fail")
    f.action = SaveFault::Action::Fail;
  else if (action == "kill")
    f.action = SaveFault::Action::Kill;
  else
    return std::nullopt;
  text.remove_prefix(colon + 1);
  const auto end = text.find(':');
  const std::string_view number = text.substr(0, end);
  if (number.empty() || number.size() > 6) return std::nullopt;
  for (char c : number) {
    if (c < '0' || c > '9') return std::nullopt;
    f.step = f.step * 10 + (c - '0');
  }
  if (f.step < 1) return std::nullopt;
  if (end != std::string_view::npos) {
    f.fileName = std::string(text.substr(end + 1));
    if (f.fileName.empty() || f.fileName.find('/') != std::string::npos) return std::nullopt;
  }
  return f;
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string data;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return data;
}

}  // namespace kvx
