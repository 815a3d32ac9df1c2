// The channel record's file form, the working list and its operations, the default records and
// the grid's channel clipboard.
#include <algorithm>
#include <cmath>

#include "core/image/Channels.h"
#include "core/image/Freq.h"
#include "core/image/Tones.h"
#include "core/util/Text.h"

namespace kvx {

namespace {

// Given to VisitChannelFields, which drives both of these visitors, so the file form is the fields
// in that order; reading and writing stay matched.
struct FileWriter {
  ByteWriter& w;
  void operator()(std::string_view, const int16_t& v) const { w.I16(v); }
  template <size_t N>
  void operator()(std::string_view, const FixedText<N>& t) const {
    t.Write(w);
  }
};

struct FileReader {
  ByteReader& r;
  void operator()(std::string_view, int16_t& v) const { v = r.I16(); }
  template <size_t N>
  void operator()(std::string_view, FixedText<N>& t) const {
    t.Read(r);
  }
};

// These two numbers can never be deleted.
bool IsFixedChannel(int number) {
  return number == kChannelCall || number == kChannelVfo;
}

// Copies the first record of that number with InUse 1; true when one was found.
bool CopyInto(const ChannelList& list, ChannelClipboard& clip, int row) {
  for (const ChannelRecord& c : list.Used()) {
    if (c.Number == row && c.InUse == 1) {
      clip.Record = c;
      return true;
    }
  }
  // On a miss the clipboard is left marking an empty row, so a later paste deletes the target row.
  clip.Record.InUse = 0;  // the emptiness of the row; the other fields stay
  return false;
}

}  // namespace

void ChannelRecord::Write(ByteWriter& w) const {
  VisitChannelFields(*this, FileWriter{w});
}

void ChannelRecord::Read(ByteReader& r) {
  VisitChannelFields(*this, FileReader{r});
}

size_t ChannelList::Count() const {
  // A stored count outside 0..kChannelSlots is clamped, so lookups never read past the slots.
  return static_cast<size_t>(std::clamp<int>(ChannelCount, 0, kChannelSlots));
}

// Gives the slot index of the first record with that number, searching only the used slots.
std::optional<int> ChannelList::FindChannel(int number) const {
  for (size_t i = 0; i < Count(); ++i)
    if (Slots[i].Number == number) return static_cast<int>(i);
  return std::nullopt;
}

ChannelRecord* ChannelList::Find(int number) {
  std::optional<int> at = FindChannel(number);
  return at ? &Slots[static_cast<size_t>(*at)] : nullptr;
}

const ChannelRecord* ChannelList::Find(int number) const {
  std::optional<int> at = FindChannel(number);
  return at ? &Slots[static_cast<size_t>(*at)] : nullptr;
}

bool ChannelList::ChannelExists(int number) const {
  return FindChannel(number).has_value();
}

bool ChannelList::ChannelInUse(int number) const {
  const ChannelRecord* c = Find(number);
  return c && c->InUse == 1;
}

bool ChannelList::AppendChannel(const ChannelRecord& record) {
  size_t n = Count();
  if (n >= Slots.size()) return false;
  Slots[n] = record;
  ChannelCount = static_cast<int16_t>(n + 1);
  return true;
}

bool ChannelList::DeleteChannel(int number) {
  if (IsFixedChannel(number)) return false;
  std::optional<int> at = FindChannel(number);
  if (!at) return false;
  size_t n = Count();
  // Later records move down one slot to keep their order; the old last slot keeps a stale copy
  // outside Count.
  for (size_t i = static_cast<size_t>(*at); i + 1 < n; ++i) Slots[i] = Slots[i + 1];
  ChannelCount = static_cast<int16_t>(n - 1);
  return true;
}

// Gives the number itself when that memory channel exists; otherwise the last memory channel in
// slot order, or 0 when there is none.
int ChannelList::ValidChannelRef(int number) const {
  int last = 0;
  for (const ChannelRecord& c : Used()) {
    if (c.Number < 1 || c.Number > kMemoryChannels) continue;
    if (c.Number == number) return number;
    last = c.Number;
  }
  return last;
}

ChannelRecord DefaultChannel(int number, const AppState& app) {
  ChannelRecord c;
  c.Number = static_cast<int16_t>(number);
  c.InUse = 1;
  c.ScanSkip = 1;
  // The middle of the receive band, upper limit taken as a whole number.
  const double middle = (std::nearbyint(app.RxHigh) + app.RxLow) / 2;
  c.RxFreq = DisplayToFreqText(FormatFixed(middle, 4));
  c.Offset = kZeroFreq;
  // The name is a single NUL character, the same form a decoded short name takes.
  c.Name = std::string_view("\0", 1);
  c.Step = kDefaultStepPosition;
  c.ToneACtcss = 20;  // 127.3 Hz
  c.ToneBCtcss = 20;
  c.PttIdCode = "00000";
  return c;
}

void NewDefaultChannels(ChannelList& list, const AppState& app) {
  // A new list holds only CALL and VFO.
  list.Slots[0] = DefaultChannel(kChannelCall, app);
  list.Slots[1] = DefaultChannel(kChannelVfo, app);
  list.ChannelCount = 2;
}

ChannelRecord EmptyChannel(int number) {
  ChannelRecord c;
  c.Number = static_cast<int16_t>(number);
  c.RxFreq = kNoFreq;
  c.Offset = kZeroFreq;
  c.Name = "";
  c.Step = kDefaultStepPosition;
  c.PttIdCode = "00000";
  return c;
}

std::string ChannelLabel(int number, bool kv520) {
  switch (number) {
    case kChannelPA:
      return "PA";
    case kChannelPB:
      return "PB";
    case kChannelCall:
      return "CALL";
    case kChannelVfo:
      return "VFO";
    default:
      // KV520 shows numbers as they are; other models show them one lower, e.g. channel 1 as "0".
      return std::to_string(kv520 ? number : number - 1);
  }
}

void CopyChannel(const ChannelList& list, ChannelClipboard& clip, int row) {
  CopyInto(list, clip, row);
}

void CutChannel(ChannelList& list, ChannelClipboard& clip, int row) {
  // Deletes only when a record was copied, so cutting an empty row changes nothing.
  if (CopyInto(list, clip, row)) list.DeleteChannel(row);
}

void PasteChannel(ChannelList& list, const ChannelClipboard& clip, int row) {
  if (clip.Record.InUse != 1) {
    list.DeleteChannel(row);  // pasting an empty row; CALL and VFO stay
    return;
  }
  // An existing row is overwritten in place and keeps the target number.
  if (ChannelRecord* c = list.Find(row)) {
    *c = clip.Record;
    c->Number = static_cast<int16_t>(row);
    return;
  }
  ChannelRecord copy = clip.Record;
  copy.Number = static_cast<int16_t>(row);
  list.AppendChannel(copy);  // numbers are unique, so a free slot exists
}

// Returns true for cut, delete and a paste with a filled clipboard, even when the list did not
// change; copy and unknown commands return false.
bool ChannelCommand(ChannelList& list, ChannelClipboard& clip, std::string_view command, int row) {
  if (command == "C") {
    // Marked filled even when the row is empty, so pasting afterwards deletes the target row.
    clip.ClipboardFilled = true;
    CopyChannel(list, clip, row);
    return false;
  }
  if (command == "X") {
    clip.ClipboardFilled = true;
    CutChannel(list, clip, row);
    return true;
  }
  if (command == "V") {
    if (!clip.ClipboardFilled) return false;
    PasteChannel(list, clip, row);
    return true;
  }
  if (command == "D") {
    list.DeleteChannel(row);
    return true;
  }
  return false;
}

}  // namespace kvx
