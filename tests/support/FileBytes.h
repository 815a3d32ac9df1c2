#pragma once
// Whole files for the tests, through the programs' own reader and writer.
#include <optional>
#include <string>
#include <string_view>

#include "core/util/SafeFile.h"

namespace kvx::test {

// The whole file, or nullopt when it is missing or not a regular file.
inline std::optional<std::string> ReadBytes(const std::string& path) {
  FileRead read = ReadRegularFile(path, uint64_t{1} << 30);
  if (!read.ok()) return std::nullopt;
  return std::move(read.bytes);
}

inline bool WriteBytes(const std::string& path, std::string_view bytes) {
  return WriteFileSafely(path, bytes).ok();
}

}  // namespace kvx::test
