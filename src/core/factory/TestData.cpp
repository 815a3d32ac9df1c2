/*
 * Moves the 32 factory test and calibration values between their forms: the calibration block of a
 * read, the 64-byte .ted file and the dialog's hexadecimal texts. The file form is the values in
 * index order as 16-bit words, written through ByteWriter and read back through ByteReader. Reads
 * and writes can record the path they used. TestValueName gives the dialog label for each index.
 */
#include "core/factory/TestData.h"

#include <charconv>

#include "core/files/DataFile.h"
#include "core/util/SafeFile.h"

namespace kvx {

void TakeCalibrationBlock(TestDataValues& values, ConstBytes block) {
  auto d = [&](size_t i) -> int { return i < block.size() ? block[i] : 0; };
  // Calibration bytes 0 to 5 become values 16 to 21 unchanged.
  for (size_t i = 0; i <= 5; ++i) values[16 + i] = static_cast<int16_t>(d(i));
  // Three 16-bit words, low byte first; a high byte of 0x80 or more is ignored.
  for (size_t k = 0; k < 3; ++k) {
    int lo = d(6 + 2 * k), hi = d(7 + 2 * k);
    // Bytes 0x34, 0x12 give 0x1234; with a high byte of 0x80 or more only the low byte is kept, so
    // 0x34, 0x80 gives 0x34.
    values[22 + k] = static_cast<int16_t>(hi >= 0x80 ? lo : lo | (hi << 8));
  }
  // Bytes 12 to 15 become values 25 to 28; values 29 to 31 are always cleared.
  for (size_t i = 12; i <= 15; ++i) values[25 + (i - 12)] = static_cast<int16_t>(d(i));
  values[29] = values[30] = values[31] = 0;
}

void WriteTestData(const TestDataValues& values, ByteWriter& w) {
  for (int16_t v : values) w.I16(v);
}

void ReadTestData(TestDataValues& values, ByteReader& r) {
  for (int16_t& v : values) v = r.I16();
}

bool ReadTestDataFile(const std::string& path, TestDataValues& values,
                      std::string* lastTestDataFile) {
  // At most 64 bytes are read; the path is recorded after a successful read even when the file
  // then proves too short.
  const FileRead file = ReadRegularFile(path, kTestDataFileSize, Oversize::ReadPrefix);
  if (!file.ok()) return false;
  if (lastTestDataFile) *lastTestDataFile = path;
  if (file.bytes.size() < kTestDataFileSize) return false;
  ByteReader r(file.bytes);
  ReadTestData(values, r);
  return true;
}

bool WriteTestDataFile(const std::string& path, const TestDataValues& values,
                       std::string* lastTestDataFile) {
  // The path is recorded before writing, so a failed write still updates it.
  if (lastTestDataFile) *lastTestDataFile = path;
  std::string block;
  ByteWriter w(block);
  WriteTestData(values, w);
  // Calibration values are not to be lost to a full disk or a crash half-way: the old file
  // stays until the new one is complete.
  return WriteFileSafely(path, block).ok();
}

std::string TestDataPathFor(const std::string& dataFilePath) {
  return CompanionPath(dataFilePath, ".ted");
}

std::string ExistingTestDataPath(const std::string& dataFilePath) {
  return ExistingCompanionPath(dataFilePath, ".ted", 4, ".ted");
}

std::string FormatTestValue(int16_t value) {
  char buf[8];
  // The cast to uint16_t shows negatives in two's complement: -1 becomes 65535, then "ffff", then
  // "FFFF".
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<uint16_t>(value), 16);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::optional<int16_t> ParseTestValue(std::string_view text) {
  // At most four digits keeps the value within 0xFFFF; "8000" becomes -32768. A sign, a prefix or
  // trailing text makes the result nullopt.
  if (text.empty() || text.size() > 4) return std::nullopt;
  unsigned v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v, 16);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return static_cast<int16_t>(static_cast<uint16_t>(v));
}

std::string TestValueName(size_t index, int languageIndex) {
  struct Name {
    const char* english;
    const char* chinese;
  };
  static const Name kNamed[] = {
      {"Frequency Adjust", "频率调整"},
      {"Higher Power", "大高功率"},
      {"High Power", "小高功率"},
      {"Middle Power", "中功率"},
      {"Low Power", "低功率"},
      {"Offset frequency of 25K", "25K频偏"},
      {"Offset frequency of 20K", "20K频偏"},
      {"Offset frequency of 12.5K", "12.5K频偏"},
      {"Microphone Sensitivity", "麦克风灵敏度"},
      {"CTCSS of 25K", "25K CTCSS"},
      {"CTCSS of 20K", "20K CTCSS"},
      {"CTCSS of 12.5K", "12.5K CTCSS"},
  };
  static const char* const kRaw[] = {"test_v",      "powerh1",  "powerhm1",  "powerm1",  "powerl1",
                                     "test_status", "SYS_MOD1", "SYS_MODM1", "SYS_MODN1"};
  // Indices 2 to 13 have translated names and 16 to 24 untranslated ones; 0, 1, 14, 15 and 25 to
  // 31 fall through to "Freq".
  if (index >= 2 && index <= 13) {
    const Name& n = kNamed[index - 2];
    return languageIndex == 2 ? n.chinese : n.english;
  }
  if (index >= 16 && index <= 24) return kRaw[index - 16];
  return "Freq";
}

}  // namespace kvx
