#pragma once
// kvx50-cli verbs: each verb is its own source and registers itself here.
// Exit codes: 0 success, 1 failure (one line on stderr naming the file or port), 2 usage.
//
// A verb declares its options and arguments once, on a CLI11 App: its --help, its usage line and
// the parsing of its command line are all made from that declaration.
#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvx::cli {

// What runs a verb once its command line has been parsed into the values its declaration bound.
using VerbRun = std::function<int()>;

struct Verb {
  const char* name;
  const char* summary;  // one line for the verb list
  // Declares the verb's description, options, arguments and footer on `app`, and returns what
  // runs the verb with the values they receive.
  VerbRun (*declare)(CLI::App& app);
  // The words of the usage errors, which differ between the verbs:
  // when set, the text for any other number of arguments than the verb declares ("one data file
  // is required"); otherwise a missing argument is "NAME is required" and one too many is
  // "unexpected argument X".
  const char* argumentCountError = nullptr;
  // An unknown option (and an argument starting with "-") is an "unexpected argument X" rather
  // than an "unknown option X".
  bool unknownIsUnexpected = false;
};

std::vector<Verb>& Verbs();

struct VerbRegistrar {
  explicit VerbRegistrar(Verb v) { Verbs().push_back(v); }
};

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Prints "kvx50-cli VERB: message" on stderr and returns kExitFailure.
int Fail(const char* verb, const std::string& message);
// Prints "kvx50-cli VERB: message" and the verb's help on stderr and returns kExitUsage.
int UsageError(const Verb& verb, const std::string& message);

// The --help text of `verb`, made from its declaration.
std::string VerbHelp(const Verb& verb);

// Parses `args` (what follows the verb) by the verb's declaration and runs it; a usage error
// goes to stderr with the help and gives kExitUsage.
int RunVerb(const Verb& verb, const std::vector<std::string>& args);

// A value an option does not take, found while its command line is parsed: the text is the
// usage error as it stands ("--band needs a band code ...").
struct BadValue : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A check for CLI::Option::check: `problem` returns the usage error for a value it refuses and
// an empty text for one it takes.
CLI::Validator Refuse(std::function<std::string(const std::string&)> problem);

// Declares --home DIR, which every verb takes (it may also stand before the verb).
void AddHome(CLI::App& app, std::string& home);

// Declares an option with one value, named VALUENAME in the help; the last one given counts.
// The std::optional form tells an empty value from none.
CLI::Option* AddValue(CLI::App& app, const std::string& names, std::string& value,
                      const char* valueName, const std::string& description);
CLI::Option* AddValue(CLI::App& app, const std::string& names, std::optional<std::string>& value,
                      const char* valueName, const std::string& description);

}  // namespace kvx::cli
