#pragma once
// What the fleet tests check of a radio they programmed: in the range a write covers its memory
// is the plan with the unit's fields encoded, byte for byte; and the fields in which it differs
// from the plan's own encoding ("Channel 5 Name", "DtmfSettings OwnId") are the unit's.
#include <memory>
#include <set>
#include <string>

#include "core/files/DataDiff.h"
#include "core/files/Workspace.h"
#include "core/fleet/UnitsTable.h"

namespace kvx::test {

struct ProgrammedRadio {
  std::string mismatch;  // "address N" of the first byte that is not the expected one
  std::set<std::string> fields;
};

inline ProgrammedRadio CheckProgrammedRadio(const Workspace& plan, const Unit* unit,
                                            ConstBytes memory) {
  ProgrammedRadio out;
  if (memory.size() != kImageSize) {
    out.mismatch = "a memory of " + std::to_string(memory.size()) + " bytes";
    return out;
  }
  auto settings = std::make_unique<SettingsRecord>(plan.settings);
  auto channels = std::make_unique<ChannelList>(plan.channels);
  if (unit) ApplyUnit(*unit, *settings, *channels);
  auto expected = std::make_unique<RadioImage>();
  auto planImage = std::make_unique<RadioImage>();
  if (!EncodeForRadio(*settings, *channels, plan.app, *expected) ||
      !EncodeForRadio(plan.settings, plan.channels, plan.app, *planImage)) {
    out.mismatch = "the plan cannot be encoded";
    return out;
  }
  for (size_t a = 0x0100; a < kImageSize && out.mismatch.empty(); ++a) {
    if (a >= 0x0160 && a < 0x0170) continue;  // the calibration block is never written
    if (memory[a] != expected->bytes[a]) out.mismatch = "address " + std::to_string(a);
  }
  auto radioImage = std::make_unique<RadioImage>();
  std::copy(memory.begin(), memory.end(), radioImage->bytes.begin());
  auto a = std::make_unique<RadioData>(), b = std::make_unique<RadioData>();
  DecodeAsRadio(*planImage, plan.app, *a);
  DecodeAsRadio(*radioImage, plan.app, *b);
  for (const auto& d : DiffData({plan.app.BandCode, &a->settings, &a->channels, nullptr},
                                {plan.app.BandCode, &b->settings, &b->channels, nullptr}))
    out.fields.insert(d.area + (d.number ? " " + std::to_string(d.number) : "") + " " + d.field);
  return out;
}

}  // namespace kvx::test
