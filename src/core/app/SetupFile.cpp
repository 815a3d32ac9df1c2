/*
 * Persists settings between runs in two places: values of section "language" of
 * language/mysetup.ini, and the four 16-bit feature flags of Setting.ini, both under
 * app.ProgramFolder. The readers turn raw setup text into a port name or a 16-bit number with a
 * fallback. ReadFeatureFlags and SaveFeatureFlags use the same field order, so a saved file reads
 * back unchanged.
 */
#include "core/app/SetupFile.h"

#include <limits>

#include "core/app/ProgramFolder.h"
#include "core/lang/IniFile.h"
#include "core/util/Bytes.h"
#include "core/util/Text.h"

namespace kvx {

namespace {
constexpr std::string_view kSetupSection = "language";
constexpr size_t kFeatureFlagBytes = 8;
}  // namespace

std::string ReadSetupValue(const AppState& app, std::string_view key) {
  return ReadIniValue(SetupFilePath(app.ProgramFolder), kSetupSection, key, kSetupValueLimit);
}

FileStatus WriteSetupValue(const AppState& app, std::string_view key, std::string_view value) {
  return WriteIniValue(SetupFilePath(app.ProgramFolder), kSetupSection, key, value);
}

std::string PortOfSetupValue(std::string_view value) {
  std::string v = Trim(value);
  if (auto n = ParseInteger(v)) {
    // An older setup file numbered the ports from 1.
    if (*n < 1 || *n > 256) return {};
    return "ttyS" + std::to_string(*n - 1);
  }
  return v;
}

int16_t SetupNumber(std::string_view value, int16_t fallback) {
  // Example: "-5" gives -5, while "40000" exceeds 32767 and gives the fallback.
  auto n = ParseInteger(value);
  if (!n || *n < std::numeric_limits<int16_t>::min() || *n > std::numeric_limits<int16_t>::max())
    return fallback;
  return static_cast<int16_t>(*n);
}

bool ReadFeatureFlags(const AppState& app, FeatureFlags& flags) {
  // Cleared first, so every false return leaves all four flags at 0.
  flags = FeatureFlags{};
  // Only the 8 bytes the file holds are read, whatever stands there.
  const FileRead file = ReadRegularFile(FeatureFlagFilePath(app.ProgramFolder), kFeatureFlagBytes,
                                        Oversize::ReadPrefix);
  if (!file.ok() || file.bytes.size() < kFeatureFlagBytes) return false;
  // The field order must match SaveFeatureFlags, or the flags come back swapped.
  ByteReader r(file.bytes);
  flags.FiveToneFeature = r.I16();
  flags.TwoToneFeature = r.I16();
  flags.DtmfFeature = r.I16();
  flags.FourthFeature = r.I16();
  return true;
}

FileStatus SaveFeatureFlags(const AppState& app) {
  std::string out;
  ByteWriter w(out);
  w.I16(app.Features.FiveToneFeature);
  w.I16(app.Features.TwoToneFeature);
  w.I16(app.Features.DtmfFeature);
  w.I16(app.Features.FourthFeature);
  return WriteFileSafely(FeatureFlagFilePath(app.ProgramFolder), out);
}

void SaveDecimalSeparator(AppState& app) {
  // Always '.', since numbers never follow the locale.
  app.SavedDecimalSeparator = '.';
}

void RestoreDecimalSeparator(const AppState&) {}

}  // namespace kvx
