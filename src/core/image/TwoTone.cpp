/*
 * Moves the two-tone settings between the record, which is streamed through ByteWriter and
 * ByteReader, and the radio image. The record stores every 16-bit value high byte first except the
 * tones A-D, and the image does the reverse, so each value changes byte order between the two
 * forms. EncodeTwoTone fills the 32-byte settings block, clears one in-use bit per entry in the
 * map, writes each 16-byte entry and marks the bytes it owns for export. DecodeTwoTone reads the
 * same places back. The divider and tenths helpers turn a frequency in hertz into the stored
 * 16-bit numbers.
 */
#include "core/image/TwoTone.h"

#include <cmath>

#include "core/image/RadioImage.h"
#include "core/util/Text.h"

namespace kvx {
namespace {

// Bytes per entry in the image: four 16-bit values, a seven-byte name and one byte the encoder
// leaves alone.
constexpr size_t kEntrySize = 16;

// Big-endian pair: 0x1234 gives 0x12 then 0x34, while PutLowHigh gives 0x34 then 0x12.
void PutHighLow(ByteWriter& w, uint16_t v) {
  w.U8(static_cast<uint8_t>(v >> 8));
  w.U8(static_cast<uint8_t>(v & 0xFF));
}
void PutLowHigh(ByteWriter& w, uint16_t v) {
  w.U8(static_cast<uint8_t>(v & 0xFF));
  w.U8(static_cast<uint8_t>(v >> 8));
}
uint16_t GetHighLow(ByteReader& r) {
  uint16_t hi = r.U8();
  uint16_t lo = r.U8();
  return static_cast<uint16_t>(hi << 8 | lo);
}
uint16_t GetLowHigh(ByteReader& r) {
  uint16_t lo = r.U8();
  uint16_t hi = r.U8();
  return static_cast<uint16_t>(hi << 8 | lo);
}

// NaN and non-positive values give 0, because !(v > 0) holds for both. Values over 65535 give
// 65535.
uint16_t ClampDivider(double v) {
  if (!(v > 0)) return 0;
  if (v > 65535) return 65535;
  return static_cast<uint16_t>(v);  // truncates toward zero
}

}  // namespace

void TwoToneEntry::Write(ByteWriter& w) const {
  w.I16(Empty);
  PutHighLow(w, RxDivider1);
  PutHighLow(w, RxDivider2);
  PutHighLow(w, RxTone1);
  PutHighLow(w, RxTone2);
  Name.Write(w);
}

void TwoToneEntry::Read(ByteReader& r) {
  Empty = r.I16();
  RxDivider1 = GetHighLow(r);
  RxDivider2 = GetHighLow(r);
  RxTone1 = GetHighLow(r);
  RxTone2 = GetHighLow(r);
  Name.Read(r);
}

void TwoToneSettings::Write(ByteWriter& w) const {
  PutHighLow(w, FirstTone);
  PutHighLow(w, SecondTone);
  w.U8(CallFormat);
  PutHighLow(w, FirstDivider);
  PutHighLow(w, SecondDivider);
  w.U8(Time5);
  w.U8(DecodeResponse);
  w.U8(Sidetone);
  PutLowHigh(w, ToneA);
  PutLowHigh(w, ToneB);
  PutLowHigh(w, ToneC);
  PutLowHigh(w, ToneD);
  w.U8(Time1);
  w.U8(Time2);
  w.U8(Time3);
  w.U8(Time4);
  for (const auto& e : Entries) e.Write(w);
}

void TwoToneSettings::Read(ByteReader& r) {
  FirstTone = GetHighLow(r);
  SecondTone = GetHighLow(r);
  CallFormat = r.U8();
  FirstDivider = GetHighLow(r);
  SecondDivider = GetHighLow(r);
  Time5 = r.U8();
  DecodeResponse = r.U8();
  Sidetone = r.U8();
  ToneA = GetLowHigh(r);
  ToneB = GetLowHigh(r);
  ToneC = GetLowHigh(r);
  ToneD = GetLowHigh(r);
  Time1 = r.U8();
  Time2 = r.U8();
  Time3 = r.U8();
  Time4 = r.U8();
  for (auto& e : Entries) e.Read(r);
}

namespace {
// Every entry becomes unused with zero values, and then entry 0 is put in use with fixed values.
// Names are never touched, so a reset keeps them.
void ResetEntries(std::array<TwoToneEntry, kTwoToneEntries>& entries) {
  for (auto& e : entries) {
    e.Empty = 1;
    e.RxDivider1 = e.RxDivider2 = e.RxTone1 = e.RxTone2 = 0;
  }
  TwoToneEntry& first = entries[0];
  first.Empty = 0;
  first.RxDivider1 = 14920;
  first.RxDivider2 = 5172;
  first.RxTone1 = 3217;
  first.RxTone2 = 9281;
}
}  // namespace

std::array<TwoToneEntry, kTwoToneEntries> TwoToneSettings::DefaultEntries() {
  std::array<TwoToneEntry, kTwoToneEntries> entries{};
  ResetEntries(entries);
  return entries;
}

void ResetTwoTone(TwoToneSettings& s) {
  ResetEntries(s.Entries);
}

bool TwoToneEntryInUse(const TwoToneSettings& s, int n) {
  return n >= 0 && n < kTwoToneEntries && s.Entries[static_cast<size_t>(n)].InUse();
}

// Example: 1000 Hz gives 9600000 / 2000 = 4800 here and 9600000 / 16000 = 600 in DecodeDivider. 50
// Hz gives 96000 here, which clamps to 65535. Zero or negative hertz gives 0.
uint16_t EncodeDivider(double hz) {
  return hz > 0 ? ClampDivider(9600000.0 / (2 * hz)) : 0;
}
uint16_t DecodeDivider(double hz) {
  return hz > 0 ? ClampDivider(9600000.0 / (16 * hz)) : 0;
}

// Example: 1234.56 Hz gives 12346 tenths. A rounded result of 0 or less gives 0, and one above
// 65535 gives 65535.
uint16_t ToneToTenths(double hz) {
  double v = std::nearbyint(hz * 10);  // the default rounding mode: halves to even
  if (!(v > 0)) return 0;
  if (v > 65535) return 65535;
  return static_cast<uint16_t>(v);
}

bool EncodeTwoTone(const TwoToneSettings& s, RadioImage& image, const CodecContext& ctx) {
  // Bytes 792-799 and the last byte of each entry belong to the radio and are left as they
  // are. Every field is byte-sized, so no value can fail to convert.
  Bytes b = image.Span();
  const size_t at = kTwoToneSettingsAddress;
  SetLe16(b, at + 0, s.FirstTone);
  SetLe16(b, at + 2, s.SecondTone);
  SetLe16(b, at + 4, s.FirstDivider);
  SetLe16(b, at + 6, s.SecondDivider);
  b[at + 8] = s.DecodeResponse;
  b[at + 9] = s.Time1;
  b[at + 10] = s.Time2;
  b[at + 11] = s.Time3;
  b[at + 12] = s.Time4;
  b[at + 13] = s.Time5;
  b[at + 14] = s.Sidetone;
  b[at + 15] = s.CallFormat;
  // The tones A-D are big-endian, unlike every other value of the area.
  SetBe16(b, at + 16, s.ToneA);
  SetBe16(b, at + 18, s.ToneB);
  SetBe16(b, at + 20, s.ToneC);
  SetBe16(b, at + 22, s.ToneD);
  ctx.Mark(ExportArea::TwoTone, at, 32);

  // Entry n owns bit n % 8 of map byte n / 8, so entry 10 is bit 2 of the second map byte.
  for (size_t n = 0; n < s.Entries.size(); ++n) {
    const TwoToneEntry& e = s.Entries[n];
    size_t mapAt = kTwoToneMapAddress + n / 8;
    size_t entryAt = kTwoToneEntriesAddress + kEntrySize * n;
    // The template has the map all ones: an entry in use clears its bit.
    if (e.InUse()) {
      SetBit(b, mapAt, static_cast<unsigned>(n % 8), false);
      ctx.Mark(ExportArea::TwoTone, mapAt, 1);
      ctx.Mark(ExportArea::TwoTone, entryAt, kEntrySize);
    }
    // Values and the name are written for every entry, in use or not. Only in-use entries clear
    // their bit and are marked for export, so an unused entry leaves its map bit as the image has
    // it.
    SetLe16(b, entryAt + 0, e.RxDivider1);
    SetLe16(b, entryAt + 2, e.RxDivider2);
    SetLe16(b, entryAt + 4, e.RxTone1);
    SetLe16(b, entryAt + 6, e.RxTone2);
    PutRadioName(b.subspan(entryAt + 8, 7), e.Name.Clean());
  }
  return true;
}

void DecodeTwoTone(TwoToneSettings& s, const RadioImage& image, const CodecContext&) {
  ConstBytes b = image.Span();
  const size_t at = kTwoToneSettingsAddress;
  s.FirstTone = Le16(b, at + 0);
  s.SecondTone = Le16(b, at + 2);
  s.FirstDivider = Le16(b, at + 4);
  s.SecondDivider = Le16(b, at + 6);
  s.DecodeResponse = b[at + 8];
  s.Time1 = b[at + 9];
  s.Time2 = b[at + 10];
  s.Time3 = b[at + 11];
  s.Time4 = b[at + 12];
  s.Time5 = b[at + 13];
  s.Sidetone = b[at + 14];
  // A call format above 14 is read as 0.
  s.CallFormat = b[at + 15] > 14 ? 0 : b[at + 15];
  s.ToneA = Be16(b, at + 16);
  s.ToneB = Be16(b, at + 18);
  s.ToneC = Be16(b, at + 20);
  s.ToneD = Be16(b, at + 22);

  for (size_t n = 0; n < s.Entries.size(); ++n) {
    TwoToneEntry& e = s.Entries[n];
    size_t entryAt = kTwoToneEntriesAddress + kEntrySize * n;
    // A set bit means the entry is empty. This is the reverse of the encoder, which clears the bit
    // for an entry in use.
    e.Empty = GetBit(b, kTwoToneMapAddress + n / 8, static_cast<unsigned>(n % 8)) ? 1 : 0;
    e.RxDivider1 = Le16(b, entryAt + 0);
    e.RxDivider2 = Le16(b, entryAt + 2);
    e.RxTone1 = Le16(b, entryAt + 4);
    e.RxTone2 = Le16(b, entryAt + 6);
    std::string name;
    // The name ends at the first 0x00 or 0xFF byte or after seven bytes. A name shorter than seven
    // bytes gets a NUL character appended before it is stored.
    for (size_t k = 0; k < 7; ++k) {
      uint8_t v = b[entryAt + 8 + k];
      if (v == 0x00 || v == 0xFF) break;
      name += static_cast<char>(v);
    }
    if (name.size() < 7) name += '\0';
    e.Name = name;
  }
}

}  // namespace kvx
