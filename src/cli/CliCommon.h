#pragma once
// What the file verbs (new, dump, encode, decode, ...) share: the --band and --type options, the
// start-up of the program folder, the CLI's answers to the questions of the file operations,
// and opening and saving data files.
#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/files/Workspace.h"
#include "core/util/Prompts.h"

namespace kvx::cli {

// The answers of a file verb: questions are answered yes/OK, the file password dialog gets the
// --file-password value once (a wrong one is not asked again), file dialogs are cancelled.
// Every message goes to stderr as one line "kvx50-cli VERB: SUBJECT: text".
class FilePrompts : public NoDialogPrompts {
 public:
  FilePrompts(std::string verb, std::string subject)
      : verb_(std::move(verb)), subject_(std::move(subject)) {}

  Answer Message(std::string_view text, Icon icon, Buttons buttons,
                 std::string_view title = {}) override;
  std::optional<std::string> FilePassword(std::string_view caption,
                                          std::string_view current) override;

  void SetSubject(std::string subject) { subject_ = std::move(subject); }
  // The answer for the next file password dialog.
  void SetFilePassword(std::optional<std::string> password) { password_ = std::move(password); }
  bool PasswordAsked() const { return passwordAsked_; }
  const std::vector<std::string>& Shown() const { return shown_; }

 private:
  std::string verb_;
  std::string subject_;
  std::optional<std::string> password_;
  bool passwordAsked_ = false;
  std::vector<std::string> shown_;
};

// A message as one line of a log: the CR LF of the two-line texts becomes a space.
std::string OneLine(std::string_view text);

// --band CODE: a band code of the band table, checked where it stands on the command line.
CLI::Option* AddBand(CLI::App& app, std::optional<int>& band, const std::string& description);
// --type TEXT: a radio type, not blank.
CLI::Option* AddType(CLI::App& app, std::optional<std::string>& type,
                     const std::string& description);

// The start-up of the program folder into `ws`, writing nothing there (no verb changes
// settings); false with a line on stderr when no program folder can be used.
bool StartFileSession(const char* verb, const std::string& home, Workspace& ws, Prompts& prompts);

// Opens `path` as Open does, with `filePassword` as the password entered. False with one line on
// stderr naming the file.
bool OpenDataFile(const char* verb, Workspace& ws, const std::string& path,
                  const std::optional<std::string>& filePassword);

// Saves the working data as `path` with the file password `password` (with its channel file
// and, in factory mode, its test-data file), and `extra` files with them, all or none. False
// with one line on stderr naming the file and the cause.
bool SaveDataFile(const char* verb, Workspace& ws, const std::string& path,
                  const std::string& password = "", const std::vector<FileContent>& extra = {});

// The radio type and band a verb works for, adopted as a completed read adopts them.
void AdoptTypeAndBand(Workspace& ws, const std::optional<std::string>& type, int bandCode);

// Writes `bytes` whole to `path` through the safe writer; false with a line on stderr naming the
// file and the cause (the old file is then as it was).
bool WriteOutputFile(const char* verb, const std::string& path, std::string_view bytes);

// The names a data file is read from or saved as: the file, its channel file and its test-data
// file (by the current and the older naming rule).
std::vector<std::string> DataFileNames(const std::string& path);

// An output that is one of the inputs (links followed) would replace what the command reads: it
// is refused with a line on stderr, before anything is done. Empty names and "-" (standard
// output) are skipped.
bool RefuseOutputOverInput(const char* verb, const std::vector<std::string>& outputs,
                           const std::vector<std::string>& inputs);

}  // namespace kvx::cli
