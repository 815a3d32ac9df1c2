/*
 * Moves the FM and AM broadcast lists between their data-file form and the radio image. Each band
 * has a layout: a VFO entry, a run of 4-byte memory entries and a presence bitmap in which a clear
 * bit means in use. Encode writes MHz × 10000 as eight BCD digits and clears presence bits. Decode
 * reads them back, and BroadcastUnits does the rounding. NumberBroadcastEntries sets the positions
 * that only the data file carries.
 */
#include "core/image/Broadcast.h"

#include <cmath>

#include "core/image/CodecContext.h"
#include "core/image/RadioImage.h"

namespace kvx {

namespace {

struct Layout {
  size_t vfo;      // the VFO entry's 4 bytes
  size_t entries;  // memory entry n at entries + 4n
  size_t flags;    // presence bits, 0 = in use
};
constexpr Layout kFm{0x3900, 0x3910, ImageAddr::FmFlags};
constexpr Layout kAm{0x3960, 0x3980, ImageAddr::AmFlags};
constexpr size_t kMemoryEntries = 20;

size_t EntryAddress(const Layout& l, size_t index) {
  // Index 20 (kVfo) has its own address; memory entry n sits at entries + 4n, e.g. FM entry 3 at
  // 0x391C.
  return index == BroadcastList::kVfo ? l.vfo : l.entries + 4 * index;
}

bool Encode(BroadcastList& list, const Layout& l, RadioImage& image, const CodecContext& ctx) {
  // This change is made in the caller's list, not only in the image.
  for (auto& e : list.entries)
    if (e.Frequency == 0) e.InUse = 0;
  for (size_t n = 0; n < BroadcastList::kEntries; ++n) {
    const auto& e = list.entries[n];
    if (e.InUse != 1) continue;  // an empty entry's bytes are not written
    const std::optional<uint32_t> encoded = BroadcastUnits(e.Frequency);
    if (!encoded) {
      ctx.Fail(kBroadcastEncodeError);
      return false;
    }
    uint32_t units = *encoded;
    // The VFO has no presence bit, and bits are only cleared here, so an entry not in use keeps
    // whatever bit the image already had.
    if (n < kMemoryEntries) SetBit(image.Span(), l.flags + n / 8, n % 8, false);
    size_t at = EntryAddress(l, n);
    // Fills the bytes from last to first, two digits per byte; e.g. 98.1 MHz gives 981000 units
    // and the bytes 00 98 10 00.
    for (int i = 3; i >= 0; --i, units /= 100) image[at + i] = IntToBcd(units % 100);
    // Broadcast entries are recorded on every export, whatever its boxes say.
    if (ctx.exportRun) ctx.exportRun->MarkBlocks(at, 4);
  }
  // All 16 bitmap bytes are recorded, whether or not any entry was written.
  if (ctx.exportRun) ctx.exportRun->MarkBlocks(l.flags, 16);
  return true;
}

void Decode(BroadcastList& list, const Layout& l, const RadioImage& image) {
  for (size_t n = 0; n < BroadcastList::kEntries; ++n) {
    auto& e = list.entries[n];
    // The VFO always counts as in use; a memory entry counts as in use when its bit is clear.
    e.InUse = n == BroadcastList::kVfo || !GetBit(image.Span(), l.flags + n / 8, n % 8) ? 1 : 0;
    if (!e.InUse) continue;
    size_t at = EntryAddress(l, n);
    uint32_t units = 0;
    bool digits = true;
    for (size_t i = 0; i < 4; ++i) {
      digits = digits && IsBcdByte(image[at + i]);
      // Builds the value most significant byte first, which reverses Encode; dividing by 10000
      // gives MHz again.
      units = units * 100 + BcdToInt(image[at + i]);
    }
    // Bytes that are not decimal digits (an erased radio) leave the entry empty.
    if (digits)
      e.Frequency = units / 10000.0;
    else
      e.InUse = 0;
  }
}

}  // namespace

// The file form is two 16-bit fields and a double, 12 bytes in all.
void BroadcastEntry::Write(ByteWriter& w) const {
  w.I16(Position);
  w.I16(InUse);
  w.F64(Frequency);
}
void BroadcastEntry::Read(ByteReader& r) {
  Position = r.I16();
  InUse = r.I16();
  Frequency = r.F64();
}

void BroadcastList::Write(ByteWriter& w) const {
  // The 21 entries are written in index order, so the VFO comes last.
  for (const auto& e : entries) e.Write(w);
}
void BroadcastList::Read(ByteReader& r) {
  for (auto& e : entries) e.Read(r);
}

std::optional<uint32_t> BroadcastUnits(double mhz) {
  double x = mhz * 10000.0;
  if (!std::isfinite(x)) return std::nullopt;
  double r = std::floor(x);
  double frac = x - r;
  // Rounds half to even: x = 2.5 stays 2, while x = 3.5 becomes 4.
  if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
  // Eight decimal digits cap the value at 99999999, which is 9999.9999 MHz.
  if (r < 0 || r > 99999999) return std::nullopt;
  return static_cast<uint32_t>(r);
}

void NumberBroadcastEntries(BroadcastList& list) {
  for (size_t i = 0; i < list.entries.size(); ++i)
    list.entries[i].Position = static_cast<int16_t>(i + 1);
}

bool EncodeFm(FmList& list, RadioImage& image, const CodecContext& ctx) {
  return Encode(list, kFm, image, ctx);
}
bool EncodeAm(AmList& list, RadioImage& image, const CodecContext& ctx) {
  return Encode(list, kAm, image, ctx);
}
void DecodeFm(FmList& list, const RadioImage& image, const CodecContext&) {
  Decode(list, kFm, image);
}
void DecodeAm(AmList& list, const RadioImage& image, const CodecContext&) {
  Decode(list, kAm, image);
}

}  // namespace kvx
