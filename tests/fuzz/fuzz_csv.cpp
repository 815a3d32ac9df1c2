// The CSV reader of the channel import: any text, against a list with a few channels in the
// band of 136-174 MHz. The import never fails without saying why; the channel list it gives
// holds each number 1-204 at most once, every channel it took fits the radio's memory, its
// notes come in line order and every echo of a field is quoted and short; and the channels it
// gives, exported and imported again, come back as the same data with nothing refused.
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "FuzzSupport.h"
#include "core/app/BandTable.h"
#include "core/files/ChannelCsv.h"
#include "core/files/DataDiff.h"
#include "core/image/CodecContext.h"
#include "core/image/RadioImage.h"

using namespace kvx;
using namespace kvx::fuzz;

namespace {

struct Fixture {
  AppState app;
  ChannelList list;
};

const Fixture& Start() {
  static const std::unique_ptr<Fixture> fixture = [] {
    auto f = std::make_unique<Fixture>();
    SetBandText(f->app, BandTextOfCode(3));
    f->app.BandCode = 3;
    ParseBandLimits(f->app);
    NewDefaultChannels(f->list, f->app);
    ChannelRecord c = EmptyChannel(5);
    c.InUse = 1;
    c.RxFreq = "014550000";
    c.Name = "FIVE";
    f->list.AppendChannel(c);
    return f;
  }();
  return *fixture;
}

void CheckList(const ChannelList& list) {
  FUZZ_CHECK(list.ChannelCount >= 0 && list.ChannelCount <= kChannelSlots);
  std::set<int> numbers;
  for (const ChannelRecord& c : list.Used()) {
    FUZZ_CHECK(c.Number >= 1 && c.Number <= kChannelVfo);
    FUZZ_CHECK(numbers.insert(c.Number).second);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Fixture& f = Start();
  CsvImportOptions options;
  options.replace = size > 0 && (data[0] & 1);
  const auto result =
      std::make_unique<CsvImportResult>(ImportChannelCsv(text, f.list, f.app, options));
  if (!result->ok) {
    FUZZ_CHECK(!result->error.empty());
    FUZZ_CHECK(result->channels == f.list);
    return 0;
  }
  CheckList(result->channels);
  FUZZ_CHECK(result->imported >= result->corrected);
  int line = 0;
  for (const CsvRowNote& note : result->notes) {
    FUZZ_CHECK(note.line > line);
    line = note.line;
    // A note echoes fields quoted and cut: never a raw control character, never a flood.
    for (char c : note.text) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20);
    FUZZ_CHECK(note.text.size() < 2000);
  }
  RadioImage image;
  ClearImage(image);
  QuietPrompts prompts;
  const CodecContext ctx{&prompts, &f.app};
  FUZZ_CHECK(PackChannels(result->channels, image, ctx));

  // What the import gave goes through an export and an import unchanged.
  const std::string exported = ExportChannelCsv(result->channels, f.app);
  const auto again =
      std::make_unique<CsvImportResult>(ImportChannelCsv(exported, result->channels, f.app));
  FUZZ_CHECK(again->ok && again->refused == 0);
  // Compared as the data (texts after CleanText), as the modified test and diff compare them.
  FUZZ_CHECK(DiffData(DataView{3, nullptr, &result->channels, nullptr},
                      DataView{3, nullptr, &again->channels, nullptr})
                 .empty());
  return 0;
}
