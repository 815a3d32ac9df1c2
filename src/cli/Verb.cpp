#include "cli/Verb.h"

#include <cstdio>
#include <memory>

namespace kvx::cli {

std::vector<Verb>& Verbs() {
  static std::vector<Verb> verbs;
  return verbs;
}

int Fail(const char* verb, const std::string& message) {
  std::fprintf(stderr, "kvx50-cli %s: %s\n", verb, message.c_str());
  return kExitFailure;
}

int UsageError(const Verb& verb, const std::string& message) {
  std::fprintf(stderr, "kvx50-cli %s: %s\n%s", verb.name, message.c_str(), VerbHelp(verb).c_str());
  return kExitUsage;
}

namespace {

constexpr size_t kUsageWidth = 90;    // the usage line wraps before this column
constexpr size_t kOptionColumn = 26;  // where the descriptions of the options start

bool TakesValue(const CLI::Option& opt) {
  return opt.get_items_expected_max() > 0;
}

// An option as the usage line and the usage errors name it: its short name if it has one, and
// the name of its value ("-o OUT.dat", "--port PATH", "-q").
std::string UsageName(const CLI::Option& opt) {
  if (opt.get_positional()) return opt.get_name(true, false);
  std::string name =
      opt.get_snames().empty() ? "--" + opt.get_lnames().front() : "-" + opt.get_snames().front();
  if (TakesValue(opt)) name += " " + opt.get_type_name();
  return name;
}

// The help of a verb: the usage line, what the verb does, its arguments and options, and the
// exit status.
class VerbFormatter : public CLI::Formatter {
 public:
  VerbFormatter() { column_width(kOptionColumn); }

  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
    std::string out = make_usage(app, app->get_name()) + "\n";
    if (!app->get_description().empty()) out += app->get_description() + "\n\n";
    for (const CLI::Option* opt : app->get_options([](const CLI::Option* o) {
           return o->get_positional() && !o->get_description().empty();
         })) {
      out += make_option(opt, true);
    }
    for (const CLI::Option* opt :
         app->get_options([](const CLI::Option* o) { return o->nonpositional(); })) {
      out += make_option(opt, false);
    }
    if (!app->get_footer().empty()) out += "\n" + app->get_footer() + "\n";
    return out;
  }

  // Every option in the order it was declared, [in brackets] unless it is required.
  std::string make_usage(const CLI::App* app, std::string name) const override {
    std::string out = "Usage: kvx50-cli " + name;
    const size_t indent = out.size() + 1;
    size_t lineStart = 0;
    for (const CLI::Option* opt : app->get_options()) {
      if (opt == app->get_help_ptr()) continue;
      std::string item = UsageName(*opt);
      if (!opt->get_required()) item = "[" + item + "]";
      if (out.size() - lineStart + 1 + item.size() > kUsageWidth) {
        out += "\n";
        lineStart = out.size();
        out += std::string(indent - 1, ' ');
      }
      out += " " + item;
    }
    return out + "\n";
  }

  std::string make_option_name(const CLI::Option* opt, bool positional) const override {
    if (positional) return opt->get_name(true, false);
    std::string names;
    for (const auto& s : opt->get_snames()) names += (names.empty() ? "-" : ", -") + s;
    for (const auto& l : opt->get_lnames()) names += (names.empty() ? "--" : ", --") + l;
    return names;
  }

  std::string make_option_opts(const CLI::Option* opt) const override {
    if (opt->get_positional() || !TakesValue(*opt)) return {};
    return " " + opt->get_type_name();
  }
};

// The App of `verb` with its declaration. `run` holds the values the options are bound to, so
// it must outlive the App.
std::unique_ptr<CLI::App> Declare(const Verb& verb, VerbRun& run) {
  auto app = std::make_unique<CLI::App>("", verb.name);
  app->formatter(std::make_shared<VerbFormatter>());
  // Unknown options and arguments are collected and worded as the verb words them.
  app->allow_extras();
  // An option given twice: the last one counts.
  app->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app->set_help_flag();  // declared last, so that it ends the list of options
  run = verb.declare(*app);
  app->set_help_flag("--help", "show this help and exit");
  return app;
}

bool StartsLikeAnOption(const Verb& verb, const std::string& arg) {
  // A lone "-" is a file name for the verbs that count their files.
  return !arg.empty() && arg[0] == '-' && (arg.size() > 1 || verb.unknownIsUnexpected);
}

std::string Unknown(const Verb& verb, const std::string& arg) {
  return (verb.unknownIsUnexpected ? "unexpected argument " : "unknown option ") + arg;
}

// The first argument the declaration does not take: an unknown option, something that looks
// like an option where an argument stands, or an argument too many.
std::string StrayArgument(const Verb& verb, const CLI::App& app) {
  const std::vector<std::string> extra = app.remaining();
  for (const auto& arg : extra) {
    if (StartsLikeAnOption(verb, arg)) return Unknown(verb, arg);
  }
  for (const CLI::Option* opt :
       app.get_options([](const CLI::Option* o) { return o->get_positional(); })) {
    for (const auto& value : opt->results()) {
      if (StartsLikeAnOption(verb, value)) return Unknown(verb, value);
    }
  }
  if (!extra.empty()) {
    return verb.argumentCountError ? verb.argumentCountError : "unexpected argument " + extra[0];
  }
  return {};
}

// The first required option or argument, in the order declared, that was not given; an option
// given an empty value counts as not given.
std::string MissingArgument(const Verb& verb, const CLI::App& app) {
  for (const CLI::Option* opt : app.get_options()) {
    if (!opt->get_required()) continue;
    if (opt->get_positional() && verb.argumentCountError) {
      if (opt->count() == 0) return verb.argumentCountError;
      continue;
    }
    if (opt->count() > 0 && !opt->results().back().empty()) continue;
    return UsageName(*opt) + " is required";
  }
  return {};
}

}  // namespace

std::string VerbHelp(const Verb& verb) {
  VerbRun run;
  return Declare(verb, run)->help();
}

int RunVerb(const Verb& verb, const std::vector<std::string>& args) {
  VerbRun run;
  const auto app = Declare(verb, run);
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  std::string valueError;  // a value refused, or an option without one
  std::string otherError;
  try {
    app->parse(reversed);
  } catch (const BadValue& e) {
    valueError = e.what();
  } catch (const CLI::ArgumentMismatch& e) {
    // Values are taken whatever they look like, so only an option at the very end lacks one.
    const CLI::Option* opt = args.empty() ? nullptr : app->get_option_no_throw(args.back());
    if (opt && TakesValue(*opt))
      valueError = args.back() + " needs a value";
    else
      otherError = e.what();
  } catch (const CLI::RequiredError&) {
    // worded below
  } catch (const CLI::ParseError& e) {
    otherError = e.what();
  }
  // Of several errors the first of these is told: a stray argument, a refused value, the rest
  // of what CLI11 found, something missing.
  std::string error = StrayArgument(verb, *app);
  if (error.empty()) error = valueError;
  if (error.empty()) error = otherError;
  if (error.empty()) error = MissingArgument(verb, *app);
  if (!error.empty()) return UsageError(verb, error);
  return run();
}

CLI::Validator Refuse(std::function<std::string(const std::string&)> problem) {
  return CLI::Validator(
      [problem = std::move(problem)](std::string& value) {
        const std::string text = problem(value);
        if (!text.empty()) throw BadValue(text);
        return std::string();
      },
      "");
}

void AddHome(CLI::App& app, std::string& home) {
  AddValue(app, "--home", home, "DIR", "the program folder; also KVX50_HOME");
}

CLI::Option* AddValue(CLI::App& app, const std::string& names, std::string& value,
                      const char* valueName, const std::string& description) {
  return app.add_option(names, value, description)->type_name(valueName);
}

CLI::Option* AddValue(CLI::App& app, const std::string& names, std::optional<std::string>& value,
                      const char* valueName, const std::string& description) {
  return app
      .add_option_function<std::string>(
          names, [&value](const std::string& v) { value = v; }, description)
      ->type_name(valueName);
}

}  // namespace kvx::cli
