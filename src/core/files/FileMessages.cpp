/*
 * Turns a failed file operation's FileStatus into the text shown to the user. Each fault picks a
 * language-file string by id, falling back to the English text beside it when the language file
 * has none. Counts and the kind of non-regular file are put into the "%1", "%2" marks by
 * FillPlaceholders. FileErrorText puts the built-in FileError line above the path and that cause.
 */
#include "core/files/FileMessages.h"

#include <sys/stat.h>

#include <cerrno>

namespace kvx {

namespace {

// The language file's text, or the English one where the file has none.
std::string Text(const LanguageTable& lang, int id, const char* english) {
  std::string text = lang.GetLangText(id);
  // An empty language text counts as missing, so the English wording is used instead.
  return text.empty() ? english : text;
}

// Checked in this order; any mode that matches none of these tests, a regular file included, is
// reported as "something else".
std::string KindText(const LanguageTable& lang, mode_t mode) {
  if (S_ISFIFO(mode)) return Text(lang, LangId(9164), "a FIFO");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return Text(lang, LangId(9165), "a device");
  if (S_ISDIR(mode)) return Text(lang, LangId(9166), "a folder");
  if (S_ISSOCK(mode)) return Text(lang, LangId(9167), "a socket");
  return Text(lang, LangId(9168), "something else");
}

}  // namespace

// Each mark is replaced once, numbered from 1 in the order of `values`: "is too short: %1 bytes,
// %2 needed" with {"10", "108"} gives "is too short: 10 bytes, 108 needed".
std::string FillPlaceholders(std::string text, std::initializer_list<std::string> values) {
  int n = 1;
  for (const std::string& value : values) {
    const std::string mark = "%" + std::to_string(n++);
    if (const auto at = text.find(mark); at != std::string::npos)
      text.replace(at, mark.size(), value);
  }
  return text;
}

std::string FileFaultText(const LanguageTable& lang, const FileStatus& s) {
  switch (s.fault) {
    case FileFault::Missing:
      return Text(lang, LangId(9150), "does not exist");
    case FileFault::NotRegular:
      return FillPlaceholders(Text(lang, LangId(9151), "is not a regular file (%1)"),
                              {KindText(lang, s.mode)});
    case FileFault::ReadOnly:
      return Text(lang, LangId(9152), "is read-only: it was not replaced");
    case FileFault::Permission:
      // A permission fault caused by EROFS gets its own, more precise wording.
      if (s.err == EROFS) return Text(lang, LangId(9160), "is on a read-only file system");
      return Text(lang, LangId(9153), "permission denied");
    case FileFault::DiskFull:
      if (s.err == EDQUOT) return Text(lang, LangId(9155), "the disk quota is exceeded");
      return Text(lang, LangId(9154), "the disk is full");
    case FileFault::TooShort:
      return FillPlaceholders(Text(lang, LangId(9156), "is too short: %1 bytes, %2 needed"),
                              {std::to_string(s.size), std::to_string(s.limit)});
    case FileFault::TooLarge:
      // Without a known limit there is no size to compare against, so the system's reason is used.
      if (s.limit == 0) break;
      return FillPlaceholders(Text(lang, LangId(9157), "is too large: %1 bytes, at most %2"),
                              {std::to_string(s.size), std::to_string(s.limit)});
    case FileFault::BadContent:
      return Text(lang, LangId(9169), "is not a file of this kind");
    case FileFault::SameAsInput:
      return Text(lang, LangId(9158), "is also another file of this command");
    case FileFault::Busy:
      return Text(lang, LangId(9159),
                  "another program is saving in this folder and does not finish");
    case FileFault::None:
    case FileFault::Other:
      break;
  }
  // Reached by None, Other and TooLarge with a zero limit.
  return FileFaultReason(s);  // the system's own words
}

std::string FileErrorText(const LanguageTable& lang, const FileStatus& status) {
  return std::string(lang.BuiltIn().FileError) + "\r\n" + status.path + ": " +
         FileFaultText(lang, status);
}

}  // namespace kvx
