#pragma once
// Data-file helpers: the channel file's name and record size, and the whole-file reading and
// writing used by every file the system saves.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

constexpr size_t kChannelFileRecordSize = 108;

// "abc.dat" -> "abc.fre": the last three characters replaced (the test-data file is
// TestDataPathFor of factory/TestData.h).
std::string ChannelFilePath(std::string_view mainPath);

// Writes `bytes` to a temporary file in the folder of `path`, flushes it to disk and renames it
// over `path`: an interrupted save leaves either the old file or the new one, never a mix, and
// a shorter file keeps no stale bytes.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// The same for the files of one save: every file is written to its temporary file first; only
// when all of them were written are they renamed over the old ones. False when any could not be
// written (the old files are then all untouched) or when two of them share a name. A replaced
// file keeps its permissions.
struct FileContent {
  std::string path;
  std::string bytes;
};
bool WriteFilesAtomically(const std::vector<FileContent>& files);

// Fault injection, so that tests can stop a save at any point of its own choosing. The steps of
// one WriteFilesAtomically call over N files, numbered from 1: for each file in turn, 2i+1
// creates its temporary file and 2i+2 writes and flushes it; then 2N+1 ... 3N rename the
// temporary files over their targets in order. A fault at step S either makes that step fail
// as a full disk would (Fail: the save's own failure path runs) or ends the process the moment
// before the step, as a kill or a power cut would (Kill: SIGKILL, nothing cleaned up).
struct SaveFault {
  enum class Action { Fail, Kill };
  Action action = Action::Fail;
  int step = 0;
  // Only saves of a file with this name (the last part of its path); empty: every save.
  std::string fileName;
};
inline constexpr int SaveStepCount(size_t files) {
  return 3 * static_cast<int>(files);
}
// Sets or (nullopt) clears the fault of this process. Without a call, the environment
// variable KVX50_SAVE_FAULT ("fail:S" or "kill:S", optionally ":NAME") sets it, for the tests
// that run the programs.
void SetSaveFault(std::optional<SaveFault> fault);
// "kill:5:keep.dat" -> {Kill, 5, "keep.dat"}; nullopt when the text is not of that form.
std::optional<SaveFault> ParseSaveFault(std::string_view text);

// The whole file, or nullopt when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::string& path);

}  // namespace kvx
