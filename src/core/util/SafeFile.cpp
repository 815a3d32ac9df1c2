#include "core/util/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kvx {

namespace {

FileStepHook& Hook() {
  static FileStepHook hook;
  return hook;
}

// The process's save fault; read from the environment at the first save unless set.
struct FaultState {
  std::mutex mutex;
  bool set = false;
  std::optional<SaveFault> fault;
};

FaultState& Faults() {
  static FaultState state;
  return state;
}

std::optional<SaveFault> CurrentSaveFault() {
  FaultState& s = Faults();
  std::lock_guard lock(s.mutex);
  if (!s.set) {
    s.set = true;
    if (const char* env = std::getenv("KVX50_SAVE_FAULT")) s.fault = ParseSaveFault(env);
  }
  return s.fault;
}

// The save running on this thread that the fault applies to, with its steps so far.
struct FaultedSave {
  std::optional<SaveFault> fault;
  int steps = 0;
};
thread_local FaultedSave* tFaultedSave = nullptr;

// Marks one save for the fault while it runs.
class SaveScope {
 public:
  explicit SaveScope(const std::vector<FileContent>& files) : outer_(tFaultedSave) {
    save_.fault = CurrentSaveFault();
    if (save_.fault && !save_.fault->fileName.empty()) {
      const bool named = std::any_of(files.begin(), files.end(), [&](const FileContent& f) {
        const auto slash = f.path.find_last_of('/');
        const std::string_view name =
            slash == std::string::npos ? std::string_view(f.path)
                                       : std::string_view(f.path).substr(slash + 1);
        return name == save_.fault->fileName;
      });
      if (!named) save_.fault.reset();
    }
    tFaultedSave = &save_;
  }
  ~SaveScope() { tFaultedSave = outer_; }
  SaveScope(const SaveScope&) = delete;
  SaveScope& operator=(const SaveScope&) = delete;

 private:
  FaultedSave save_;
  FaultedSave* outer_;
};

int Step(FileStep step, const std::string& target) {
  if (FaultedSave* save = tFaultedSave; save && save->fault) {
    if (++save->steps == save->fault->step) {
      if (save->fault->action == SaveFault::Action::Kill) {
        ::raise(SIGKILL);
        ::_exit(137);  // not reached
      }
      return EIO;
    }
  }
  const FileStepHook& hook = Hook();
  return hook ? hook(step, target) : 0;
}

// Links are followed this many times at most, as the system does.
constexpr int kMaxLinkHops = 40;
// Room a temporary's name needs beyond the target's name: "." + "." + token + ".tmp".
constexpr size_t kTempNameRoom = 24;
constexpr size_t kTokenLetters = 8;
constexpr std::string_view kTempSuffix = ".tmp";

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The part of a temporary's name that names its target: the target's name, cut so that the
// temporary's name stays within the system's limit.
std::string TempStem(const std::string& path) {
  std::string base = BaseOf(path);
  if (base.size() + kTempNameRoom > NAME_MAX) base.resize(NAME_MAX - kTempNameRoom);
  return "." + base + ".";
}

std::string TempPath(const std::string& target, const std::string& token) {
  return InFolder(FolderOf(target), TempStem(target) + token + std::string(kTempSuffix));
}

// Letters and digits from the system's random source: nobody can guess the next name.
std::string RandomLetters(size_t n) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  unsigned char raw[32];
  while (out.size() < n) {
    const ssize_t got = ::getrandom(raw, sizeof raw, 0);
    if (got <= 0) {
      // Without the random source: the clock's nanoseconds and the process id, still unique.
      timespec ts{};
      ::clock_gettime(CLOCK_MONOTONIC, &ts);
      unsigned long long v = static_cast<unsigned long long>(ts.tv_nsec) ^
                             (static_cast<unsigned long long>(::getpid()) << 32) ^
                             static_cast<unsigned long long>(ts.tv_sec);
      for (int i = 0; i < 8 && out.size() < n; ++i, v /= 62) out.push_back(kAlphabet[v % 62]);
      continue;
    }
    for (ssize_t i = 0; i < got && out.size() < n; ++i) {
      if (raw[i] >= 248) continue;  // 248 = 4 * 62: keeps the letters evenly likely
      out.push_back(kAlphabet[raw[i] % 62]);
    }
  }
  return out;
}

// A save's token: random letters, then how many companions the save has ("k3J9xQ2a-1"), so
// that the temporary of a single file is never taken for a save's main file.
std::string NewToken(size_t companions) {
  return RandomLetters(kTokenLetters) + "-" + std::to_string(companions);
}

// The token of a temporary's name of `target`, or nullopt when the name is not one.
std::optional<std::string> TokenOf(const std::string& target, const std::string& name) {
  const std::string stem = TempStem(target);
  if (!name.starts_with(stem) || !name.ends_with(kTempSuffix)) return std::nullopt;
  std::string token = name.substr(stem.size(), name.size() - stem.size() - kTempSuffix.size());
  if (token.size() < kTokenLetters + 2 || token[kTokenLetters] != '-') return std::nullopt;
  for (size_t i = 0; i < token.size(); ++i) {
    const char c = token[i];
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (i == kTokenLetters) continue;
    if (!alnum || (i > kTokenLetters && !(c >= '0' && c <= '9'))) return std::nullopt;
  }
  return token;
}

size_t CompanionsOfToken(const std::string& token) {
  return static_cast<size_t>(std::strtoul(token.c_str() + kTokenLetters + 1, nullptr, 10));
}

// `path` with its links followed as far as they lead (the file itself need not exist).
std::string FollowLinks(const std::string& path) {
  std::string p = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    char link[PATH_MAX];
    const ssize_t n = ::readlink(p.c_str(), link, sizeof link - 1);
    if (n <= 0) break;
    const std::string to(link, static_cast<size_t>(n));
    p = to.front() == '/' ? to : InFolder(FolderOf(p), to);
  }
  return p;
}

bool IsReadOnlyFile(const std::string& path, const struct stat& st, int& err) {
  err = 0;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  if (::access(path.c_str(), W_OK) != 0) {
    err = errno;
    return true;
  }
  return false;
}

// The file a write to `given` replaces: links followed to the file they name (which may not
// exist yet). Refused when it exists and is not a regular file or is read-only.
struct Target {
  std::string path;
  bool exists = false;
  struct stat st {};
};

FileStatus ResolveTarget(const std::string& given, Target& out) {
  if (given.empty()) return StatusOfErrno(given, ENOENT);
  const std::string p = FollowLinks(given);
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) {
    if (errno != ENOENT) return StatusOfErrno(given, errno);
    out.path = p;
    out.exists = false;
    return {};
  }
  if (S_ISLNK(st.st_mode)) return StatusOfErrno(given, ELOOP);
  out.path = p;
  out.exists = true;
  out.st = st;
  if (!S_ISREG(st.st_mode)) {
    FileStatus s;
    s.fault = FileFault::NotRegular;
    s.path = given;
    s.mode = st.st_mode;
    return s;
  }
  int err = 0;
  if (IsReadOnlyFile(p, st, err)) {
    if (err != 0 && err != EACCES) return StatusOfErrno(given, err);
    FileStatus s;
    s.fault = FileFault::ReadOnly;
    s.path = given;
    return s;
  }
  return {};
}

mode_t CurrentUmask() {
  const mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

bool WriteAll(int fd, std::string_view bytes, int& err) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Creates the temporary exclusively: O_EXCL fails on anything already there, a link included,
// so nothing is ever written through a name someone else placed.
int CreateTemp(const std::string& temp, int& err) {
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  err = fd < 0 ? errno : 0;
  return fd;
}

// The permissions the new file gets: those of the file it replaces (and its owner, where the
// system lets us), else what a new file gets.
void TakeOldPermissions(int fd, const Target& t) {
  if (t.exists) {
    if (t.st.st_uid != ::geteuid() || t.st.st_gid != ::getegid()) [[maybe_unused]]
      int rc = ::fchown(fd, t.st.st_uid, t.st.st_gid);
    ::fchmod(fd, t.st.st_mode & 07777);
  } else {
    ::fchmod(fd, 0666 & ~CurrentUmask());
  }
}

// Writes, syncs and closes one temporary; closes `fd` in every case.
FileStatus FillTemp(int fd, const Target& t, std::string_view bytes, const std::string& shownPath) {
  int err = Step(FileStep::Write, t.path);
  if (err == 0) WriteAll(fd, bytes, err);
  if (err == 0) err = Step(FileStep::Sync, t.path);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (err == 0) TakeOldPermissions(fd, t);
  if (::close(fd) != 0 && err == 0) err = errno;
  return err == 0 ? FileStatus{} : StatusOfErrno(shownPath, err);
}

void SyncFolder(const std::string& folder) {
  // A failure here cannot be undone (the files are in place); the hook can still stop us.
  Step(FileStep::SyncFolder, folder);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

FileStatus CreateFailure(const std::string& temp, int err) {
  // The folder is what failed: missing, not writable, full. A folder that is there and still
  // "has no such file" (as /proc says) does not take new files.
  const std::string folder = FolderOf(temp);
  struct stat st {};
  if (err == ENOENT && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) err = EACCES;
  return StatusOfErrno(folder, err);
}

std::string Describe(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  return {};
}

}  // namespace

// --- status ---------------------------------------------------------------------------------

FileStatus StatusOfErrno(const std::string& path, int err) {
  FileStatus s;
  s.path = path;
  s.err = err;
  switch (err) {
    case 0:
      s.fault = FileFault::None;
      break;
    case ENOENT:
    case ENOTDIR:
      s.fault = FileFault::Missing;
      break;
    case EACCES:
    case EPERM:
    case EROFS:
      s.fault = FileFault::Permission;
      break;
    case ENOSPC:
    case EDQUOT:
      s.fault = FileFault::DiskFull;
      break;
    case EISDIR:
      s.fault = FileFault::NotRegular;
      s.mode = S_IFDIR;
      break;
    case EFBIG:
      s.fault = FileFault::TooLarge;
      break;
    default:
      s.fault = FileFault::Other;
  }
  return s;
}

std::string FileFaultReason(const FileStatus& s) {
  switch (s.fault) {
    case FileFault::None:
      return "no error";
    case FileFault::Missing:
      return "does not exist";
    case FileFault::NotRegular: {
      const std::string kind = Describe(s.mode);
      return "is not a regular file (" + (kind.empty() ? "something else" : kind) + ")";
    }
    case FileFault::ReadOnly:
      return "is read-only: it was not replaced";
    case FileFault::Permission:
      return s.err == EROFS ? "is on a read-only file system" : "permission denied";
    case FileFault::DiskFull:
      return s.err == EDQUOT ? "the disk quota is exceeded" : "the disk is full";
    case FileFault::TooShort:
      return "is too short: " + std::to_string(s.size) + " bytes, " + std::to_string(s.limit) +
             " needed";
    case FileFault::TooLarge:
      if (s.limit == 0) return std::strerror(s.err ? s.err : EFBIG);
      return "is too large: " + std::to_string(s.size) + " bytes, at most " +
             std::to_string(s.limit);
    case FileFault::BadContent:
      return "is not a file of this kind";
    case FileFault::SameAsInput:
      return "is also another file of this command";
    case FileFault::Busy:
      return "another program is saving in this folder and does not finish";
    case FileFault::Other:
      return s.err ? std::string(std::strerror(s.err)) : "cannot be used";
  }
  return {};
}

std::string DescribeFileStatus(const FileStatus& s) {
  return s.path + ": " + FileFaultReason(s);
}

// --- reading --------------------------------------------------------------------------------

FileRead ReadRegularFile(const std::string& path, uint64_t limit, Oversize oversize) {
  FileRead r;
  auto notRegular = [&](mode_t mode) {
    r.status.fault = FileFault::NotRegular;
    r.status.path = path;
    r.status.mode = mode;
    return r;
  };
  // The type first, without opening: opening a FIFO or a device could block or act on it.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    r.status = StatusOfErrno(path, errno);
    return r;
  }
  if (!S_ISREG(st.st_mode)) return notRegular(st.st_mode);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    r.status = StatusOfErrno(path, errno);
    return r;
  }
  // It may have been swapped since: what counts is what was opened.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return notRegular(st.st_mode);
  }
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (oversize == Oversize::Refuse && size > limit) {
    ::close(fd);
    r.status.fault = FileFault::TooLarge;
    r.status.path = path;
    r.status.size = size;
    r.status.limit = limit;
    return r;
  }
  // One byte past the limit tells a file that grew (or reports no size, as /proc does).
  const uint64_t want = oversize == Oversize::Refuse ? limit + 1 : limit;
  std::string data;
  data.resize(static_cast<size_t>(std::min<uint64_t>(want, std::max<uint64_t>(size, 4096))));
  size_t got = 0;
  while (got < want) {
    if (got == data.size())
      data.resize(static_cast<size_t>(std::min<uint64_t>(want, data.size() * 2)));
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      r.status = StatusOfErrno(path, errno);
      ::close(fd);
      return r;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got > limit) {
    r.status.fault = FileFault::TooLarge;
    r.status.path = path;
    r.status.size = std::max<uint64_t>(size, got);
    r.status.limit = limit;
    return r;
  }
  data.resize(got);
  r.bytes = std::move(data);
  return r;
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// --- writing --------------------------------------------------------------------------------

FileStatus WriteFileSafely(const std::string& path, std::string_view bytes) {
  return WriteFilesSafely({{path, std::string(bytes)}});
}

FileStatus WriteFilesSafely(const std::vector<FileContent>& files) {
  if (files.empty()) return {};
  const SaveScope scope(files);
  const size_t n = files.size();
  std::vector<Target> targets(n);
  for (size_t i = 0; i < n; ++i) {
    if (FileStatus s = ResolveTarget(files[i].path, targets[i]); !s) return s;
  }
  // Two files of one save under one name would leave only the last.
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      const bool same =
          targets[i].path == targets[j].path ||
          (targets[i].exists && targets[j].exists && targets[i].st.st_dev == targets[j].st.st_dev &&
           targets[i].st.st_ino == targets[j].st.st_ino);
      if (same) {
        FileStatus s;
        s.fault = FileFault::SameAsInput;
        s.path = files[j].path;
        return s;
      }
    }
  }

  // Create every temporary first, the main file's last: its temporary is there only when all
  // the others are.
  std::vector<std::string> temps(n);
  std::vector<int> fds(n, -1);
  auto removeTemps = [&] {
    // The main file's first, so that what is left never looks like a save between renames.
    for (size_t k = 0; k < n; ++k) {
      if (fds[k] >= 0) ::close(fds[k]);
      fds[k] = -1;
      if (!temps[k].empty()) ::unlink(temps[k].c_str());
      temps[k].clear();
    }
  };
  // A name that is taken already (by chance, or placed there by someone) is never used: the
  // whole set is made again under another token.
  constexpr int kTokenTries = 8;
  for (int attempt = 1;; ++attempt) {
    const std::string token = NewToken(n - 1);
    int err = 0;
    std::string failed;
    for (size_t step = 0; step < n && err == 0; ++step) {
      const size_t i = (step + 1) % n;  // 1, 2, ..., n-1, then 0
      failed = TempPath(targets[i].path, token);
      err = Step(FileStep::CreateTemporary, targets[i].path);
      const int fd = err == 0 ? CreateTemp(failed, err) : -1;
      if (fd >= 0) {
        temps[i] = failed;
        fds[i] = fd;
      }
    }
    if (err == 0) break;
    removeTemps();
    if (err != EEXIST || attempt == kTokenTries) return CreateFailure(failed, err);
  }
  for (size_t i = 0; i < n; ++i) {
    const int fd = fds[i];
    fds[i] = -1;
    if (FileStatus s = FillTemp(fd, targets[i], files[i].bytes, files[i].path); !s) {
      removeTemps();
      return s;
    }
  }

  // The companions in order, the main file last.
  std::vector<std::string> folders;
  for (size_t step = 0; step < n; ++step) {
    const size_t i = (step + 1) % n;
    int err = Step(FileStep::Rename, targets[i].path);
    if (err == 0 && ::rename(temps[i].c_str(), targets[i].path.c_str()) != 0) err = errno;
    if (err != 0) {
      // Before the first rename nothing has changed yet; after it, the files already renamed
      // cannot be taken back: the temporaries stay for Open to find.
      if (step == 0) removeTemps();
      return StatusOfErrno(files[i].path, err);
    }
    temps[i].clear();
    const std::string folder = FolderOf(targets[i].path);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  }
  // The renames themselves made durable, once per folder.
  for (const auto& folder : folders) SyncFolder(folder);
  return {};
}

// --- StagedFile -----------------------------------------------------------------------------

StagedFile::~StagedFile() {
  Discard();
}

FileStatus StagedFile::Open(const std::string& path) {
  Discard();
  failed_ = {};
  Target t;
  if (FileStatus s = ResolveTarget(path, t); !s) return s;
  target_ = t.path;
  replaces_ = t.exists;
  mode_ = t.exists ? (t.st.st_mode & 07777) : (0666 & ~CurrentUmask());
  uid_ = t.st.st_uid;
  gid_ = t.st.st_gid;
  std::string temp;
  int fd = -1, err = 0;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temp = TempPath(t.path, NewToken(0));
    err = Step(FileStep::CreateTemporary, t.path);
    fd = err == 0 ? CreateTemp(temp, err) : -1;
    if (err != EEXIST) break;
  }
  if (fd < 0) return CreateFailure(temp, err);
  fd_ = fd;
  temp_ = temp;
  failed_.path = path;
  return {};
}

bool StagedFile::Append(std::string_view bytes) {
  if (fd_ < 0 || failed_.fault != FileFault::None) return false;
  int err = Step(FileStep::Write, target_);
  if (err == 0) WriteAll(fd_, bytes, err);
  if (err != 0) {
    failed_ = StatusOfErrno(failed_.path, err);
    return false;
  }
  return true;
}

FileStatus StagedFile::Commit() {
  if (fd_ < 0) return StatusOfErrno(failed_.path, EBADF);
  if (failed_.fault != FileFault::None) {
    const FileStatus s = failed_;
    Discard();
    return s;
  }
  int err = Step(FileStep::Sync, target_);
  if (err == 0 && ::fsync(fd_) != 0) err = errno;
  if (err == 0) {
    if (replaces_ && (uid_ != ::geteuid() || gid_ != ::getegid())) [[maybe_unused]]
      int rc = ::fchown(fd_, uid_, gid_);
    ::fchmod(fd_, mode_);
  }
  if (::close(fd_) != 0 && err == 0) err = errno;
  fd_ = -1;
  if (err == 0) err = Step(FileStep::Rename, target_);
  if (err == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) err = errno;
  if (err != 0) {
    const FileStatus s = StatusOfErrno(failed_.path, err);
    Discard();
    return s;
  }
  temp_.clear();
  SyncFolder(FolderOf(target_));
  return {};
}

void StagedFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

// --- saves of data files ----------------------------------------------------------------------

namespace {

// The names of the temporaries of `target` in its folder, with their tokens.
std::vector<std::pair<std::string, std::string>> TempsOf(const std::string& target) {
  std::vector<std::pair<std::string, std::string>> out;
  const std::string folder = FolderOf(target);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return out;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (auto token = TokenOf(target, name)) out.emplace_back(InFolder(folder, name), *token);
  }
  ::closedir(dir);
  std::sort(out.begin(), out.end());
  return out;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

SaveLock::SaveLock(const std::string& path, Mode mode, int waitMs) {
  const std::string folder = FolderOf(FollowLinks(path));
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  const int op = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  constexpr int kPollMs = 10;
  for (int waited = 0;; waited += kPollMs) {
    if (::flock(fd_, op) == 0) {
      held_ = true;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (waited >= waitMs) {
      timedOut_ = true;
      break;
    }
    // Another program's save takes milliseconds; waiting on it in small steps keeps a
    // program that holds the lock for ever from hanging us.
    const timespec pause{0, kPollMs * 1000000L};
    ::nanosleep(&pause, nullptr);
  }
  ::close(fd_);
  fd_ = -1;
}

SaveLock::~SaveLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the folder releases the lock
}

std::optional<InterruptedSave> FindInterruptedSave(const std::string& mainPath,
                                                   const std::vector<std::string>& companions) {
  if (companions.empty()) return std::nullopt;
  const std::string main = FollowLinks(mainPath);
  std::vector<std::string> resolved;
  for (const auto& c : companions) resolved.push_back(FollowLinks(c));
  for (const auto& [temp, token] : TempsOf(main)) {
    if (CompanionsOfToken(token) == 0) continue;  // a single file's write: never part of a pair
    // The first companion is renamed first: its temporary gone while the main file's is
    // still there means the renames had begun and stopped.
    if (Exists(TempPath(resolved[0], token))) continue;
    InterruptedSave found;
    found.mainSource = temp;
    for (const auto& c : resolved) {
      const std::string companionTemp = TempPath(c, token);
      found.companionSources.push_back(Exists(companionTemp) ? companionTemp : c);
    }
    return found;
  }
  return std::nullopt;
}

void RemoveLeftoverTemporaries(const std::vector<std::string>& paths) {
  for (const auto& p : paths) {
    for (const auto& [temp, token] : TempsOf(FollowLinks(p))) ::unlink(temp.c_str());
  }
}

void SetFileStepHook(FileStepHook hook) {
  Hook() = std::move(hook);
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

}  // namespace kvx
