#pragma once
// What the user is told when a file cannot be read or written: the system's own "file error."
// with the file and the cause beside it, in the current language.
#include <string>

#include "core/lang/LanguageTable.h"
#include "core/util/SafeFile.h"

namespace kvx {

// The cause alone ("does not exist", "the disk is full", "is too large: 2048 bytes, at most
// 1792"), from the language file, in English where the file lacks it.
std::string FileFaultText(const LanguageTable& lang, const FileStatus& status);

// FileError, then on a line of its own: the file, a colon and the cause.
std::string FileErrorText(const LanguageTable& lang, const FileStatus& status);

// Replaces the first "%1", "%2", ... in `text` by the values given, in order.
std::string FillPlaceholders(std::string text, std::initializer_list<std::string> values);

}  // namespace kvx
