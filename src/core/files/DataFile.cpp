#include "core/files/DataFile.h"

namespace kvx {

std::string ChannelFilePath(std::string_view mainPath) {
  std::string p(mainPath);
  if (p.size() >= 3)
    p.resize(p.size() - 3);
  return p + "fre";
}

bool WriteFileAtomically(const std::string &path, std::string_view bytes) {
  return WriteFileSafely(path, bytes).ok();
}

bool WriteFilesAtomically(const std::vector<FileContent> &files) {
  return WriteFilesSafely(files).ok();
}

std::optional<std::string> ReadFileBytes(const std::string &path) {
  FileRead r = ReadRegularFile(path, kTextFileLimit);
  if (!r.ok())
    return std::nullopt;
  return std::move(r.bytes);
}

} // namespace kvx
