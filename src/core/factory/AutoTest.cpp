/*
 * Builds the production export: a map of which 16-byte image blocks hold data, a table of channel
 * rows and the EPM text that joins both with the whole image. AutoTestState receives MarkBlocks
 * and AddChannelRow calls as an ExportSink while the image is encoded. ResetExport clears that
 * state before a new run. EpmText then writes the row count, every cell, every block flag and
 * every image byte, each on its own CR LF line.
 */
#include "core/factory/AutoTest.h"

#include "core/image/Channels.h"
#include "core/image/Freq.h"
#include "core/image/RadioImage.h"
#include "core/image/Tones.h"

namespace kvx {

namespace {

// Column labels in row order; each cell joins its label and value with "|".
constexpr const char* kColumnNames[kExportColumns] = {
    "显示信道ID", "通信信道ID", "接收频率", "发射频率", "解码",
    "编码",       "功率",       "宽窄带",   "可选信令",
};

std::string PowerText(int power) {
  if (power == 0) return "高";
  if (power == 1) return "中";
  return "低";
}

std::string BandwidthText(int bandwidth) {
  if (bandwidth == 0) return "宽带";
  if (bandwidth == 1) return "中带";
  return "窄带";
}

// DTMF codes are shown one-based (DtmfCode 0 gives "DTMF-1"), two-tone and five-tone numbers as
// stored, and any other Signalling value gives "Off".
std::string SignallingText(const ChannelRecord& c) {
  switch (c.Signalling) {
    case 1:
      return "DTMF-" + std::to_string(c.DtmfCode + 1);
    case 2:
      return "2Tone-" + std::to_string(c.TwoToneCode);
    case 3:
      return "5Tone-" + std::to_string(c.FiveToneCode);
    default:
      return "Off";
  }
}

// "Write #" form: a quoted string.
void WriteString(std::string& out, std::string_view s) {
  out.push_back('"');
  out.append(s);
  out.push_back('"');
  out.append("\r\n");
}
void WriteNumber(std::string& out, long v) {
  out.append(std::to_string(v));
  out.append("\r\n");
}

}  // namespace

bool AutoTestState::AreaOn(ExportArea area) const {
  return ExportAreaFlags[static_cast<size_t>(area)];
}

void AutoTestState::MarkBlocks(size_t address, size_t length) {
  if (length == 0) return;
  // Marks every block the range touches, e.g. address 32, length 20: blocks 32/16 = 2 through
  // (32+19)/16 = 3; blocks at or past kBlockCount are ignored.
  size_t last = (address + length - 1) / 16;
  for (size_t b = address / 16; b <= last && b < kBlockCount; ++b) BlockUsed[b] = 1;
}

void AutoTestState::AddChannelRow(const ChannelRecord& channel) {
  // Rows beyond kMaxExportRows are dropped silently; RowCount always follows the vector's size.
  if (ExportRows.size() >= kMaxExportRows) return;
  ExportRows.push_back(ChannelExportRow(channel));
  RowCount = ExportRows.size();
}

void AutoTestState::ResetExport() {
  BlockUsed.fill(0);
  ExportRows.clear();
  RowCount = 0;
}

// Tone setting A is the channel's receive (decode) tone, B its transmit (encode) tone.
ExportRow ChannelExportRow(const ChannelRecord& c) {
  const BandCheck quiet{};  // no prompts: the export shows no frequency messages
  std::string rx = FreqTextToDisplay(c.RxFreq.Raw(), quiet);
  std::string tx;
  // With no shift the transmit text copies the receive text; minus or plus computes rx ∓ offset
  // (145.0 minus 0.6 gives 144.4); any other Shift value leaves it empty. An unparseable text
  // counts as 0.
  if (c.Shift == ShiftNone) {
    tx = rx;
  } else if (c.Shift == ShiftMinus || c.Shift == ShiftPlus) {
    double r = NumericValue(rx).value_or(0);
    double o = NumericValue(OffsetTextToDisplay(c.Offset.Raw(), quiet)).value_or(0);
    tx = FormatFreqHash0(c.Shift == ShiftMinus ? r - o : r + o);
  }
  // Both ID columns show the zero-based channel number.
  std::string values[kExportColumns] = {
      std::to_string(c.Number - 1),
      std::to_string(c.Number - 1),
      rx,
      tx,
      ToneSettingDisplay(c.ToneAType, c.ToneACtcss, c.ToneADcs, c.ToneAInverted, "Off"),
      ToneSettingDisplay(c.ToneBType, c.ToneBCtcss, c.ToneBDcs, c.ToneBInverted, "Off"),
      PowerText(c.Power),
      BandwidthText(c.Bandwidth),
      SignallingText(c),
  };
  ExportRow row;
  for (size_t i = 0; i < kExportColumns; ++i)
    row[i] = std::string(kColumnNames[i]) + "|" + values[i];
  return row;
}

std::string EpmText(const AutoTestState& state, const RadioImage& image) {
  std::string out;
  out.reserve(200000);
  out.append(std::to_string(state.RowCount)).append(",").append(std::to_string(kExportColumns));
  out.append("\r\n");
  // Bounded by RowCount and the vector's size, so a RowCount set too high writes no missing rows.
  for (size_t r = 0; r < state.RowCount && r < state.ExportRows.size(); ++r)
    for (const auto& cell : state.ExportRows[r]) WriteString(out, cell);
  // After the cells come kBlockCount flag lines, then one line per image byte, each written as a
  // decimal number.
  for (uint8_t used : state.BlockUsed) WriteNumber(out, used);
  for (uint8_t b : image.bytes) WriteNumber(out, b);
  return out;
}

FileStatus WriteEpmFile(const std::string& path, const AutoTestState& state,
                        const RadioImage& image) {
  return WriteFileSafely(path, EpmText(state, image));
}

}  // namespace kvx
