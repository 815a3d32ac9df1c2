/*
 * Gives the CLI verbs what they share: prompts that print to stderr and answer on their own, the
 * --band and --type options, a session start, opening and saving a data file through the core
 * reader and writer, and guards for output paths. A verb calls StartFileSession first and then
 * OpenDataFile or SaveDataFile; each of these builds its own FilePrompts from the verb and the
 * path, so every message names both. Failures are reported through Fail and returned as false.
 */
#include "cli/CliCommon.h"

#include <algorithm>
#include <cstdio>

#include "cli/Verb.h"
#include "core/app/BandTable.h"
#include "core/app/Startup.h"
#include "core/factory/TestData.h"
#include "core/files/DataFile.h"
#include "core/util/SafeFile.h"
#include "core/util/Text.h"
#include "platform/SystemPorts.h"

namespace kvx::cli {

// Drops carriage returns and turns line feeds into spaces, so "a\r\nb" becomes "a b".
std::string OneLine(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') continue;
    out.push_back(c == '\n' ? ' ' : c);
  }
  return out;
}

// Each message is kept in shown_ and printed to stderr. The answer is fixed: Yes to yes/no
// questions, Cancel to a retry question so that a failing step ends instead of repeating, Ok to
// anything else.
Answer FilePrompts::Message(std::string_view text, Icon, Buttons buttons, std::string_view) {
  const std::string line = OneLine(text);
  shown_.push_back(line);
  std::fprintf(stderr, "kvx50-cli %s: %s%s%s\n", verb_.c_str(), subject_.c_str(),
               subject_.empty() ? "" : ": ", line.c_str());
  switch (buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
      return Answer::Yes;
    case Buttons::RetryCancel:
      return Answer::Cancel;
    default:
      return Answer::Ok;
  }
}

// The given password is handed out only once: the first request gets it and clears it, and any
// later request gets nullopt. passwordAsked_ records that a password was asked for at all.
std::optional<std::string> FilePrompts::FilePassword(std::string_view, std::string_view) {
  passwordAsked_ = true;
  auto answer = std::move(password_);
  password_.reset();
  return answer;
}

CLI::Option* AddBand(CLI::App& app, std::optional<int>& band, const std::string& description) {
  return app
      .add_option_function<std::string>(
          "--band", [&band](const std::string& v) { band = static_cast<int>(*ParseInteger(v)); },
          description)
      ->type_name("CODE")
      ->check(Refuse([](const std::string& v) {
        // The check runs before the callback, so the callback's *ParseInteger is reached only for
        // text that parses. Comparing with its int cast also rejects numbers too large for an int.
        const auto code = ParseInteger(v);
        if (code && IsKnownBandCode(static_cast<int>(*code)) && *code == static_cast<int>(*code))
          return std::string();
        return "--band needs a band code of the band table (for example 3 or 48), not " +
               QuoteForMessage(v);
      }))
      ->trigger_on_parse();
}

CLI::Option* AddType(CLI::App& app, std::optional<std::string>& type,
                     const std::string& description) {
  return AddValue(app, "--type", type, "TEXT", description)
      ->check(Refuse([](const std::string& v) {
        // Refused when CleanText leaves nothing of the value.
        return CleanText(v).empty() ? "--type needs a radio type" : std::string();
      }))
      ->trigger_on_parse();
}

bool StartFileSession(const char* verb, const std::string& home, Workspace& ws, Prompts& prompts) {
  StartupOptions options;
  options.folder.home = home;
  options.folder.env = Environment::FromProcess();
  options.writeSettings = false;  // no verb changes settings: the program folder stays as it is
  SystemPorts ports;
  const StartupResult r = Startup(ws, options, prompts, ports);
  if (!r.ok) {
    // Startup may fail without a message of its own; a general one is given then.
    Fail(verb, r.error.empty() ? "no program folder can be used" : r.error);
    return false;
  }
  return true;
}

bool OpenDataFile(const char* verb, Workspace& ws, const std::string& path,
                  const std::optional<std::string>& filePassword) {
  FilePrompts prompts(verb, path);
  // The password is cleaned; with no --file-password the workspace's password is empty.
  ws.CurrentFilePassword = CleanText(filePassword.value_or(""));
  if (ReadDataFile(ws, prompts, path)) return true;
  // A failed read after a password request means the file is protected; the note on the wrong
  // password is added only when one was given.
  if (prompts.PasswordAsked()) {
    Fail(verb, path + ": the file is protected by a password; give it with --file-password P" +
                   (filePassword ? " (the one given is wrong)" : ""));
  }
  return false;  // the reader's own message (file error) is already on stderr
}

bool SaveDataFile(const char* verb, Workspace& ws, const std::string& path,
                  const std::string& password, const std::vector<FileContent>& extra) {
  FilePrompts prompts(verb, path);
  // The name and password stay in the workspace after the write, whether it succeeds or fails.
  ws.CurrentFileName = path;
  ws.CurrentFilePassword = password;
  return WriteDataFile(ws, prompts, extra);
}

void AdoptTypeAndBand(Workspace& ws, const std::optional<std::string>& type, int bandCode) {
  if (type) ws.app.RadioType = *type;
  ws.app.BandCode = static_cast<int16_t>(bandCode);
  // BandText is set before ParseBandLimits, which works from ws.app.
  ws.app.BandText = BandTextOfCode(bandCode);
  ParseBandLimits(ws.app);
}

bool WriteOutputFile(const char* verb, const std::string& path, std::string_view bytes) {
  const FileStatus status = WriteFileSafely(path, bytes);
  // The status tests true on success; otherwise its description goes to Fail.
  if (status) return true;
  Fail(verb, DescribeFileStatus(status));
  return false;
}

std::vector<std::string> DataFileNames(const std::string& path) {
  // Every name a data file may touch: the main file, plus the channel and test-data files, each
  // both as derived from the path and as it exists on disk.
  return {path, ChannelFilePath(path), ExistingChannelFilePath(path), TestDataPathFor(path),
          ExistingTestDataPath(path)};
}

bool RefuseOutputOverInput(const char* verb, const std::vector<std::string>& outputs,
                           const std::vector<std::string>& inputs) {
  for (const auto& out : outputs) {
    // Empty names and "-" (standard output) are never compared with the inputs.
    if (out.empty() || out == "-") continue;
    for (const auto& in : inputs) {
      // The first output that IsSameFile matches to an input stops the command before anything is
      // written.
      if (in.empty() || !IsSameFile(out, in)) continue;
      Fail(verb, out + ": is also an input of this command (" + in + "): nothing is written");
      return false;
    }
  }
  return true;
}

}  // namespace kvx::cli
