#pragma once
// Qt's own texts (the file, print, print-preview and page set-up dialogs, the buttons Qt
// supplies) in the program's language: Qt's Chinese catalogue while the language is Chinese,
// Qt's built-in English otherwise. Dialogs made after a switch show the new language.
#include <cstdint>

namespace kvx {

// False when Chinese is asked for and Qt's catalogue is not installed (Qt's texts then stay
// English).
bool UseQtTranslations(int16_t languageIndex);

}  // namespace kvx
