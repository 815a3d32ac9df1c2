#pragma once
// The one object that owns the program's state: AppState, the working data (settings record,
// channel list, test values), the SavedCopy, the RadioImage and the file state. Passed
// explicitly; two workspaces can live side by side.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/AppState.h"
#include "core/factory/AutoTest.h"
#include "core/factory/TestData.h"
#include "core/files/SettingsRecord.h"
#include "core/image/Channels.h"
#include "core/image/RadioImage.h"
#include "core/image/RadioInfo.h"
#include "core/lang/LanguageTable.h"
#include "core/util/Prompts.h"
#include "core/util/SafeFile.h"

namespace kvx {

class ExportSink;

// The data as last loaded, saved or read: compared with the working copy by IsModified.
struct SavedCopy {
  SettingsRecord settings;
  std::array<ChannelRecord, 204> channels{};
  TestDataValues testValues{};
};

struct Workspace {
  AppState app;
  LanguageTable lang;
  SettingsRecord settings;      // working copy
  ChannelList channels;         // working copy; its ChannelCount is the working count
  TestDataValues testValues{};  // working calibration values (factory mode)
  SavedCopy saved;
  RadioImage image;
  RadioInfo radioInfo;
  std::string CurrentFileName = "new.dat";
  bool Untitled = true;
  std::string CurrentFilePassword;
  std::string BookFileName = "new.cb";
  AutoTestState autoTest;
  // The data were opened from a save that was interrupted: the files on disk do not hold them
  // as a pair yet, so they count as modified until they are saved.
  bool PairIncomplete = false;
};

// The reset step of New, without questions: every area to its defaults, the two default
// channels, the default data file of the current type and band, broadcast numbering. Also sets
// CurrentFileName "new.dat", Untitled, BookFileName "new.cb". Leaves working == saved.
void ResetWorkingData(Workspace& ws);

// True when the working data differ from the SavedCopy in anything the modified test compares.
bool IsModified(const Workspace& ws);

// Working -> SavedCopy (the band code of AppState goes into the record first) and back.
void CopyWorkingToSaved(Workspace& ws);
void CopySavedToWorking(Workspace& ws);

// The file commands. Every question and message goes through `prompts`; each returns true when
// the operation completed (false: cancelled or failed, with the message already shown).
bool New(Workspace& ws, Prompts& prompts);
// Another kind of file Open takes besides data files (the text of a plan): the file dialog's
// filter for both kinds, and the reader of a chosen file whose name ends in `extension`.
struct OpenOther {
  std::string filter;
  std::string extension;
  std::function<bool(Workspace&, Prompts&, const std::string&)> read;
};
bool Open(Workspace& ws, Prompts& prompts, const OpenOther* other = nullptr);
bool Save(Workspace& ws, Prompts& prompts);
bool SaveAs(Workspace& ws, Prompts& prompts);

// The files a save of the working data as `path` with `password` writes: the main file first,
// then its channel file and, in factory mode, its test-data file. `saved` receives the
// SavedCopy the save makes (the working data as the files hold them).
std::vector<FileContent> DataFileContents(const Workspace& ws, const std::string& path,
                                          const std::string& password, SavedCopy& saved);

// The writer: asks for the file password, then writes CurrentFileName, its channel file and, in
// factory mode, its test-data file, as one save (core/util/SafeFile.h): under the folder's
// SaveLock, every file written whole to a temporary first, the companions renamed, the main file
// last. `extra` files are written with them, all or none (they are renamed before the main
// file). The SavedCopy takes the working data only once all were written. Failure shows
// FileError with the file and the cause and returns false; the old files are then untouched.
bool WriteDataFile(Workspace& ws, Prompts& prompts, const std::vector<FileContent>& extra = {});
// The reader: the password question, then the main, channel and test-data files into the
// SavedCopy and the working copy. A main file that cannot be read, is not a regular file or has
// not the size of a data file shows FileError with the cause and changes nothing. A channel file
// shorter than ChannelCount records is read as far as it goes; the user is told how many
// channels could not be read. A pair a save left half renamed is recognised: the user is told,
// and the whole data of that save are opened (PairIncomplete). CurrentFileName becomes `path` on
// success.
bool ReadDataFile(Workspace& ws, Prompts& prompts, const std::string& path);

// What a main file holds by itself: its settings record (after the password block, or from
// offset 0 in a block-less file) and its stored password (empty: not protected). nullopt when
// the bytes are too short to hold a record.
struct MainFileContent {
  SettingsRecord settings;
  std::string password;
};
std::optional<MainFileContent> ParseMainFile(std::string_view bytes);

// A block-less data file (settings from offset 0) with its channel and test-data files, the
// file's band code replaced by the current one. With `resetChannels` the two default channels
// replace the file's. Returns false (no message) when the file cannot be read; the working data
// are then copied into the SavedCopy.
bool LoadBlocklessFile(Workspace& ws, const std::string& path, bool resetChannels);
// The default data file of the current type and band from <ProgramFolder>/Init/, else the
// fallback KP-510_3.dat with the two default channels.
void LoadDefaultData(Workspace& ws);

// Encode the working data into ws.image (after ClearImage) / decode ws.image into the working
// data (see core/image/PackAll.h). PackAll returns PackOk.
bool PackAll(Workspace& ws, Prompts* prompts, ExportSink* exportRun = nullptr);
void UnpackAll(Workspace& ws, Prompts* prompts);

}  // namespace kvx
