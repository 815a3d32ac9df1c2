#include "core/app/FactoryMode.h"

#include "core/app/ProgramFolder.h"
#include "core/util/SafeFile.h"
#include "core/util/Text.h"

namespace kvx {

bool DecideFactoryMode(std::string_view programFolder) {
  // One fixed 128-byte record from the start; a shorter file gives what it holds.
  constexpr uint64_t kRecord = 128;
  const FileRead file =
      ReadRegularFile(FactoryMarkerPath(programFolder), kRecord, Oversize::ReadPrefix);
  return file.ok() && CleanText(file.bytes) == kFactoryMarker;
}

}  // namespace kvx
