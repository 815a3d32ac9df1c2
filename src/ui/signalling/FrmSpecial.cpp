/*
 * Builds the five-tone special-call dialog: a type list (message, ANI, PTTID) shows the message or
 * ANI group, and OK composes a code from the caller IDs, the message, the separator and the
 * five-tone window's own ID. The target fixed at construction decides where it goes. When the
 * five-tone window gives a PTT ID box for it, the encoded code is written there; otherwise it
 * fills decode code n of the working settings and that row's digits and type cells in the grid.
 * The chosen separator is stored in the working FiveTone.SpecialCall, and each type choice resets
 * the separator list from it.
 */
#include "ui/signalling/FrmSpecial.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/files/SettingsRecord.h"
#include "core/image/FiveToneForms.h"
#include "core/lang/LanguageTable.h"
#include "core/util/Prompts.h"
#include "ui/common/FormHelpers.h"
#include "ui/common/UiText.h"
#include "ui/settings/FrmSettingsCommon.h"
#include "ui/signalling/FiveToneSpecialTarget.h"
#include "ui/signalling/SignallingCommon.h"

namespace kvx {

namespace {

constexpr int kTypeMessage = 0;
constexpr int kTypeAni = 1;
constexpr int kTypePttId = 2;
// Caller IDs are exactly this long: their boxes take at most five characters and IdComplete asks
// for five.
constexpr int kIdLength = 5;
constexpr int kMessageLength = 16;
// Separator list entry i (1-6, "A"-"F") is stored as 10 + i - 1, so "C" at entry 3 becomes 12;
// entry 0, no separator, is stored as 0.
constexpr int kSeparatorBase = 10;  // "A"

QLineEdit* NewBox(QWidget* parent, const char* name, int maxLength, TextBoxRules rules) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setMaxLength(maxLength);
  InstallTextBoxFilter(box, std::move(rules));
  return box;
}

}  // namespace

FrmSpecial::FrmSpecial(FiveToneSpecialTarget& fiveTone, QWidget* parent)
    : QDialog(parent), five_(fiveTone), target_(fiveTone.SpecialTarget()) {
  setObjectName("FrmSpecial");
  const LanguageTable& L = five_.Lang();
  setWindowTitle(Q(L.GetLangKeyText("OPTION", "60062")));

  codeNumber_ = NewList(this, "ComboCodeNumber");
  auto* codeLabel = RightLabel("LabelCodeNumber", this);
  codeLabel->setBuddy(codeNumber_);
  if (target_ == FiveToneSpecialTarget::kTargetPttIdBegin)
    codeLabel->setText(Q(L.GetLangKeyText("OPTION", "60302")));
  else if (target_ == FiveToneSpecialTarget::kTargetPttIdEnd)
    codeLabel->setText(Q(L.GetLangKeyText("OPTION", "60303")));
  else
    codeLabel->setText(Q(L.GetLangKeyText("OPTION", "60063")));
  type_ = NewList(this, "ComboType");
  auto* typeLabel = RightLabel("LabelType", this);
  typeLabel->setText(Q(L.GetLangKeyText("OPTION", "60064")));
  typeLabel->setBuddy(type_);

  messageArea_ = new QGroupBox(this);
  messageArea_->setObjectName("FrameMessage");
  messageArea_->setTitle(Q(L.GetLangKeyText("OPTION", "60073")));
  messageId_ = NewBox(messageArea_, "TextMessageId", kIdLength, IdCharacters());
  message_ = NewBox(messageArea_, "TextMessage", kMessageLength, MessageCharacters());
  auto* messageIdLabel = RightLabel("LabelMessageId", messageArea_);
  messageIdLabel->setText(Q(L.GetLangKeyText("OPTION", "60076")));
  messageIdLabel->setBuddy(messageId_);
  auto* messageLabel = RightLabel("LabelMessage", messageArea_);
  messageLabel->setText(Q(L.GetLangKeyText("OPTION", "60077")));
  messageLabel->setBuddy(message_);
  auto* mg = new QGridLayout(messageArea_);
  mg->addWidget(messageIdLabel, 0, 0);
  mg->addWidget(messageId_, 0, 1);
  mg->addWidget(messageLabel, 1, 0);
  mg->addWidget(message_, 1, 1);
  mg->setColumnStretch(1, 1);

  aniArea_ = new QGroupBox(this);
  aniArea_->setObjectName("FrameAni");
  aniId_ = NewBox(aniArea_, "TextAniId", kIdLength, IdCharacters());
  separator_ = NewList(aniArea_, "ComboSeparator");
  auto* aniIdLabel = RightLabel("LabelAniId", aniArea_);
  aniIdLabel->setText(Q(L.GetLangKeyText("OPTION", "60076")));
  aniIdLabel->setBuddy(aniId_);
  auto* separatorLabel = RightLabel("LabelSeparator", aniArea_);
  separatorLabel->setText(Q(L.GetLangKeyText("OPTION", "60313")));
  separatorLabel->setBuddy(separator_);
  auto* ag = new QGridLayout(aniArea_);
  ag->addWidget(aniIdLabel, 0, 0);
  ag->addWidget(aniId_, 0, 1);
  ag->addWidget(separatorLabel, 1, 0);
  ag->addWidget(separator_, 1, 1);
  ag->setColumnStretch(1, 1);

  auto* top = new QGridLayout;
  top->setHorizontalSpacing(7);
  top->addWidget(codeLabel, 0, 0);
  top->addWidget(codeNumber_, 0, 1);
  top->addWidget(typeLabel, 1, 0);
  top->addWidget(type_, 1, 1);
  top->setColumnStretch(1, 1);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(top);
  outer->addWidget(messageArea_);
  outer->addWidget(aniArea_);
  outer->addStretch(1);
  outer->addLayout(OkCancelRow(this, &ok_, &cancel_));
  ok_->setText(Q(L.GetLangKeyText("OPTION", "60024")));
  cancel_->setText(Q(L.GetLangKeyText("OPTION", "60025")));
  cancel_->setFocusPolicy(Qt::NoFocus);  // leaving an ID box for Cancel asks nothing
  connect(ok_, &QPushButton::clicked, this, &FrmSpecial::OnOk);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  ApplyLanguageToForm(this, L);

  // A negative current code selects entry 0. The list is shown only when the target is a decode
  // code, where OnOk uses the chosen entry as the code slot.
  FillList(codeNumber_, NumberTexts(0, kFiveToneCodes - 1), std::max(five_.CurrentCode(), 0));
  codeNumber_->setVisible(target_ == FiveToneSpecialTarget::kTargetDecodeCode);
  FillList(type_, {Q(L.GetLangKeyText("OPTION", "60073")), QStringLiteral("ANI"),
                   QStringLiteral("PTTID")});
  FillList(separator_, {Q(L.GetLangKeyText("OPTION", "60318")), "A", "B", "C", "D", "E", "F"});
  // activated reacts only to the user's choice, so TypeChosen is also called once here to show the
  // group for the list's starting entry.
  connect(type_, &QComboBox::activated, this, [this] { TypeChosen(); });
  TypeChosen();
  for (QLineEdit* box : {messageId_, aniId_}) box->installEventFilter(this);
  InstallEnterMovesFocus(this);
  SuppressTextMenus(this);
  setMinimumWidth(300);
}

void FrmSpecial::PresetSeparator() {
  // SpecialCall is turned into its upper-case hex digit, so 12 gives "C" and selects entry 3; a
  // value with no matching entry selects entry 0.
  const int value = five_.Working().FiveTone.SpecialCall;
  SetListText(separator_, QString::number(value, 16).toUpper());
  if (value < kSeparatorBase) separator_->setCurrentIndex(0);  // "0" ... "9" are no letters
}

void FrmSpecial::TypeChosen() {
  messageArea_->hide();
  aniArea_->hide();
  // The separator is read back from the working settings on each type choice, so a separator that
  // was picked but not yet confirmed by OK is dropped.
  PresetSeparator();
  const int type = type_->currentIndex();
  // PTTID shows neither group, since its code is "E6" and the own ID only.
  if (type == kTypeMessage) {
    messageArea_->show();
  } else if (type == kTypeAni) {
    aniArea_->setTitle(type_->currentText());
    aniArea_->show();
  }
}

bool FrmSpecial::IdComplete(QLineEdit* box) {
  return box->text().size() >= kIdLength;
}

void FrmSpecial::OnOk() {
  const LanguageTable& L = five_.Lang();
  Prompts& prompts = five_.PromptsOf();
  FiveToneSettings& f = five_.Working().FiveTone;
  const int sepIndex = separator_->currentIndex();
  // Stored before the checks below, so the separator choice stays in the working settings even
  // when a short ID stops OK.
  f.SpecialCall = static_cast<int16_t>(sepIndex > 0 ? kSeparatorBase + sepIndex - 1 : 0);
  const QString sep = sepIndex > 0 ? separator_->currentText() : QString();
  const QString ownId = five_.OwnIdBox()->text();
  const QString selfId = QL1(kSelfIdPlaceholder);
  QLineEdit* pttBox = five_.PttIdBox(target_);
  const int n = codeNumber_->currentIndex();
  QTableWidget* grid = five_.Grid();
  const int type = type_->currentIndex();

  QString c;  // a code for the decode code, composed but not yet repeat-encoded
  QString m;  // a message code
  if (type == kTypeAni) {
    if (!IdComplete(aniId_)) {
      prompts.Message(L.GetLangKeyText("MSG", "900C"), Icon::Warning, Buttons::Ok);
      aniId_->setFocus();
      return;
    }
    if (pttBox) {
      // For ANI ID "12345", separator "B" and own ID "678", the box gets "12345B678" before it is
      // encoded below.
      pttBox->setText(aniId_->text() + sep + ownId);
    } else {
      // A decode code carries the self-ID placeholder where the own ID goes, while the grid shows
      // only the caller ID and the separator.
      c = aniId_->text() + sep + selfId;
      grid->item(n, FiveToneSpecialTarget::kColDigits)->setText(aniId_->text() + sep);
    }
  } else if (type == kTypePttId) {
    if (pttBox) {
      pttBox->setText("E6" + ownId);
    } else {
      c = "E6" + selfId;
      grid->item(n, FiveToneSpecialTarget::kColDigits)->setText({});
    }
  } else {
    if (!IdComplete(messageId_)) {
      prompts.Message(L.GetLangKeyText("MSG", "900C"), Icon::Warning, Buttons::Ok);
      messageId_->setFocus();
      return;
    }
    // A PTT ID code holds 24 digits: "E1", the ID, "E" and two digits per character.
    if (pttBox && message_->text().size() > kPttIdMessageLimit) {
      prompts.Message(L.GetLangKeyText("OPTION", "60319"), Icon::Warning, Buttons::Ok);
      message_->setFocus();
      return;
    }
    m = QL1(ComposeMessageCode(L1(messageId_->text()), L1(message_->text())));
    if (pttBox) {
      pttBox->setText(m);
    } else {
      grid->item(n, FiveToneSpecialTarget::kColDigits)
          ->setText(messageId_->text() + " " + Q(L.GetLangKeyText("OPTION", "60084")) +
                    message_->text());
    }
  }

  if (pttBox) {
    // Each PTT ID result, message ones included, is passed through EncodeCodeDigits with the own
    // ID, and the decode codes are left untouched.
    pttBox->setText(QL1(EncodeCodeDigits(L1(pttBox->text()), L1(ownId))));
    accept();
    return;
  }
  // n is the code number list's entry; this path is only reached when the target gave no PTT ID
  // box.
  FiveToneCode& code = f.Codes[static_cast<size_t>(n)];
  if (type == kTypeMessage) {
    code.Digits = EncodeRepeats(L1(m));
    // Length is that of the composed message, not of its repeat-encoded digits.
    code.Length = static_cast<uint8_t>(m.size());
  } else {
    code.Digits = EncodeCodeDigits(L1(c), L1(ownId));
    // Here Length counts the composed text with its placeholder, taken before EncodeCodeDigits.
    code.Length = static_cast<uint8_t>(c.size());
  }
  // Clearing Empty marks the slot as in use; the type cell takes the chosen type's text.
  code.Empty = 0;
  grid->item(n, FiveToneSpecialTarget::kColType)->setText(type_->currentText());
  accept();
}

bool FrmSpecial::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == messageId_ || watched == aniId_) && event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // During FocusOut the application's focus widget is already the one taking the focus, which is
    // how a move to OK or Cancel is told apart.
    QWidget* next = QApplication::focusWidget();
    // OK checks the ID itself; Cancel needs no check.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && next != ok_ &&
        next != cancel_ && !IdComplete(static_cast<QLineEdit*>(watched)))
      five_.PromptsOf().Message(five_.Lang().GetLangKeyText("MSG", "900C"), Icon::Warning,
                                Buttons::Ok);
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace kvx
