#pragma once
// The one way the programs write files, and the checks every reader makes first.
//
// Writing (WriteFileSafely, WriteFilesSafely, StagedFile): the new content goes to a temporary
// file created exclusively (O_EXCL, never through a link, under an unpredictable name) in the
// folder of the file it replaces. It is written, flushed and synced to disk, given the
// permissions of the file it replaces, and only then renamed over it. On any failure the old
// file is left exactly as it was and the failure comes back with its cause.
//   - A target that exists and is not a regular file (FIFO, device, folder, socket) is refused,
//     and so is a file the user made read-only.
//   - A symbolic link is written through: the file it names is replaced (or created), the link
//     stays a link.
//   - Nothing is ever written in place: a reader of the old file sees the old file or the new
//     one, never a mix; a shorter file keeps no stale bytes.
//
// Reading (ReadRegularFile): the file is opened without blocking (a FIFO cannot hang the
// caller), refused unless it is a regular file, and read up to a stated limit only.
//
// Data files and their companions are written as one save (WriteFilesSafely): every temporary
// is written first; the companions are renamed, then the main file last. A save killed between
// those renames leaves the main file's complete temporary beside it, which
// FindInterruptedSave recognises. SaveLock serialises the saves of one folder between programs.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

enum class FileFault {
  None,
  Missing,      // the file, or the folder it is to be written in, does not exist
  NotRegular,   // a FIFO, device, socket or folder where a file was expected
  ReadOnly,     // a file the user made read-only: it is not replaced
  Permission,   // permission denied, read-only file system
  DiskFull,     // no space left on the device, quota exceeded
  TooShort,     // shorter than its format needs
  TooLarge,     // longer than its format can hold
  BadContent,   // read whole, but not what a file of its kind holds
  SameAsInput,  // an output that is also an input of the command
  Busy,         // another program is saving in the same folder and does not finish
  Other,        // any other error of the system (see err)
};

struct FileStatus {
  FileFault fault = FileFault::None;
  int err = 0;         // errno of the call that failed, when there was one
  std::string path;    // the file (or folder) the fault concerns
  uint64_t size = 0;   // TooShort, TooLarge: the size found
  uint64_t limit = 0;  // TooShort: the size needed; TooLarge: the most allowed
  mode_t mode = 0;     // NotRegular: the file type found

  bool ok() const { return fault == FileFault::None; }
  explicit operator bool() const { return ok(); }
};

// What went wrong, in English and without the file name ("not a regular file (a FIFO)", "the
// disk is full (No space left on device)", "too large: 1073741824 bytes, at most 9133").
std::string FileFaultReason(const FileStatus& status);
// "PATH: reason".
std::string DescribeFileStatus(const FileStatus& status);
// A status for a failed system call on `path` with `err` (errno), the cause sorted out.
FileStatus StatusOfErrno(const std::string& path, int err);

// --- reading --------------------------------------------------------------------------------

// INI, CSV and other text files are read up to this size.
inline constexpr uint64_t kTextFileLimit = 16u << 20;

// How a file longer than the limit is taken: refused (TooLarge) or read up to the limit.
enum class Oversize { Refuse, ReadPrefix };

struct FileRead {
  FileStatus status;
  std::string bytes;  // the bytes read (empty on failure)
  bool ok() const { return status.ok(); }
};

// Checks the type first (a FIFO, a device or a folder is refused without being read), then
// reads at most `limit` bytes. With Oversize::Refuse a longer file is TooLarge and nothing of
// it is returned.
FileRead ReadRegularFile(const std::string& path, uint64_t limit,
                         Oversize oversize = Oversize::Refuse);

// True when both names lead to one existing file (links followed).
bool IsSameFile(const std::string& a, const std::string& b);

// --- writing --------------------------------------------------------------------------------

struct FileContent {
  std::string path;
  std::string bytes;
};

FileStatus WriteFileSafely(const std::string& path, std::string_view bytes);

// Several files as one save. The first file is the main one: its temporary is created after
// the others' and renamed after them. Refused before anything is written when any target is
// not a regular file or is read-only, or when two of them are one file. A failure before the
// renames leaves every old file untouched; a failure of a rename itself (the system refusing
// after the files were written) stops there and leaves the state FindInterruptedSave reports.
FileStatus WriteFilesSafely(const std::vector<FileContent>& files);

// A file written piece by piece (a log): the pieces go to the temporary file, Commit puts it
// in place. Destroyed without Commit, it removes the temporary and the old file stays.
class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Creates the temporary for `path`; the checks of WriteFileSafely are made here.
  FileStatus Open(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  // False once a piece could not be written (Commit then reports why).
  bool Append(std::string_view bytes);
  FileStatus Commit();
  // Removes the temporary; the old file stays.
  void Discard();

 private:
  std::string target_;  // the file that is replaced (links resolved)
  std::string temp_;
  int fd_ = -1;
  mode_t mode_ = 0;
  bool replaces_ = false;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  FileStatus failed_;
};

// --- saves of data files ----------------------------------------------------------------------

// An advisory lock on the folder of `path` (links resolved), held by every program of the
// system around a save (Exclusive) and around reading a data file with its companions
// (Shared), so that two saves of one name never mix their files and a reader never sees half
// a save. Waits while another program holds it, at most `waitMs`; Held() is false after that
// (and when the folder cannot be opened at all).
class SaveLock {
 public:
  enum class Mode { Shared, Exclusive };
  SaveLock(const std::string& path, Mode mode, int waitMs = 30000);
  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;
  bool Held() const { return held_; }
  // True when the folder was there to lock but another program kept it.
  bool TimedOut() const { return timedOut_; }

 private:
  int fd_ = -1;
  bool held_ = false;
  bool timedOut_ = false;
};

// A save of `mainPath` with `companions` that stopped between its renames: some companions
// hold the new content already while the main file is still the old one. The complete new
// main file is then its temporary, still beside it.
struct InterruptedSave {
  std::string mainSource;                     // the main file's temporary
  std::vector<std::string> companionSources;  // per companion: its temporary, or the file itself
                                              // when it was renamed already
};
std::optional<InterruptedSave> FindInterruptedSave(const std::string& mainPath,
                                                   const std::vector<std::string>& companions);

// Removes every temporary a save of these files left behind (hold the exclusive SaveLock: a
// save in progress elsewhere would lose its files).
void RemoveLeftoverTemporaries(const std::vector<std::string>& paths);

// --- fault injection ------------------------------------------------------------------------

enum class FileStep { CreateTemporary, Write, Sync, Rename, SyncFolder };

// For tests: called before each step of every write with the target it concerns. Returning an
// errno fails the step with that error as the system would; 0 lets it run. Empty: no hook.
using FileStepHook = std::function<int(FileStep step, const std::string& target)>;
void SetFileStepHook(FileStepHook hook);

// For tests that run the programs: a fault at one step of a save (WriteFilesSafely or
// WriteFileSafely), counted from 1 over the steps of that save in the order they run. For N
// files in one folder: N temporaries created (the companions first, the main file last), each
// written and synced in the same order, N renames (the main file last), one sync of the folder.
// Fail makes the step fail as a full disk would; Kill ends the process the moment before it
// (SIGKILL), as a kill or a power cut would.
struct SaveFault {
  enum class Action { Fail, Kill };
  Action action = Action::Fail;
  int step = 0;
  // Only saves that write a file with this name (the last part of its path); empty: every save.
  std::string fileName;
};
inline constexpr int SaveStepCount(size_t files) {
  return 4 * static_cast<int>(files) + 1;
}
// Sets or (nullopt) clears the fault of this process. Without a call, the environment variable
// KVX50_SAVE_FAULT ("fail:S" or "kill:S", optionally ":NAME") sets it.
void SetSaveFault(std::optional<SaveFault> fault);
// "kill:5:keep.dat" -> {Kill, 5, "keep.dat"}; nullopt when the text is not of that form.
std::optional<SaveFault> ParseSaveFault(std::string_view text);

}  // namespace kvx
