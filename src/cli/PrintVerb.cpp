// kvx50-cli print: the print-out of a data file as a PDF file, as the print command prints it.
#ifdef KVX50_HAVE_PRINT

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <cstdio>
#include <memory>

#include "cli/CliCommon.h"
#include "cli/Verb.h"
#include "print/PrintItems.h"
#include "print/PrintOut.h"
#include "ui/common/UiText.h"

namespace kvx::cli {
namespace {

// sections defaults to "all" and paper to "A4"; an empty language leaves the program folder's
// language as it is.
struct Options {
  std::string file;
  std::string pdf;
  std::string sections = "all";
  std::string language;
  std::string paper = "A4";
  std::optional<std::string> filePassword;
  std::string home;
};

// Declared ahead, so Run can name the verb in usage errors before kVerb is defined below.
extern const Verb kVerb;

// Checks sections, language and paper first and reports usage errors through UsageError. Only then
// does it refuse a PDF over the input, start the session, open the file, render it and write it.
int Run(const Options& o) {
  const std::string& pdf = o.pdf;
  const std::string& language = o.language;
  const std::string& paper = o.paper;
  std::string error;
  std::vector<int> items;
  if (!ParsePrintItems(o.sections, items, error)) return UsageError(kVerb, error);
  int16_t languageIndex = 0;
  // "en" or "1" is English and "zh" or "2" is Chinese; empty keeps languageIndex at 0, which skips
  // the override below.
  if (language == "en" || language == "1") {
    languageIndex = kLanguageEnglish;
  } else if (language == "zh" || language == "2") {
    languageIndex = kLanguageChinese;
  } else if (!language.empty()) {
    return UsageError(kVerb, "--language is en or zh");
  }
  QPageSize::PageSizeId pageSize = QPageSize::A4;
  // Only "A4", "a4", "Letter" and "letter" are accepted.
  if (paper == "Letter" || paper == "letter") {
    pageSize = QPageSize::Letter;
  } else if (paper != "A4" && paper != "a4") {
    return UsageError(kVerb, "--paper is A4 or Letter");
  }

  const std::string& file = o.file;
  // Refuses a --pdf path that names one of the files DataFileNames gives for the input, before
  // anything is opened.
  if (!RefuseOutputOverInput("print", {pdf}, DataFileNames(file))) return kExitFailure;
  auto ws = std::make_unique<Workspace>();
  FilePrompts prompts("print", file);
  if (!StartFileSession("print", o.home, *ws, prompts)) return kExitFailure;
  if (languageIndex != 0) {
    // Both the app setting and the language object are changed, so each holds the chosen language.
    ws->app.LanguageIndex = languageIndex;
    ws->lang.SetLanguageIndex(languageIndex);
  }
  if (!OpenDataFile("print", *ws, file, o.filePassword)) return kExitFailure;

  // Made in memory, then put in place by the safe writer: the old PDF stays until the new one
  // is whole on the disk.
  constexpr int kPdfResolution = 1200;
  QByteArray document;
  if (!PrintToPdf(*ws, items,
                  QPageLayout(QPageSize(pageSize), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                              QPageLayout::Millimeter),
                  kPdfResolution, Q(ws->CurrentFileName), document))
    return Fail("print", pdf + ": the print-out cannot be made");
  // The size is cast to size_t for the string_view; a failed write exits with kExitFailure.
  return WriteOutputFile(
             "print", pdf,
             std::string_view(document.constData(), static_cast<size_t>(document.size())))
             ? kExitOk
             : kExitFailure;
}

VerbRun Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.description(
      "Opens FILE.dat as Open does and writes its print-out to OUT.pdf: the page header on\n"
      "every page, the page numbers running on across the sections, and the sections of LIST in\n"
      "this order, whatever order LIST names them in:\n"
      "  0 channels (five a page)   3 optional features   4 DTMF   5 2-tone   6 5-tone\n"
      "  7 communication book       8 radio information   9 alert\n"
      "LIST is a list of these numbers separated by commas (\"0,7,9\"), or \"all\" (the default).");
  app.add_option("FILE.dat", o->file, "the data file")->required();
  AddValue(app, "--pdf", o->pdf, "OUT.pdf",
           "the PDF file to write (replaced whole, or left as it was)")
      ->required();
  AddValue(app, "--sections", o->sections, "LIST", "the sections to print (default all)");
  AddValue(app, "--language", o->language, "en|zh",
           "the language of the print-out (default: the program folder's)");
  AddValue(app, "--paper", o->paper, "A4|Letter", "the paper size (default A4), margins 10 mm");
  AddValue(app, "--file-password", o->filePassword, "P",
           "the data file's password, when it has one");
  AddHome(app, o->home);
  app.footer("Exit status: 0 written, 1 failed, 2 usage error.");
  return [o] { return Run(*o); };
}

// Defined after Run and registered by reg just below.
const Verb kVerb{"print", "write the print-out of a data file as a PDF file", Declare,
                 "one data file is required"};
VerbRegistrar reg{kVerb};

}  // namespace
}  // namespace kvx::cli

#endif  // KVX50_HAVE_PRINT
