/*
 * Turns data-check findings into the rows of a five-column table. Each finding's severity becomes
 * a standard style icon with its translated word as tooltip, its area becomes a name from a fixed
 * list of language texts, and its record becomes the number as the editing window shows it.
 * SetUpFindingList sets the columns, heads and row sizing before FillFindingList replaces the
 * rows, and every cell carries the finding's index so a selected row leads back to its finding.
 */
#include "ui/common/FindingRows.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>

#include "core/app/BandTable.h"
#include "core/files/Workspace.h"
#include "ui/common/UiText.h"

namespace kvx {

// The icons come from the application's current style, so they follow its look; a severity outside
// the three gives a null icon.
QIcon SeverityIcon(Severity severity) {
  QStyle* style = QApplication::style();
  switch (severity) {
    case Severity::Error:
      return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case Severity::Warning:
      return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case Severity::Hint:
      return style->standardIcon(QStyle::SP_MessageBoxInformation);
  }
  return {};
}

QString SeverityText(Severity severity, const LanguageTable& lang) {
  switch (severity) {
    case Severity::Error:
      return Q(lang.GetLangText(9463));
    case Severity::Warning:
      return Q(lang.GetLangText(9464));
    case Severity::Hint:
      return Q(lang.GetLangText(9465));
  }
  return {};
}

QString AreaText(CheckArea area, const LanguageTable& lang) {
  // The areas in their order, each with the name of the window that edits it.
  static constexpr int kIds[] = {LangId(9466), LangId(9467), LangId(9468), LangId(9469),
                                 LangId(9470), LangId(9471), LangId(9472), LangId(9473),
                                 LangId(9474), LangId(9475), LangId(9476)};
  // The area's enum value indexes kIds directly, so the enum's order must match the table's; a
  // value past its end gives empty text.
  const auto index = static_cast<size_t>(area);
  return index < std::size(kIds) ? Q(lang.GetLangText(kIds[index])) : QString();
}

QString RecordText(const Finding& f, const Workspace& ws) {
  if (!f.record) return {};
  // A channel number outside 1..kChannelSlots falls through to the plain number below.
  if (f.area == CheckArea::Channels && *f.record >= 1 && *f.record <= kChannelSlots) {
    // The channel label depends on whether the radio type and band code show as the KV-520 model.
    const bool kv520 = DisplayModelName(ws.app.RadioType, ws.app.BandCode) == "KV-520";
    return Q(ChannelLabel(*f.record, kv520));
  }
  if (f.area == CheckArea::Dtmf) return QString("M%1").arg(*f.record);
  // For FM and AM, the record equal to BroadcastList::kVfo shows as "VFO" instead of its number.
  if ((f.area == CheckArea::Fm || f.area == CheckArea::Am) &&
      *f.record == static_cast<int>(BroadcastList::kVfo))
    return "VFO";
  return QString::number(*f.record);
}

void SetUpFindingList(QTableWidget* list, const LanguageTable& lang) {
  list->setColumnCount(5);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setShowGrid(false);
  list->setWordWrap(true);
  list->setHorizontalHeaderLabels({QString(), Q(lang.GetLangText(9112)), Q(lang.GetLangText(9113)),
                                   Q(lang.GetLangText(9114)), Q(lang.GetLangText(9461))});
  QHeaderView* h = list->horizontalHeader();
  h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  h->setStretchLastSection(true);
  h->setSectionResizeMode(0, QHeaderView::Fixed);
  // Column 0 holds only the icon, so it keeps a fixed 28-pixel width while the last column, the
  // message, stretches.
  list->setColumnWidth(0, 28);
  for (int c = 1; c <= 3; ++c) h->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  // Rows as high as their wrapped message.
  list->verticalHeader()->hide();
  list->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void FillFindingList(QTableWidget* list, const std::vector<Finding>& findings,
                     const Workspace& ws) {
  // Old items go before the row count is reset, so no row of an earlier, longer list stays behind.
  list->clearContents();
  list->setRowCount(static_cast<int>(findings.size()));
  for (size_t i = 0; i < findings.size(); ++i) {
    const Finding& f = findings[i];
    const int row = static_cast<int>(i);
    auto cell = [&](int column, const QString& text) {
      auto* item = new QTableWidgetItem(text);
      item->setData(Qt::UserRole, row);
      item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
      list->setItem(row, column, item);
      return item;
    };
    QTableWidgetItem* icon = cell(0, QString());
    icon->setIcon(SeverityIcon(f.severity));
    icon->setToolTip(SeverityText(f.severity, ws.lang));
    cell(1, AreaText(f.area, ws.lang));
    cell(2, RecordText(f, ws));
    cell(3, Q(f.field));
    // A long message, wrapped in its cell, is also given whole as the cell's tooltip.
    cell(4, Q(f.message))->setToolTip(Q(f.message));
  }
}

}  // namespace kvx
