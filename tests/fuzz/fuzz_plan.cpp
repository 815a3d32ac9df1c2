// load: any bytes as the text of a plan, in normal and factory mode.
//
// Checked: a refused plan writes no file and names a path; an accepted one gives a channel list
// of 0 to 204 records, each number 1-204 at most once, and data that are not modified; its data
// files are written and read back as the same plan, and that plan loads again to the same text.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "FuzzSupport.h"
#include "core/factory/TestData.h"
#include "core/files/DataFile.h"
#include "core/files/Workspace.h"
#include "plan/PlanJson.h"

using namespace kvx;
using namespace kvx::fuzz;

namespace {

// A fresh started workspace, copied from one made once (no Init/ in the scratch folder: the
// built-in defaults).
Workspace& NewWorkspace(bool factory, int which) {
  static const std::array<std::unique_ptr<Workspace>, 2> fresh = [] {
    std::array<std::unique_ptr<Workspace>, 2> made;
    for (int f = 0; f < 2; ++f) {
      made[f] = std::make_unique<Workspace>();
      made[f]->app.FactoryMode = f;
      made[f]->app.ProgramFolder = ScratchFolder();
      ResetWorkingData(*made[f]);
    }
    return made;
  }();
  static const std::array<std::unique_ptr<Workspace>, 2> work = {std::make_unique<Workspace>(),
                                                                 std::make_unique<Workspace>()};
  *work[which] = *fresh[factory ? 1 : 0];
  return *work[which];
}

bool Exists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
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
  const bool factory = size > 0 && (data[size - 1] & 1);
  const std::string out = ScratchFolder() + "/plan.dat";
  for (const std::string& p : {out, ChannelFilePath(out), TestDataPathFor(out)}) RemoveFile(p);

  Workspace* ws = &NewWorkspace(factory, 0);
  const auto error = LoadPlan(text, *ws, PlanBand{std::nullopt, size % 3 == 0});
  if (error) {
    // As load does: nothing is written for a refused plan.
    FUZZ_CHECK(!error->message.empty());
    FUZZ_CHECK(error->path.empty() || error->path.starts_with("."));
    FUZZ_CHECK(!Exists(out) && !Exists(ChannelFilePath(out)));
    return 0;
  }
  CheckList(ws->channels);
  FUZZ_CHECK(!IsModified(*ws));
  const std::string plan = WritePlan(PlanOf(*ws));

  QuietPrompts prompts;
  ws->CurrentFileName = out;
  FUZZ_CHECK(WriteDataFile(*ws, prompts));
  Workspace* back = &NewWorkspace(factory, 1);
  FUZZ_CHECK(ReadDataFile(*back, prompts, out));
  FUZZ_CHECK(WritePlan(PlanOf(*back)) == plan);

  // The plan it prints loads again to the same text.
  back = &NewWorkspace(factory, 1);
  FUZZ_CHECK(!LoadPlan(plan, *back, PlanBand{}));
  FUZZ_CHECK(WritePlan(PlanOf(*back)) == plan);
  return 0;
}
