/*
 * Edits the 32 test values through hexadecimal text boxes. The constructor builds the controls,
 * localizes them and shows buffer_, a copy of the caller's values. Load replaces buffer_ from a
 * file, and Save first takes the boxes into it. OK takes the boxes and only then writes buffer_
 * back to the caller's values, while Cancel leaves those values untouched. File dialogs and
 * messages go through prompts_, and the file read and write calls update lastTestDataFile_.
 */
#include "ui/factory/FrmTestData.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lang/LanguageTable.h"
#include "core/util/Prompts.h"
#include "ui/common/FormHelpers.h"
#include "ui/common/UiText.h"

namespace kvx {

namespace {

// Matches the 32 entries of boxes_ and labels_; every loop indexes both arrays up to this count.
constexpr int kValueCount = 32;
constexpr int kRowsPerColumn = 16;
// The most characters a user can type into a box; a stored value of four digits (a negative
// one shows as FFFF) is still shown whole.
constexpr int kTypedDigits = 3;

bool Chinese(const LanguageTable& lang) {
  return lang.LanguageIndex() == kLanguageChinese;
}

}  // namespace

FrmTestData::FrmTestData(TestDataValues& values, const LanguageTable& lang, Prompts& prompts,
                         std::string& lastTestDataFile, QWidget* parent)
    : QDialog(parent),
      values_(values),
      lang_(lang),
      prompts_(prompts),
      lastTestDataFile_(lastTestDataFile),
      buffer_(values) {
  setObjectName("FrmTestData");
  // Order matters. Localize finds the Load and Save buttons by object name and sets the label
  // texts, so the controls must exist first, and ShowBuffer fills boxes that BuildControls made.
  BuildControls();
  Localize();
  ShowBuffer();
}

QLineEdit* FrmTestData::Box(int index) const {
  // An index outside 0-31 gives null rather than reading past the array.
  return index >= 0 && index < kValueCount ? boxes_[static_cast<size_t>(index)] : nullptr;
}

QLabel* FrmTestData::Label(int index) const {
  return index >= 0 && index < kValueCount ? labels_[static_cast<size_t>(index)] : nullptr;
}

void FrmTestData::BuildControls() {
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  for (int i = 0; i < kValueCount; ++i) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("Text1_%1").arg(i));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Hexadecimal digits only, lower case taken as upper case, at most three typed.
    TextBoxRules rules{[box](QChar c) {
                         const QChar up = c.toUpper();
                         const bool hex = (up >= u'0' && up <= u'9') || (up >= u'A' && up <= u'F');
                         if (!hex) return QChar();
                         // The selection is replaced by the typed character, so it does not count.
                         // With "1AB" and "B" selected, 3 - 1 = 2 digits remain and the character
                         // is taken; with nothing selected it is refused.
                         if (box->text().size() - box->selectedText().size() >= kTypedDigits)
                           return QChar();
                         return up;
                       },
                       false};
    InstallTextBoxFilter(box, rules);
    SuppressTextMenu(box);
    auto* label = RightLabel("", this);
    label->setObjectName(QStringLiteral("Label1_%1").arg(i));
    label->setBuddy(box);
    boxes_[static_cast<size_t>(i)] = box;
    labels_[static_cast<size_t>(i)] = label;
    // Two columns of 16 entries. Index 17 goes to row 1, with its label in grid column 3 and its
    // box in column 4; column 2 stays empty as a gap.
    const int row = i % kRowsPerColumn, column = (i / kRowsPerColumn) * 3;
    grid->addWidget(label, row, column);
    grid->addWidget(box, row, column + 1);
  }
  grid->setColumnMinimumWidth(2, 24);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(3, 1);

  auto* load = new QPushButton(this);
  load->setObjectName("CommandLoad");
  // Not auto-default, so Enter in the dialog never triggers Load or Save.
  load->setAutoDefault(false);
  auto* save = new QPushButton(this);
  save->setObjectName("CommandSave");
  save->setAutoDefault(false);
  QPushButton *ok = nullptr, *cancel = nullptr;
  QHBoxLayout* buttons = OkCancelRow(this, &ok, &cancel);
  buttons->insertWidget(0, load);
  buttons->insertWidget(1, save);
  connect(load, &QPushButton::clicked, this, &FrmTestData::LoadClicked);
  connect(save, &QPushButton::clicked, this, &FrmTestData::SaveClicked);
  connect(ok, &QPushButton::clicked, this, &FrmTestData::OkClicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addSpacing(6);
  outer->addLayout(buttons);
}

void FrmTestData::Localize() {
  const bool zh = Chinese(lang_);
  setWindowTitle(zh ? QStringLiteral("测试数据") : QStringLiteral("Test Data"));
  findChild<QPushButton*>("CommandLoad")
      ->setText(zh ? QStringLiteral("加载(&L)") : QStringLiteral("&Load"));
  findChild<QPushButton*>("CommandSave")
      ->setText(zh ? QStringLiteral("保存(&S)") : QStringLiteral("&Save"));
  for (int i = 0; i < kValueCount; ++i)
    labels_[static_cast<size_t>(i)]->setText(
        Q(TestValueName(static_cast<size_t>(i), lang_.LanguageIndex())));
  LocalizeOkCancel(this, lang_);
  // The language font is applied before the box widths below, so they are measured in that font.
  ApplyLanguageToForm(this, lang_);
  // Room for four digits in the language's font.
  for (QLineEdit* box : boxes_)
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("FFFFF")) + 14);
}

std::string FrmTestData::FileFilter() const {
  return std::string(Chinese(lang_) ? "测试数据文件" : "Test Data File") + " (*.ted)|*.ted";
}

void FrmTestData::ShowBuffer() {
  for (int i = 0; i < kValueCount; ++i)
    boxes_[static_cast<size_t>(i)]->setText(
        QString::fromStdString(FormatTestValue(buffer_[static_cast<size_t>(i)])));
}

std::optional<int> FrmTestData::TakeBoxes(TestDataValues& into) const {
  std::optional<int> firstEmpty;
  for (int i = 0; i < kValueCount; ++i) {
    // Surrounding spaces are dropped before ParseTestValue sees the text; any text it rejects is
    // treated as an empty box.
    const std::string text = boxes_[static_cast<size_t>(i)]->text().trimmed().toStdString();
    if (const auto v = ParseTestValue(text))
      into[static_cast<size_t>(i)] = *v;
    else if (!firstEmpty)
      firstEmpty = i;
  }
  return firstEmpty;
}

void FrmTestData::LoadClicked() {
  const auto path = prompts_.OpenFileName(U8(windowTitle()), FileFilter(), lastTestDataFile_);
  if (!path || path->empty()) return;
  // Reads into a copy, so a failed read leaves buffer_ and the boxes as they were.
  TestDataValues loaded = buffer_;
  if (!ReadTestDataFile(*path, loaded, &lastTestDataFile_)) {
    // Nothing is loaded; the user learns why rather than seeing the old values stay.
    prompts_.Message(lang_.BuiltIn().FileError, Icon::Critical, Buttons::Ok);
    return;
  }
  buffer_ = loaded;
  ShowBuffer();
}

void FrmTestData::SaveClicked() {
  TestDataValues taken = buffer_;
  if (const auto empty = TakeBoxes(taken)) {
    // An empty box is no number: a file written now would hold a value the user cannot see.
    const std::string name = TestValueName(static_cast<size_t>(*empty), lang_.LanguageIndex()) +
                             " (" + std::to_string(*empty) + ")";
    prompts_.Message(lang_.GetLangText(8002) + "\n" + name, Icon::Warning, Buttons::Ok);
    boxes_[static_cast<size_t>(*empty)]->setFocus();
    return;
  }
  // buffer_ takes the box values before the file dialog opens, so they stay in it even if the user
  // then cancels the save.
  buffer_ = taken;
  const auto path = prompts_.SaveFileName(U8(windowTitle()), FileFilter(), lastTestDataFile_);
  if (!path || path->empty()) return;
  if (!WriteTestDataFile(*path, buffer_, &lastTestDataFile_))
    prompts_.Message(lang_.BuiltIn().FileError, Icon::Critical, Buttons::Ok);
}

void FrmTestData::OkClicked() {
  // An empty box keeps the value it had.
  TakeBoxes(buffer_);
  values_ = buffer_;
  accept();
}

}  // namespace kvx
