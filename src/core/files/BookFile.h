#pragma once
// The communication-book file: exactly 1792 bytes, the 128 entries as the data file holds them.
#include <string>

#include "core/image/Book.h"
#include "core/util/SafeFile.h"

namespace kvx {

inline constexpr const char* kDefaultBookFileName = "new.cb";
// An existing book file longer than this is not taken as one (its bytes after the book are
// kept on writing, so they are read whole).
inline constexpr uint64_t kBookFileLimit = kTextFileLimit;

// Writes the 1792-byte block at offset 0 of the file through the safe writer; an existing
// longer file keeps its bytes after it. The failure names the file and the cause.
FileStatus WriteBookFile(const std::string& path, const BookEntries& book);

// Reads the first 1792 bytes into `book`. Refused (false, `book` unchanged) when the file is
// not a regular file, cannot be read, is shorter than 1792 bytes, or holds a call ID with
// characters other than digits, blanks and NULs. `why`, when given, says which; `status`,
// when given, gets the file's fault (TooShort for a short file, BadContent for a bad call ID).
bool ReadBookFile(const std::string& path, BookEntries& book, std::string* why = nullptr,
                  FileStatus* status = nullptr);

}  // namespace kvx
