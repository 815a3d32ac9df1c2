/*
 * Draws the page frame of the print-out and keeps the vertical print position y_ in printer units,
 * while horizontal positions come in as fractions of the printable width. The constructor reads
 * the page size, fills in the date and time when none is given, and sets the body font. Callers
 * start each page with PrintPageHeader, print with Text or TextAt and NewLine, call BreakIfNeeded
 * before a block, and end with PrintPageFooter. For a Chinese workspace, line height and ascent
 * take the larger of the Latin and CJK metrics. page_ and ok_ carry across pages, and a failed
 * newPage clears ok_.
 */
#include "print/PrintPage.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QStringList>
#include <algorithm>

#include "core/app/BandTable.h"
#include "core/files/Workspace.h"
#include "print/PrintTexts.h"
#include "ui/common/UiText.h"

namespace kvx {

namespace {
constexpr double kTitlePoints = 25;
constexpr double kBodyPoints = 10;
// Appended after the Latin families in PrintFont, and used on their own in CjkMetrics.
const char* const kCjkFamilies[] = {"Noto Sans CJK SC", "WenQuanYi Micro Hei",
                                    "Droid Sans Fallback"};

// The metrics of the CJK family that `font` falls back to for Chinese characters.
QFontMetricsF CjkMetrics(const QFont& font, QPaintDevice* device) {
  // The copy keeps the size and weight and replaces only the families, so the metrics match the
  // glyphs the Chinese characters are drawn with.
  QFont cjk = font;
  QStringList families;
  for (const char* f : kCjkFamilies) families << QString::fromLatin1(f);
  cjk.setFamilies(families);
  return QFontMetricsF(cjk, device);
}
}  // namespace

QFont PrintFont(double points, bool bold) {
  QFont font;
  QStringList families = {"DejaVu Sans", "Noto Sans", "Liberation Sans"};
  for (const char* f : kCjkFamilies) families << QString::fromLatin1(f);
  font.setFamilies(families);
  font.setStyleHint(QFont::SansSerif);
  // No ligatures: "Off" must stay three letters for whoever reads or searches the print-out.
  font.setStyleStrategy(QFont::PreferNoShaping);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

PrintPage::PrintPage(QPainter& painter, QPagedPaintDevice& printer, const Workspace& ws,
                     QString dateTime)
    : painter_(painter),
      printer_(printer),
      ws_(ws),
      dateTime_(std::move(dateTime)),
      chinese_(ws.lang.LanguageIndex() == kLanguageChinese) {
  // Every fraction passed to Text, Rule and the header is multiplied by these printable sizes in
  // device units.
  w_ = printer.width();
  h_ = printer.height();
  if (dateTime_.isEmpty()) {
    const QDateTime now = QDateTime::currentDateTime();
    // Date and time are joined by four spaces, the format PrintHeaderInfo documents for an empty
    // value.
    dateTime_ = now.date().toString("yyyy-MM-dd") + "    " + now.time().toString("HH:mm:ss");
  }
  // Sets a font up front, so LineHeight and TextWidth are valid even before the first header.
  BodyFont();
}

void PrintPage::BodyFont(bool bold, double scale) {
  painter_.setFont(PrintFont(kBodyPoints * scale, bold));
}

double PrintPage::LineHeight() const {
  const double latin = QFontMetricsF(painter_.font(), painter_.device()).height();
  if (!chinese_) return latin;
  // Taking the larger value keeps Chinese lines from overlapping; an English print-out uses the
  // Latin metrics alone.
  return std::max(latin, CjkMetrics(painter_.font(), painter_.device()).height());
}

double PrintPage::Ascent() const {
  const double latin = QFontMetricsF(painter_.font(), painter_.device()).ascent();
  if (!chinese_) return latin;
  return std::max(latin, CjkMetrics(painter_.font(), painter_.device()).ascent());
}

double PrintPage::TextWidth(const QString& text) const {
  return QFontMetricsF(painter_.font(), painter_.device()).horizontalAdvance(text);
}

void PrintPage::Text(double x, const QString& text, double right) {
  // With a width of 4800 units, x = 0.25 starts the text at 1200.
  TextAt(x * w_, text, right);
}

void PrintPage::TextAt(double x, const QString& text, double right) {
  if (text.isEmpty()) return;
  const QFontMetricsF metrics(painter_.font(), painter_.device());
  // room is the space from x to the right limit: with right 0.98 and w_ 4800, x = 1200 leaves 3504
  // units; a negative room is clamped to 0 before eliding.
  const double room = right * w_ - x;
  const QString shown = metrics.horizontalAdvance(text) <= room
                            ? text
                            : metrics.elidedText(text, Qt::ElideRight, std::max(room, 0.0));
  // y_ is the top of the line, so the baseline sits one ascent below it.
  painter_.drawText(QPointF(x, y_ + Ascent()), shown);
}

void PrintPage::NewLine(double lines) {
  y_ += lines * LineHeight();
}

void PrintPage::Rule(double x1, double x2) {
  // The pen is 1/144 inch, about 4.2 units at 600 dpi, and never thinner than 1; save and restore
  // keep it from reaching later text.
  const QPen pen(Qt::gray, std::max(1.0, printer_.logicalDpiY() / 144.0));
  painter_.save();
  painter_.setPen(pen);
  painter_.drawLine(QPointF(x1 * w_, y_), QPointF(x2 * w_, y_));
  painter_.restore();
}

bool PrintPage::Fits(double lines) const {
  return y_ + lines * LineHeight() <= FooterY();
}

void PrintPage::BreakIfNeeded(double lines) {
  if (Fits(lines)) return;
  // The footer goes on the current page first, because the header then moves on to the next page.
  PrintPageFooter();
  PrintPageHeader();
}

void PrintPage::PrintPageHeader() {
  // The first page already exists on the device, so newPage is called only for later pages; after
  // a failure drawing goes on and page_ still counts up.
  if (page_ > 0 && !printer_.newPage()) ok_ = false;
  ++page_;
  const PrintTexts& t = PrintTextsFor(ws_.lang.LanguageIndex());

  // Title: 25 points bold, centred, at 2 % of the height; smaller when the paper is too
  // narrow for it.
  const QString title = QString::fromUtf8(t.title);
  painter_.setFont(PrintFont(kTitlePoints, true));
  const double titleWidth = TextWidth(title);
  if (titleWidth > 0.96 * w_)
    painter_.setFont(PrintFont(kTitlePoints * 0.96 * w_ / titleWidth, true));
  y_ = 0.02 * h_;
  TextAt((w_ - TextWidth(title)) / 2, title, 1.0);
  NewLine();

  // The rest of the header in the body size, still bold.
  BodyFont(true);
  Text(0.75, dateTime_, 1.0);
  NewLine(2);
  const QString values[3] = {Q(DisplayModelName(ws_.app.RadioType, ws_.app.BandCode)),
                             Q(ws_.app.BandText), Q(ws_.CurrentFileName)};
  const char* labels[3] = {t.modelLabel, t.bandLabel, t.fileLabel};
  for (int i = 0; i < 3; ++i) {
    // The label is cut at 0.24 so it cannot run into the value that starts at 0.25.
    Text(0.08, QString::fromUtf8(labels[i]), 0.24);
    Text(0.25, values[i]);
    NewLine();
  }
  BodyFont(false);
}

void PrintPage::PrintPageFooter() {
  // The caller's font comes back afterwards, so the footer's body font does not leak into text
  // printed after it.
  const QFont keep = painter_.font();
  BodyFont(false);
  const QString number = QStringLiteral("- %1 -").arg(page_);
  // The next header sets y_ back to the top.
  y_ = FooterY();
  TextAt((w_ - TextWidth(number)) / 2, number, 1.0);
  painter_.setFont(keep);
}

}  // namespace kvx
