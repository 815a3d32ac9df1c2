#include "core/files/DataFile.h"

#include <sys/stat.h>

namespace kvx {

namespace {

size_t NameStart(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string CompanionPath(std::string_view mainPath, std::string_view extension) {
  const size_t nameStart = NameStart(mainPath);
  const auto dot = mainPath.find_last_of('.');
  // A dot that starts the name (".hidden") or stands in a folder's name is no extension.
  const bool hasExtension = dot != std::string_view::npos && dot > nameStart;
  std::string out(hasExtension ? mainPath.substr(0, dot) : mainPath);
  return out + std::string(extension);
}

std::string ChannelFilePath(std::string_view mainPath) {
  return CompanionPath(mainPath, ".fre");
}

std::string ExistingCompanionPath(std::string_view mainPath, std::string_view extension,
                                  size_t oldCut, std::string_view oldTail) {
  std::string now = CompanionPath(mainPath, extension);
  if (Exists(now)) return now;
  // The older rule, where it stays inside the folder and names something else.
  const size_t nameStart = NameStart(mainPath);
  if (mainPath.size() < nameStart + oldCut) return now;
  std::string old =
      std::string(mainPath.substr(0, mainPath.size() - oldCut)) + std::string(oldTail);
  if (old != now && NameStart(old) == nameStart && old.size() > nameStart && Exists(old))
    return old;
  return now;
}

std::string ExistingChannelFilePath(std::string_view mainPath) {
  return ExistingCompanionPath(mainPath, ".fre", 3, "fre");
}

}  // namespace kvx
