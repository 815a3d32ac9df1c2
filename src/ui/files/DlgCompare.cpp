/*
 * Builds the dialog of differences. It has a summary line with the count, a flat five-column list
 * (area, number, field and the two values) and a Close button. The caller gives the title and the
 * headings of the two value columns. All rows are built first and added in one call, then every
 * column is sized to its contents.
 */
#include "ui/files/DlgCompare.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/lang/LanguageTable.h"
#include "ui/common/FormHelpers.h"
#include "ui/common/UiText.h"

namespace kvx {

DlgCompare::DlgCompare(const LanguageTable& lang, const QString& title, const QString& leftHeading,
                       const QString& rightHeading, const std::vector<FieldDifference>& differences,
                       QWidget* parent)
    : QDialog(parent) {
  setObjectName("DlgCompare");
  setWindowTitle(title);

  LabelSummary_ = new QLabel(this);
  LabelSummary_->setObjectName("LabelSummary");
  LabelSummary_->setText(Q(lang.GetLangText(9117)).arg(differences.size()));

  ListDifferences_ = new QTreeWidget(this);
  ListDifferences_->setObjectName("ListDifferences");
  // The rows have no children, so no root decoration is drawn. Uniform heights spare the view from
  // measuring each row of a long list.
  ListDifferences_->setRootIsDecorated(false);
  ListDifferences_->setAlternatingRowColors(true);
  ListDifferences_->setUniformRowHeights(true);
  ListDifferences_->setHeaderLabels({Q(lang.GetLangText(9112)), Q(lang.GetLangText(9113)),
                                     Q(lang.GetLangText(9114)), leftHeading, rightHeading});
  QList<QTreeWidgetItem*> rows;
  rows.reserve(static_cast<qsizetype>(differences.size()));
  for (const FieldDifference& d : differences) {
    // A number of 0 leaves the number cell empty instead of showing "0".
    rows << new QTreeWidgetItem(QStringList{
        Q(d.area), d.number ? QString::number(d.number) : QString(), Q(d.field), Q(d.a), Q(d.b)});
  }
  // Adding all rows in one call instead of one by one spares the view an update per row.
  ListDifferences_->addTopLevelItems(rows);
  // The count 5 matches the five header labels set above; a column added there must be counted
  // here too.
  for (int c = 0; c < 5; ++c) ListDifferences_->resizeColumnToContents(c);

  auto* close = new QPushButton(Q(lang.GetLangText(9120)), this);
  close->setObjectName("CommandClose");
  close->setDefault(true);
  // Close only accepts; the dialog gives back nothing but having been closed.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelSummary_);
  layout->addWidget(ListDifferences_, 1);
  layout->addLayout(buttons);
  ApplyLanguageToForm(this, lang);
  resize(760, 440);
}

}  // namespace kvx
