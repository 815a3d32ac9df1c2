#pragma once
// The fixed texts of the print-out and of the selection dialog, read by the page frame, the
// sections and the dialog alike.
#include <QString>
#include <array>

namespace kvx {

struct Workspace;

// The built-in print texts of a language (1 English, 2 Chinese), UTF-8.
struct PrintTexts {
  const char* title;
  const char* modelLabel;
  const char* bandLabel;
  const char* fileLabel;
  const char* selectAll;
  const char* clearAll;
  const char* printerSetup;
  const char* ok;
  const char* cancel;
  const char* nothingSelected;
  const char* off;
  const char* on;
  const char* preview;
  // Item captions by item number (0-8; item 9 is language text 2600, items 1 and 2 unused).
  std::array<const char*, 9> items;
};
const PrintTexts& PrintTextsFor(int languageIndex);
// The caption of an item in the current language of `ws` (item 9 from the language file).
QString PrintItemCaption(const Workspace& ws, int item);

}  // namespace kvx
