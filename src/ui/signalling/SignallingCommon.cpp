/*
 * Collects helpers the signalling dialogs share: joining label texts, writing tenths, reading a
 * decimal whatever the locale, per-character key rules for code boxes, and creating, reading and
 * setting combo-box lists. Each key rule maps a typed character to the one to insert, making
 * lower-case letters upper case, or to a null QChar for a refused one.
 */
#include "ui/signalling/SignallingCommon.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <charconv>
#include <string>

namespace kvx {

namespace {

bool IsLatinWordChar(QChar c) {
  // Only ASCII letters and digits count, so Chinese characters, which are letters by Unicode, get
  // no blank.
  return c.unicode() < 128 && c.isLetterOrNumber();
}

}  // namespace

QString JoinText(const QString& text, const QString& suffix) {
  // "Tone" + "A" gives "Tone A", "Tone:" + "A" gives "Tone:A", and an empty side is joined
  // plainly.
  if (!text.isEmpty() && !suffix.isEmpty() && IsLatinWordChar(text.back()) &&
      IsLatinWordChar(suffix.front()))
    return text + QLatin1Char(' ') + suffix;
  return text + suffix;
}

QString TenthsText(int tenths) {
  // Splitting the absolute value keeps the sign out of the digits: -5 gives "-0.5", where -5 / 10
  // and -5 % 10 would write "0.-5".
  const int a = tenths < 0 ? -tenths : tenths;
  QString text = QString::number(a / 10) + QLatin1Char('.') + QString::number(a % 10);
  return tenths < 0 ? QLatin1Char('-') + text : text;
}

QStringList TenthsTexts(int first, int last) {
  QStringList texts;
  // Both ends are included; a first value above the last gives an empty list.
  for (int v = first; v <= last; ++v) texts << TenthsText(v);
  return texts;
}

bool ParseDecimal(const QString& text, double& value) {
  const std::string s = text.trimmed().toStdString();
  if (s.empty()) return false;
  // Only digits and a point are let through, so signs, exponents and inner blanks are refused.
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '.')) return false;
  if (s.find('.') != s.rfind('.') || s == ".") return false;
  // from_chars wants digits on both sides of the point in every library; add them.
  std::string t = s;
  if (t.front() == '.') t.insert(t.begin(), '0');
  if (t.back() == '.') t.push_back('0');
  const char* end = t.data() + t.size();
  auto [ptr, ec] = std::from_chars(t.data(), end, value, std::chars_format::fixed);
  // The text is also refused when the number is beyond the double's range or when from_chars stops
  // before the end.
  return ec == std::errc() && ptr == end;
}

TextBoxRules HexDigits() {
  return {[](QChar c) {
    if (c.isDigit() || (c >= u'A' && c <= u'F')) return c;
    if (c >= u'a' && c <= u'f') return c.toUpper();
    return QChar();
  }};
}

TextBoxRules DtmfCharacters() {
  return {[](QChar c) {
    if (c.isDigit() || c == u'*' || c == u'#' || (c >= u'A' && c <= u'D')) return c;
    if (c >= u'a' && c <= u'd') return c.toUpper();
    return QChar();
  }};
}

TextBoxRules IdCharacters() {
  return {[](QChar c) {
    if (c.isDigit() || c == u'A') return c;
    if (c == u'a') return QChar(u'A');
    return QChar();
  }};
}

TextBoxRules MessageCharacters() {
  return {[](QChar c) {
    if (c.isDigit() || (c >= u'A' && c <= u'Z')) return c;
    if (c >= u'a' && c <= u'z') return c.toUpper();
    return QChar();
  }};
}

TextBoxRules NameCharacters() {
  return {[](QChar c) { return (c == u'\\' || c == u'~') ? QChar() : c; }};
}

void InstallPlainTextBox(QLineEdit* box) {
  TextBoxRules plain;
  plain.pasteAllowed = true;
  plain.enterMovesFocus = false;
  InstallTextBoxFilter(box, std::move(plain));
}

void SuppressTextMenus(QWidget* dialog) {
  for (QLineEdit* box : dialog->findChildren<QLineEdit*>()) SuppressTextMenu(box);
}

QComboBox* NewList(QWidget* parent, const char* objectName) {
  auto* box = new QComboBox(parent);
  box->setObjectName(objectName);
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  box->setMaxVisibleItems(16);
  // Lists fill their column, so that a column of lists lines up whatever their entries.
  box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return box;
}

int ListIndex(const QComboBox* box) {
  // No list and no choice (-1) both read as 0, the same as the first entry.
  return box && box->currentIndex() > 0 ? box->currentIndex() : 0;
}

void SetListText(QComboBox* box, const QString& text) {
  // An empty or missing list is left as it is.
  if (!box || box->count() == 0) return;
  const int i = box->findText(text, Qt::MatchExactly);
  box->setCurrentIndex(i >= 0 ? i : 0);
}

void PlaceOverCell(QTableWidget* grid, QWidget* editor, int row, int column) {
  // Scrolling first makes visualRect give the cell's place after the scroll, in the viewport's
  // coordinates.
  grid->scrollToItem(grid->item(row, column));
  editor->setGeometry(grid->visualRect(grid->model()->index(row, column)));
}

}  // namespace kvx
