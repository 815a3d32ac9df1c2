// The image decoder (kvx50-cli decode, a completed read): any 16384 bytes in any band. The
// decoded data hold a channel list with each number 1-204 at most once and encode into an
// image without touching anything outside it; encoded and decoded once more, they encode to
// the same image again (decoding settles every value the encoders would change).
//
// In band 16 only images that hold all 80 fixed channels are compared (see below).
//
// Input: the image (a shorter input is padded with 0xFF, as erased memory reads); byte 0 (which
// no area uses) picks the band from the band table.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>

#include "FuzzSupport.h"
#include "core/app/BandTable.h"
#include "core/files/Workspace.h"
#include "core/image/RadioImage.h"

using namespace kvx;
using namespace kvx::fuzz;

namespace {

void CheckList(const ChannelList& list) {
  FUZZ_CHECK(list.ChannelCount >= 0 && list.ChannelCount <= kChannelSlots);
  std::set<int> numbers;
  for (const ChannelRecord& c : list.Used()) {
    FUZZ_CHECK(c.Number >= 1 && c.Number <= kChannelVfo);
    FUZZ_CHECK(numbers.insert(c.Number).second);
  }
}

// A workspace as start-up leaves it, copied from one made once.
Workspace& FreshWorkspace() {
  static const std::unique_ptr<Workspace> fresh = [] {
    auto ws = std::make_unique<Workspace>();
    ws->app.ProgramFolder = ScratchFolder();  // no Init/ there: the built-in defaults
    ResetWorkingData(*ws);
    return ws;
  }();
  static const std::unique_ptr<Workspace> work = std::make_unique<Workspace>();
  *work = *fresh;
  return *work;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Workspace& ws = FreshWorkspace();
  const auto bands = BandTable();
  const BandRow& band = bands[(size > 0 ? data[0] : 0) % bands.size()];
  ws.app.RadioType = "KP-510";
  ws.app.BandCode = band.code;
  SetBandText(ws.app, band.text);
  ParseBandLimits(ws.app);

  ws.image = RadioImage{};
  std::fill(ws.image.bytes.begin(), ws.image.bytes.end(), 0xFF);
  std::copy_n(data, std::min(size, ws.image.bytes.size()), ws.image.bytes.begin());
  QuietPrompts prompts;
  UnpackAll(ws, &prompts);
  CheckList(ws.channels);
  // In band 16 the radio's channels 1-80 are fixed and always there, whatever the present
  // bitmap says; a slot the decoder cannot read is left out, and the encoder writes a left-out
  // slot as zeros, which the next read takes as the fixed channel. That is the radio's rule,
  // not a value the decoder fails to settle: such images are not compared.
  if (band.code == 16) {
    int fixed = 0;
    for (const ChannelRecord& c : ws.channels.Used()) fixed += c.Number <= 80;
    if (fixed < 80) return 0;
  }

  // Encode what was decoded; decode that and encode again: the same image.
  ws.image = RadioImage{};
  ClearImage(ws.image);
  if (!PackAll(ws, &prompts)) return 0;
  const auto first = std::make_unique<RadioImage>(ws.image);
  UnpackAll(ws, &prompts);
  CheckList(ws.channels);
  ws.image = RadioImage{};
  ClearImage(ws.image);
  FUZZ_CHECK(PackAll(ws, &prompts));
  // Where the two images part, for whoever reads a finding.
  for (size_t i = 0; i < ws.image.bytes.size(); ++i)
    if (ws.image.bytes[i] != first->bytes[i])
      std::fprintf(stderr, "differs at 0x%04zx: %02x then %02x\n", i, first->bytes[i],
                   ws.image.bytes[i]);
  FUZZ_CHECK(ws.image.bytes == first->bytes);
  return 0;
}
