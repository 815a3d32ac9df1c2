/*
 * Checks the byte layout of SettingsRecord: where each area lands when serialised. It also checks
 * that any bytes of the record size, once read and written back, come out exactly the same.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/files/SettingsRecord.h"
#include "core/image/Channels.h"

namespace kvx {
namespace {

// Serialises s with its own Write into a fresh string.
std::string Serialise(const SettingsRecord& s) {
  std::string out;
  ByteWriter w(out);
  s.Write(w);
  return out;
}

uint8_t At(const std::string& bytes, size_t offset) {
  return static_cast<uint8_t>(bytes[offset]);
}

TEST(SettingsRecordLayout, AreasSitAtTheirFileOffsets) {
  SettingsRecord s;
  s.BandCode = 0x1234;
  s.Dtmf.Codes[0].Text = "X";
  s.TwoTone.FirstTone = 0xABCD;  // high byte first in the file
  s.FiveTone.Reserved = 0x5A;
  s.Options.Option0 = 0x0102;
  s.Scan.ScanMode = 0x77;
  s.Scan.PriorityChannel2 = 0x78;
  s.Alert.EmergencyMode = 0x66;
  s.Alert.LoneWorkerTime = 0x67;
  s.ChannelCount = 0x0203;
  s.Book.entries[0].EntryNo = 0x0405;
  s.Book.entries[127].EntryName = "ABCDEFZ";
  s.DecodeTime = 0x11;
  s.Switch4 = 0x12;
  s.Switch5 = 0x13;
  s.Switch6 = 0x14;
  s.Fm.entries[0].Position = 0x0607;
  s.Am.entries[0].Position = 0x0809;
  s.Ble.bytes[0] = 0x21;
  s.Ble.bytes[8] = 0x29;
  s.Spare = {0x31, 0x32, 0x33};

  // Multi-byte fields are little-endian except the two-tone FirstTone. Each entry checks an area's
  // first byte or a byte that shows a field's width and order, such as book entry 127's seventh
  // name byte at 8596.
  const std::string b = Serialise(s);
  ASSERT_EQ(b.size(), kSettingsRecordSize);
  const struct {
    size_t offset;
    uint8_t value;
    const char* what;
  } expected[] = {
      {0, 0x34, "band code low"},     {1, 0x12, "band code high"},
      {2, 'X', "DtmfSettings"},       {529, 0xAB, "TwoToneSettings"},
      {530, 0xCD, "FirstTone low"},   {1097, 0x5A, "FiveToneSettings"},
      {6704, 0x02, "OptionSettings"}, {6705, 0x01, "Option0 high"},
      {6777, 0x77, "ScanSettings"},   {6790, 0x78, "PriorityChannel2"},
      {6791, 0x66, "AlertSettings"},  {6802, 0x67, "LoneWorkerTime"},
      {6803, 0x03, "ChannelCount"},   {6804, 0x02, "ChannelCount high"},
      {6805, 0x05, "BookEntries"},    {8596, 'Z', "last book name byte"},
      {8597, 0x11, "DecodeTime"},     {8598, 0x12, "Switch4"},
      {8599, 0x13, "Switch5"},        {8600, 0x14, "Switch6"},
      {8601, 0x07, "FmList"},         {8853, 0x09, "AmList"},
      {9105, 0x21, "BleOptions"},     {9113, 0x29, "last BLE byte"},
      {9114, 0x31, "spare bytes"},    {9116, 0x33, "last spare byte"},
  };
  for (const auto& e : expected)
    EXPECT_EQ(At(b, e.offset), e.value) << e.what << " at " << e.offset;
}

TEST(SettingsRecordLayout, ArbitraryBytesComeBackUnchanged) {
  // A record read from any file is written back byte for byte (fields nobody edits included).
  std::mt19937 rng(20240611);
  // Twenty records come from a fixed seed, so a failure repeats. Each read must take exactly
  // kSettingsRecordSize bytes without running short before the bytes are compared.
  for (int round = 0; round < 20; ++round) {
    std::string bytes(kSettingsRecordSize, '\0');
    for (auto& c : bytes) c = static_cast<char>(rng() & 0xFF);
    SettingsRecord s;
    ByteReader r(bytes);
    s.Read(r);
    EXPECT_FALSE(r.Short());
    EXPECT_EQ(r.Pos(), kSettingsRecordSize);
    ASSERT_EQ(Serialise(s), bytes) << "round " << round;
  }
}

}  // namespace
}  // namespace kvx
