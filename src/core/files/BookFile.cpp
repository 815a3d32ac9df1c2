#include "core/files/BookFile.h"

namespace kvx {

FileStatus WriteBookFile(const std::string& path, const BookEntries& book) {
  std::string bytes;
  ByteWriter w(bytes);
  book.Write(w);
  // The bytes an existing longer file holds after the book stay as they were.
  const FileRead old = ReadRegularFile(path, kBookFileLimit);
  if (old.ok()) {
    if (old.bytes.size() > bytes.size()) bytes += old.bytes.substr(bytes.size());
  } else if (old.status.fault != FileFault::Missing) {
    return old.status;
  }
  return WriteFileSafely(path, bytes);
}

bool ReadBookFile(const std::string& path, BookEntries& book, std::string* why,
                  FileStatus* status) {
  auto refuse = [&](const FileStatus& s, const std::string& reason) {
    if (why) *why = reason;
    if (status) *status = s;
    return false;
  };
  const FileRead file = ReadRegularFile(path, BookEntries::kFileSize, Oversize::ReadPrefix);
  if (!file.ok()) return refuse(file.status, FileFaultReason(file.status));
  if (file.bytes.size() < BookEntries::kFileSize) {
    FileStatus s;
    s.fault = FileFault::TooShort;
    s.path = path;
    s.size = file.bytes.size();
    s.limit = BookEntries::kFileSize;
    return refuse(s, FileFaultReason(s));
  }
  BookEntries read;
  ByteReader r(file.bytes);
  read.Read(r);
  // A call ID of anything but digits has no place in the book's sort order or the radio.
  for (const auto& e : read.entries)
    for (char c : e.CallId.Raw())
      if (!(c >= '0' && c <= '9') && c != ' ' && c != '\0') {
        FileStatus s;
        s.fault = FileFault::BadContent;
        s.path = path;
        return refuse(s, "holds a call ID that is not a number");
      }
  book = read;
  return true;
}

}  // namespace kvx
