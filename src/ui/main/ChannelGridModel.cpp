/*
 * Table model behind the channel grid: kRows rows by kColumns columns of texts built from the
 * workspace's channels. The band fit, header label and error mark of each row are kept in parallel
 * vectors indexed by row minus one. LoadShowList and RefreshLabels fill the language texts and
 * labels; ShowListByData rebuilds every row and signals only what differs, and ReShowGrid redraws
 * a single row. data and headerData read these caches for text, colours, tooltips and fonts. The
 * remaining methods answer lookups by 1-based channel number.
 */
#include "ui/main/ChannelGridModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <algorithm>

#include "core/app/BandTable.h"
#include "core/files/Workspace.h"
#include "core/image/Freq.h"
#include "core/image/Tones.h"
#include "ui/common/PaletteColours.h"
#include "ui/common/UiText.h"

namespace kvx {

namespace {
// The designed colours; on a dark palette each gives way to one that reads on it.
const QColor kHeadColour(0, 0, 155);
const QColor kLabelColour(0, 0, 255);
const QColor kEvenRowColour(250, 250, 240);
const QColor kOutsideBandColour(255, 218, 208);
const QColor kOutsideBandText(170, 0, 0);

// Only the two outside flags are compared, which is all that decides the row's colours and
// tooltip.
bool SameFit(const BandFit& a, const BandFit& b) {
  return a.rxOutside == b.rxOutside && a.txOutside == b.txOutside;
}
const QColor kErrorLabelColour(200, 0, 0);

// The shade of a row outside the band: the designed pink on a light palette, a dark red on a
// dark one, so that the palette's own text reads on it.
QColor OutsideBandShade() {
  // The palette is read on every call; a base lightness below 128 counts as dark.
  const QPalette palette = QGuiApplication::palette();
  return palette.color(QPalette::Base).lightness() < 128 ? QColor(96, 32, 24)
                                                          : kOutsideBandColour;
}

QColor HeaderText(const QColor& designed) {
  return TextColourOn(designed, QGuiApplication::palette().color(QPalette::Button));
}
}  // namespace

// Every per-row vector is sized to kRows up front, so indexing by row is in range before the first
// ShowListByData; the cells are empty until then.
ChannelGridModel::ChannelGridModel(const Workspace& ws, Prompts* prompts, QObject* parent)
    : QAbstractTableModel(parent),
      ws_(ws),
      prompts_(prompts),
      cells_(kRows),
      fits_(kRows),
      labels_(kRows),
      rowErrors_(kRows) {}

int ChannelGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kRows;
}

int ChannelGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant ChannelGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= kRows || index.column() >= kColumns) return {};
  switch (role) {
    case Qt::DisplayRole:
      return cells_[index.row()][index.column()];
    case Qt::TextAlignmentRole:
      return int(Qt::AlignCenter);
    case Qt::BackgroundRole: {
      // gridRow is 1-based, so model rows 1, 3, 5 and so on get the stripe. The outside-band shade
      // is checked first and wins over the stripe.
      const int gridRow = index.row() + 1;
      if (fits_[index.row()].Outside()) return QBrush(OutsideBandShade());
      if (gridRow % 2 == 0) return QBrush(ShadeOn(kEvenRowColour, QGuiApplication::palette()));
      return {};
    }
    case Qt::ForegroundRole: {
      const BandFit& fit = fits_[index.row()];
      // Only the frequency columns turn red: column 0 by the receive flag and column 1 by the
      // transmit flag.
      if ((index.column() == 0 && fit.rxOutside) || (index.column() == 1 && fit.txOutside))
        return QBrush(TextColourOn(kOutsideBandText, OutsideBandShade()));
      return {};
    }
    case Qt::ToolTipRole:
      return BandToolTip(index.row() + 1);
    default:
      return {};
  }
}

QVariant ChannelGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= kColumns) return {};
    if (role == Qt::DisplayRole) return heads_[section];
    if (role == Qt::ForegroundRole) return QBrush(HeaderText(kHeadColour));
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
  }
  if (section < 0 || section >= kRows) return {};
  // A row counts as marked when its error text is non-empty; marked rows get a red, bold label
  // with the error as tooltip.
  const bool marked = !rowErrors_[section].isEmpty();
  if (role == Qt::DisplayRole) return labels_[section];
  if (role == Qt::ForegroundRole)
    return QBrush(HeaderText(marked ? kErrorLabelColour : kLabelColour));
  if (role == Qt::ToolTipRole && marked) return rowErrors_[section];
  if (role == Qt::FontRole && marked) {
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return {};
}

void ChannelGridModel::LoadShowList() {
  const LanguageTable& L = ws_.lang;
  labelHead_ = Q(L.GetLangText(3006));
  heads_[0] = Q(L.GetLangText(1101));
  heads_[1] = Q(L.GetLangText(1140));
  heads_[2] = Q(L.GetLangText(1103));
  heads_[3] = Q(L.GetLangText(1104));
  heads_[4] = Q(L.GetLangText(1106));
  heads_[5] = Q(L.GetLangText(1108));
  heads_[6] = Q(L.GetLangText(1109));
  // The two tone headings take two lines each, the shared text 1107 over 1112 or 1113.
  heads_[7] = Q(L.GetLangText(1107)) + "\n" + Q(L.GetLangText(1112));
  heads_[8] = Q(L.GetLangText(1107)) + "\n" + Q(L.GetLangText(1113));
  heads_[9] = Q(L.GetLangText(1110));

  none_ = Q(L.GetLangText(1206));
  listFlag0_ = Q(L.GetLangText(1202));
  listFlag1_ = Q(L.GetLangText(1203));
  power_ = {Q(L.GetLangText(1204)), Q(L.GetLangText(1221)), Q(L.GetLangText(1205))};
  steps_.clear();
  // The step texts depend on the band code, so their number varies; TextsOf leaves the step cell
  // empty for an index outside them.
  for (std::string_view s : StepTexts(ws_.app.BandCode)) steps_.push_back(Q(s));
}

void ChannelGridModel::RefreshLabels() {
  // kv520_ also decides RowHidden and is passed to every label.
  kv520_ = DisplayModelName(ws_.app.RadioType, ws_.app.BandCode) == "KV-520";
  for (int r = 1; r <= kRows; ++r) labels_[r - 1] = Q(ChannelLabel(r, kv520_));
}

ChannelGridModel::RowTexts ChannelGridModel::TextsOf(const ChannelRecord& c) const {
  const BandCheck check{&ws_.app, prompts_, {}};
  RowTexts t;
  const std::string rx = FreqTextToDisplay(c.RxFreq.Clean(), check);
  const std::string offset = OffsetTextToDisplay(c.Offset.Clean(), check);
  t[0] = Q(rx);
  t[1] = Q(TransmitFreqDisplay(rx, offset, c.Shift));
  t[2] = QL1(c.Name.Clean());
  if (c.Step >= 0 && c.Step < static_cast<int>(steps_.size())) t[3] = steps_[c.Step];
  // One rule for both redraws: a value above 2 shows as the narrowest bandwidth.
  const int bw = c.Bandwidth < 0 ? 0 : (c.Bandwidth > 2 ? 2 : c.Bandwidth);
  t[4] = Q(kBandwidthListTexts[bw]);
  t[5] = c.ListFlag == 1 ? listFlag1_ : listFlag0_;
  // A power value outside 0-2 shows as the first power text.
  t[6] = power_[(c.Power >= 0 && c.Power <= 2) ? c.Power : 0];
  const std::string none = U8(none_);
  t[7] = Q(ToneSettingDisplay(c.ToneAType, c.ToneACtcss, c.ToneADcs, c.ToneAInverted, none));
  t[8] = Q(ToneSettingDisplay(c.ToneBType, c.ToneBCtcss, c.ToneBDcs, c.ToneBInverted, none));
  switch (c.Signalling) {
    case 1:
      // The DTMF code is shown 1-based: code 0 shows as "DTMF M1".
      t[9] = QString("DTMF M%1").arg(c.DtmfCode + 1);
      break;
    case 2:
      t[9] = QString("2tone %1").arg(c.TwoToneCode);
      break;
    case 3:
      t[9] = QString("5tone %1").arg(c.FiveToneCode);
      break;
    // Signalling 0 and any unlisted value show the none text.
    default:
      t[9] = none_;
  }
  return t;
}

void ChannelGridModel::ShowListByData() {
  // The grid's shape never changes, so the cells and headers whose texts changed are announced
  // rather than the model reset: the view keeps its current cell, selection and scroll
  // position, does not lay itself out again, and repaints only what is new.
  const auto oldHeads = heads_;
  const QString oldLabelHead = labelHead_;
  const auto oldLabels = labels_;
  const auto oldCells = std::move(cells_);
  // Must run before TextsOf, which reads steps_, power_, none_ and the list flag texts filled
  // here.
  LoadShowList();
  RefreshLabels();
  const auto oldFits = std::move(fits_);
  cells_.assign(kRows, RowTexts{});
  fits_.assign(kRows, BandFit{});
  // Channels numbered outside 1 to kRows are skipped; rows without a channel stay empty, with an
  // empty fit.
  for (const ChannelRecord& c : ws_.channels.Used())
    if (c.Number >= 1 && c.Number <= kRows) {
      cells_[c.Number - 1] = TextsOf(c);
      fits_[c.Number - 1] = ChannelBandFit(c, ws_.app);
    }

  // One dataChanged spans from the first to the last changed row, unchanged rows between included;
  // for example, changes at rows 3 and 40 give one range from 3 to 40.
  int first = kRows, last = -1;
  // The size checks treat a row missing from the old vectors as changed.
  for (int r = 0; r < kRows; ++r)
    if (r >= static_cast<int>(oldCells.size()) || cells_[r] != oldCells[r] ||
        r >= static_cast<int>(oldFits.size()) || !SameFit(fits_[r], oldFits[r])) {
      first = std::min(first, r);
      last = r;
    }
  if (last >= 0) emit dataChanged(index(first, 0), index(last, kColumns - 1));
  if (heads_ != oldHeads || labelHead_ != oldLabelHead)
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
  if (labels_ != oldLabels) emit headerDataChanged(Qt::Vertical, 0, kRows - 1);
}

void ChannelGridModel::ReShowGrid(int row) {
  if (row < 1 || row > kRows) return;
  const ChannelRecord* c = ws_.channels.Find(row);
  // A number with no channel clears that row and its fit.
  cells_[row - 1] = c ? TextsOf(*c) : RowTexts{};
  fits_[row - 1] = c ? ChannelBandFit(*c, ws_.app) : BandFit{};
  emit dataChanged(index(row - 1, 0), index(row - 1, kColumns - 1));
}

BandFit ChannelGridModel::RowBandFit(int row) const {
  if (row < 1 || row > kRows) return {};
  return fits_[row - 1];
}

std::vector<int> ChannelGridModel::RowsOutsideBand() const {
  std::vector<int> rows;
  for (int r = 1; r <= kRows; ++r)
    if (fits_[r - 1].Outside() && !RowHidden(r)) rows.push_back(r);
  return rows;
}

QString ChannelGridModel::BandToolTip(int row) const {
  const BandFit fit = RowBandFit(row);
  if (!fit.Outside()) return {};
  const QString band = Q(ws_.app.BandText);
  QStringList lines;
  if (fit.rxOutside) lines << Q(ws_.lang.GetLangText(9222)).arg(band);
  if (fit.txOutside) lines << Q(ws_.lang.GetLangText(9223)).arg(band);
  return lines.join(u'\n');
}

QString ChannelGridModel::CellText(int row, int column) const {
  // Uses grid coordinates where row 0 and column 0 are the headers, so row runs 0 to kRows and
  // column 0 to kColumns. For example, CellText(1, 1) is the first channel's receive frequency.
  if (row < 0 || row > kRows || column < 0 || column > kColumns) return {};
  if (row == 0) return column == 0 ? labelHead_ : heads_[column - 1];
  if (column == 0) return labels_[row - 1];
  return cells_[row - 1][column - 1];
}

void ChannelGridModel::MarkErrorRows(std::vector<QString> errors) {
  // Resizing pads missing rows with empty, unmarked strings and drops entries beyond kRows.
  errors.resize(kRows);
  int first = kRows, last = -1;
  for (int r = 0; r < kRows; ++r) {
    // Only rows whose text changed count; a single headerDataChanged covers the first to the last
    // of them.
    if (errors[r] == rowErrors_[r]) continue;
    rowErrors_[r] = std::move(errors[r]);
    first = std::min(first, r);
    last = r;
  }
  if (last >= 0) emit headerDataChanged(Qt::Vertical, first, last);
}

bool ChannelGridModel::RowMarked(int row) const {
  return row >= 1 && row <= kRows && !rowErrors_[row - 1].isEmpty();
}

bool ChannelGridModel::RowHidden(int row) const {
  // Only row 200 is ever hidden, and only when the model name is KV-520.
  return kv520_ && row == 200;
}

int ChannelGridModel::RowOfLabel(const QString& label) const {
  const QString wanted = label.trimmed();
  // 0 means no row, both for a blank label and for no match.
  if (wanted.isEmpty()) return 0;
  for (int r = 1; r <= kRows; ++r)
    if (!RowHidden(r) && labels_[r - 1].compare(wanted, Qt::CaseInsensitive) == 0) return r;
  return 0;
}

int ChannelGridModel::FindRow(const QString& text, int fromRow, bool includeFrom) const {
  const QString wanted = text.trimmed();
  if (wanted.isEmpty()) return 0;
  // fromRow is clamped to 1 to kRows before the search.
  const int start = std::clamp(fromRow, 1, kRows);
  // The search wraps around. With includeFrom false it starts after the start row and ends on it:
  // from row 5 it visits 6, 7 and so on to kRows, then 1 to 5.
  for (int i = includeFrom ? 0 : 1; i <= kRows; ++i) {
    const int r = (start - 1 + i) % kRows + 1;
    if (RowHidden(r)) continue;
    const RowTexts& t = cells_[r - 1];
    // Columns 1-3: receive frequency, transmit frequency, name.
    for (int c = 0; c < 3; ++c)
      if (t[c].contains(wanted, Qt::CaseInsensitive)) return r;
  }
  return 0;
}

}  // namespace kvx
