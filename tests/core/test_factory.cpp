/*
 * Tests the automatic-test export: AutoTestState, which records used 16-byte image blocks and
 * channel rows; the cells built for one channel; the EPM file writer; and RunAutoTestExport, which
 * encodes a Workspace into its image and writes the file. The free tests drive AutoTestState and
 * WriteEpmFile directly. The AutoTestExport fixture gives each test a fresh Workspace on a scratch
 * folder and a ScriptedPrompts that records shown messages. Runs are then judged by the outcome
 * flags, the marked blocks, the image bytes and the prompts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "core/factory/AutoTest.h"
#include "core/factory/Export.h"
#include "core/image/Channels.h"
#include "core/image/RadioImage.h"
#include "support/ScriptedPrompts.h"
#include "test_files_support.h"

using namespace kvx;

namespace {

// A channel in use that receives 145.00000 with a 0.6 MHz offset. Shift keeps its EmptyChannel
// value, which the "no shift" case shows applies no offset.
ChannelRecord Regular(int number) {
  ChannelRecord c = EmptyChannel(number);
  c.InUse = 1;
  c.RxFreq = "014500000";
  c.Offset = "000060000";
  return c;
}

// Splits on CR LF only. A tail with no terminator is kept with a marker appended, so a last line
// lacking CR LF fails any comparison on it. Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      out.push_back(text.substr(at) + "<no CR LF>");
      break;
    }
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

// Collects every block whose BlockUsed flag is set, so whole sets of marks compare at once.
std::set<size_t> UsedBlocks(const AutoTestState& s) {
  std::set<size_t> out;
  for (size_t b = 0; b < kBlockCount; ++b)
    if (s.BlockUsed[b]) out.insert(b);
  return out;
}

}  // namespace

TEST(AutoTest, StartsWithTheChannelBoxAndMarksWholeBlocks) {
  AutoTestState s;
  // A new state has only the channel area switched on.
  EXPECT_TRUE(s.AreaOn(ExportArea::Channels));
  for (size_t a = 1; a < kExportAreaCount; ++a)
    EXPECT_FALSE(s.AreaOn(static_cast<ExportArea>(a))) << a;
  // With 16-byte blocks, bytes 0x3FF and 0x400 fall in blocks 0x3F and 0x40. 0x2000 for 32 bytes
  // gives 0x200 and 0x201, 0x3FF0 for 16 gives only 0x3FF, and a zero length marks nothing.
  s.MarkBlocks(0x3FF, 2);  // straddles two blocks
  s.MarkBlocks(0x2000, 32);
  s.MarkBlocks(0x3FF0, 16);
  s.MarkBlocks(0x500, 0);
  EXPECT_EQ(UsedBlocks(s), (std::set<size_t>{0x3F, 0x40, 0x200, 0x201, 0x3FF}));
  s.AddChannelRow(Regular(1));
  EXPECT_EQ(s.RowCount, 1u);
  // ResetExport clears block marks, the row count and the rows together.
  s.ResetExport();
  EXPECT_TRUE(UsedBlocks(s).empty());
  EXPECT_EQ(s.RowCount, 0u);
  EXPECT_TRUE(s.ExportRows.empty());
}

// Each case edits one field of channel 5 and checks one "header|value" cell. Number 5 shows as 4
// in both ID cells. The 0.6 MHz offset gives 145.6 for Shift 2 and 144.4 for Shift 1, and Shift 3
// leaves the value empty. A tone or signalling code shows only when its type or Signalling selects
// it, and DTMF code 3 shows as 4.
TEST(AutoTest, ChannelRowCells) {
  struct Case {
    const char* what;
    void (*edit)(ChannelRecord&);
    size_t column;
    const char* cell;
  } cases[] = {
      {"display ID", [](ChannelRecord&) {}, 0, "显示信道ID|4"},
      {"communication ID", [](ChannelRecord&) {}, 1, "通信信道ID|4"},
      {"receive", [](ChannelRecord&) {}, 2, "接收频率|145.00000"},
      {"no shift", [](ChannelRecord&) {}, 3, "发射频率|145.00000"},
      {"plus shift", [](ChannelRecord& c) { c.Shift = 2; }, 3, "发射频率|145.60000"},
      {"minus shift", [](ChannelRecord& c) { c.Shift = 1; }, 3, "发射频率|144.40000"},
      {"bad shift", [](ChannelRecord& c) { c.Shift = 3; }, 3, "发射频率|"},
      {"DCS 19", [](ChannelRecord& c) { c.ToneAType = 2, c.ToneADcs = 19; }, 4, "解码|D023N"},
      {"DCS inverted",
       [](ChannelRecord& c) { c.ToneBType = 2, c.ToneBDcs = 19, c.ToneBInverted = 1; }, 5,
       "编码|D023I"},
      {"CTCSS", [](ChannelRecord& c) { c.ToneAType = 1, c.ToneACtcss = 12; }, 4, "解码|97.4"},
      {"no tone", [](ChannelRecord& c) { c.ToneBCtcss = 12; }, 5, "编码|Off"},
      {"high", [](ChannelRecord& c) { c.Power = 0; }, 6, "功率|高"},
      {"middle", [](ChannelRecord& c) { c.Power = 1; }, 6, "功率|中"},
      {"low", [](ChannelRecord& c) { c.Power = 2; }, 6, "功率|低"},
      {"wide", [](ChannelRecord& c) { c.Bandwidth = 0; }, 7, "宽窄带|宽带"},
      {"mid band", [](ChannelRecord& c) { c.Bandwidth = 1; }, 7, "宽窄带|中带"},
      {"narrow", [](ChannelRecord& c) { c.Bandwidth = 2; }, 7, "宽窄带|窄带"},
      {"DTMF", [](ChannelRecord& c) { c.Signalling = 1, c.DtmfCode = 3; }, 8, "可选信令|DTMF-4"},
      {"2Tone", [](ChannelRecord& c) { c.Signalling = 2, c.TwoToneCode = 7; }, 8,
       "可选信令|2Tone-7"},
      {"5Tone", [](ChannelRecord& c) { c.Signalling = 3, c.FiveToneCode = 99; }, 8,
       "可选信令|5Tone-99"},
      {"off", [](ChannelRecord& c) { c.TwoToneCode = 7; }, 8, "可选信令|Off"},
  };
  for (const auto& c : cases) {
    ChannelRecord ch = Regular(5);
    c.edit(ch);
    EXPECT_EQ(ChannelExportRow(ch)[c.column], c.cell) << c.what;
  }
}

TEST(AutoTest, RowTableHoldsAtMost455Rows) {
  AutoTestState s;
  // Adds 500 rows cycling through channels 1 to 200. Repeated numbers still count as rows, and the
  // count stops at kMaxExportRows.
  for (int i = 0; i < 500; ++i) s.AddChannelRow(Regular(1 + i % 200));
  EXPECT_EQ(s.RowCount, kMaxExportRows);
  EXPECT_EQ(s.ExportRows.size(), 455u);
}

// Each write ends with CR LF. The order is a "rows,cells" header, each row's cells quoted one per
// line, one 0 or 1 per block, then each image byte in decimal. Channel 3 shows display ID 2.
TEST(AutoTest, EpmFileHasOneWritePerLine) {
  AutoTestState s;
  s.AddChannelRow(Regular(3));
  s.MarkBlocks(0x2040, 32);
  RadioImage img;
  img[0] = 7;
  img[0x3FFF] = 255;
  std::string path = (std::filesystem::temp_directory_path() / "kvx50-sett.EPM").string();
  ASSERT_TRUE(WriteEpmFile(path, s, img));
  std::ifstream f(path, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(f), {}};
  auto lines = Lines(text);
  // One header line, 9 cells for the single row, then kBlockCount flags and kImageSize bytes.
  ASSERT_EQ(lines.size(), 1 + 9 + kBlockCount + kImageSize);
  EXPECT_EQ(lines[0], "1,9");
  EXPECT_EQ(lines[1], "\"显示信道ID|2\"");
  EXPECT_EQ(lines[9], "\"可选信令|Off\"");
  EXPECT_EQ(lines[10], "0");          // block 0
  // Marking 32 bytes from 0x2040 set blocks 0x204 and 0x205.
  EXPECT_EQ(lines[10 + 0x204], "1");  // the marked channel record
  EXPECT_EQ(lines[10 + 0x205], "1");
  EXPECT_EQ(lines[10 + kBlockCount], "7");  // image byte 0
  EXPECT_EQ(lines.back(), "255");
  // A path inside a folder that does not exist makes the writer return false.
  EXPECT_FALSE(WriteEpmFile("/nonexistent-dir/x.EPM", s, img));
}

// Each test gets a new Workspace prepared on its own scratch folder, so no state carries between
// tests.
class AutoTestExport : public ::testing::Test {
 protected:
  void SetUp() override {
    ws = std::make_unique<Workspace>();
    test::PrepareWorkspace(*ws, folder.Path());
  }
  test::ScratchFolder folder;
  std::unique_ptr<Workspace> ws;
  test::ScriptedPrompts prompts;
};

TEST_F(AutoTestExport, ChannelBoxOnlyGivesTenRowsAndTheirBlocks) {
  for (int n = 1; n <= 10; ++n) ASSERT_TRUE(ws->channels.AppendChannel(Regular(n * 3)));
  ws->autoTest.ResetExport();
  ws->autoTest.BlockUsed[0x100] = 1;  // left from an earlier export: reset first
  const std::string path = folder / "out.EPM";
  ExportOutcome r = RunAutoTestExport(*ws, path, &prompts);
  EXPECT_TRUE(r.packOk);
  EXPECT_TRUE(r.written);
  // Only the channel box is on by default, so ten channels give ten rows.
  EXPECT_EQ(ws->autoTest.RowCount, 10u);
  // The channel records, the channel bitmaps, and the broadcast lists' flag blocks, which are
  // recorded on every encoding whatever the boxes say.
  std::set<size_t> expected = {0x10, 0x11, 0x12, 0x13, 0x3F, 0x397};
  for (int n = 1; n <= 10; ++n) {
    // Channel k's 32-byte record starts at 0x2000 + 32*(k-1); channel 3, for example, covers
    // blocks 0x204 and 0x205.
    size_t at = 0x2000 + 32 * static_cast<size_t>(n * 3 - 1);
    expected.insert(at / 16);
    expected.insert(at / 16 + 1);
  }
  EXPECT_EQ(UsedBlocks(ws->autoTest), expected);
  EXPECT_TRUE(prompts.shown.empty());
  std::ifstream f(path, std::ios::binary);
  std::string first;
  std::getline(f, first);
  // getline splits at LF, so the header keeps its CR: ten rows of nine cells.
  EXPECT_EQ(first, "10,9\r");
}

// Export encodes from copies. The settings, compared as serialised bytes, and the channels come
// back unchanged, though the image shows the book sorted.
TEST_F(AutoTestExport, WorkingDataStayAndTheImageHoldsTheEncodedData) {
  ws->settings.Book.entries[0].CallId = std::string("5\0   ", 5);
  ws->settings.Book.entries[1].CallId = std::string("123\0 ", 5);  // would be sorted first
  ws->settings.Fm.entries[2].InUse = 1;                            // frequency 0: emptied
  ws->settings.Fm.entries[2].Frequency = 0;
  ASSERT_TRUE(ws->channels.AppendChannel(Regular(1)));
  std::string before;
  ByteWriter w(before);
  ws->settings.Write(w);
  const ChannelList channelsBefore = ws->channels;
  ws->autoTest.ExportAreaFlags.fill(true);

  ExportOutcome r = RunAutoTestExport(*ws, folder / "all.EPM", &prompts);
  EXPECT_TRUE(r.packOk);
  std::string after;
  ByteWriter w2(after);
  ws->settings.Write(w2);
  EXPECT_EQ(after, before);
  EXPECT_EQ(ws->channels, channelsBefore);

  // The image holds the encoded data: channel 1 on 145 MHz with a 0.6 MHz offset in BCD at
  // 0x2000 and its present bit cleared, and the book sorted ("123" before "5").
  const uint8_t channel1[8] = {0x01, 0x45, 0x00, 0x00, 0x00, 0x00, 0x60, 0x00};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(ws->image[0x2000 + i], channel1[i]) << i;
  EXPECT_EQ(ws->image[0x0100] & 0x01, 0);
  // Book numbers at 0x1980 begin with "123", so the sorting reached the image only.
  EXPECT_EQ(ws->image[0x1980], '1');
  EXPECT_EQ(ws->image[0x1981], '2');
}

// An Option0 of 300 makes encoding fail with the option prompt, yet the file is still written. A
// later write failure shows only in written, and the prompt names the missing folder.
TEST_F(AutoTestExport, EncoderFailureStillExportsAndUnwritableFileShowsItsMessage) {
  ws->settings.Options.Option0 = 300;
  ExportOutcome r = RunAutoTestExport(*ws, folder / "partial.EPM", &prompts);
  EXPECT_FALSE(r.packOk);
  EXPECT_TRUE(r.written);
  EXPECT_TRUE(prompts.Saw("SetCommDataByOptionError"));

  ws->settings.Options.Option0 = 0;
  r = RunAutoTestExport(*ws, folder / "missing-dir/x.EPM", &prompts);
  EXPECT_TRUE(r.packOk);
  EXPECT_FALSE(r.written);
  // The message in the language of the run, with the file and the cause.
  EXPECT_EQ(prompts.shown.back().text, std::string(kEpmFileErrorEnglish) + "\r\n" +
                                           (folder / "missing-dir") + ": does not exist");
  // After switching to Chinese, the same failure's message starts with kEpmFileError instead of
  // the English text.
  ws->lang.SetLanguageIndex(kLanguageChinese);
  r = RunAutoTestExport(*ws, folder / "missing-dir/x.EPM", &prompts);
  EXPECT_TRUE(prompts.shown.back().text.starts_with(kEpmFileError));
}
