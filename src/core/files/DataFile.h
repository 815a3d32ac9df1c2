#pragma once
// The names of a data file's companions (its channel file and test-data file) and the channel
// file's record size.
#include <cstddef>
#include <string>
#include <string_view>

namespace kvx {

constexpr size_t kChannelFileRecordSize = 108;

// A companion of a data file: the same name with its extension replaced by `extension`
// (".fre"), or with `extension` added when the name has none; always in the same folder
// ("abc.dat" -> "abc.fre", "out/sub/ab" -> "out/sub/ab.fre", "x.data" -> "x.fre").
std::string CompanionPath(std::string_view mainPath, std::string_view extension);
// The channel file a save writes: CompanionPath(mainPath, ".fre").
std::string ChannelFilePath(std::string_view mainPath);

// The companion to read. Files were once named by cutting the last `oldCut` characters of the
// main file's name and appending `oldTail` ("x.data" paired with "x.dfre"): where only such a
// file exists, in the same folder, it is the one read; otherwise the name above.
std::string ExistingCompanionPath(std::string_view mainPath, std::string_view extension,
                                  size_t oldCut, std::string_view oldTail);
std::string ExistingChannelFilePath(std::string_view mainPath);

}  // namespace kvx
