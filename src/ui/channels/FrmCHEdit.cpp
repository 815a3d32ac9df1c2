/*
 * Edits one channel record of the workspace in a dialog that can step to the previous or next
 * channel without closing. LoadChannel copies the stored record, or an empty one, into buffer_ and
 * then into the controls, which hold the edits until OK, Previous or Next. Those buttons set
 * pending_ and start a zero-delay timer, and Timerok_Timer then deletes, modifies or appends the
 * record through FillRecord, repairs scan and alert references, notifies the callbacks and loads
 * the next channel or closes. While editing, several lists follow each other: the signalling and
 * tone types pick which code and tone lists are shown, and with the reverse box they decide which
 * squelch modes Combo1[9] offers.
 */
#include "ui/channels/FrmCHEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <vector>

#include "core/app/BandTable.h"
#include "core/files/Workspace.h"
#include "core/image/Freq.h"
#include "core/image/Tones.h"
#include "core/util/Text.h"
#include "ui/common/FormHelpers.h"
#include "ui/common/UiText.h"

namespace kvx {

namespace {

// Data value of the signalling list's first item. The other items carry 1 for DTMF, 2 for two-tone
// and 3 for five-tone, and items are absent when their feature is off, so the record's code is
// looked up by data, not by position.
constexpr int kSignallingNone = 0;

// Builds a named list that sizes to about six characters of content, so long localized items do
// not widen the grid.
QComboBox* NewCombo(QWidget* parent, const QString& name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  c->setMinimumContentsLength(6);
  return c;
}

QCheckBox* NewCheck(QWidget* parent, const char* name) {
  auto* c = new QCheckBox(parent);
  c->setObjectName(name);
  return c;
}

// An empty list or a list with no selection reports -1, and the stores take 0 instead, so no
// record field gets a negative index.
int IndexOrZero(const QComboBox* c) {
  return c->currentIndex() < 0 ? 0 : c->currentIndex();
}

// The name boxes refuse "\", "~" and DEL.
QChar NameCharacter(QChar c) {
  if (c == u'\\' || c == u'~' || c.unicode() == 127) return {};
  return c;
}

}  // namespace

// n_ is clamped into 1..kChannelSlots, so a zero or out-of-range CurrentEditChannel still loads a
// real slot. Localize must run before LoadChannel, because LoadChannel finds signalling items by
// data and reads squelch texts from Combo1[11], and Localize fills both.
FrmCHEdit::FrmCHEdit(Workspace& ws, Prompts& prompts, std::function<void(int)> reshowRow,
                     QWidget* parent)
    : QDialog(parent), ws_(ws), prompts_(prompts), reshowRow_(std::move(reshowRow)) {
  setObjectName("FrmCHEdit");
  n_ = std::clamp<int>(ws.app.CurrentEditChannel, 1, kChannelSlots);
  BuildControls();
  Localize();
  LoadChannel();
}

void FrmCHEdit::BuildControls() {
  auto line = [this](const QString& name, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    if (maxLength > 0) e->setMaxLength(maxLength);
    SuppressTextMenu(e);
    return e;
  };
  Text1_0 = line("Text1_0", 10);
  Text1_1 = line("Text1_1", 10);
  Text1_10 = line("Text1_10", 10);
  InstallTextBoxFilter(Text1_0, DigitsAndPoint());
  InstallTextBoxFilter(Text1_1, DigitsAndPoint());
  InstallTextBoxFilter(Text1_10, DigitsAndPoint());
  // The width fits a frequency written with four integer and six decimal digits, plus 12 pixels
  // for the frame.
  const int freqWidth = fontMetrics().horizontalAdvance("0000.000000") + 12;
  for (QLineEdit* e : {Text1_0, Text1_1, Text1_10}) e->setMinimumWidth(freqWidth);
  const int nameWidth = fontMetrics().horizontalAdvance("W") + 14;
  // Seven one-character boxes, Text1_2 to Text1_8, hold the name. LoadChannel spreads the name
  // over them, and FillRecord joins them with a blank for each empty box.
  for (int i = 0; i < 7; ++i) {
    nameBoxes_[i] = line(QString("Text1_%1").arg(i + 2), 1);
    nameBoxes_[i]->setFixedWidth(nameWidth);
    nameBoxes_[i]->setAlignment(Qt::AlignCenter);
    InstallTextBoxFilter(nameBoxes_[i], {NameCharacter, true});
  }
  // The PTT-ID code takes at most five digits, and the store pads shorter entries with zeros.
  Text2 = line("Text2", 5);
  InstallTextBoxFilter(Text2, DigitsOnly());

  Combo2 = NewCombo(this, "Combo2");
  // Each Combo1[i] sits beside Label2[i] in the grid, so the two arrays share their indexes.
  for (int i = 0; i < 14; ++i) Combo1[i] = NewCombo(this, QString("Combo1_%1").arg(i));
  for (int i = 0; i < 4; ++i) Combo3[i] = NewCombo(this, QString("Combo3_%1").arg(i));
  for (int i = 0; i < 3; ++i) Combo4[i] = NewCombo(this, QString("Combo4_%1").arg(i));
  // Check2 holds the inverted flags of tone settings A and B. Check4 holds reverse and talkaround,
  // which the click handlers keep from both being ticked.
  Check2[0] = NewCheck(this, "Check2_0");
  Check2[1] = NewCheck(this, "Check2_1");
  Check4[0] = NewCheck(this, "Check4_0");
  Check4[1] = NewCheck(this, "Check4_1");
  Check1 = NewCheck(this, "Check1");
  Check3 = NewCheck(this, "Check3");
  Check5 = NewCheck(this, "Check5");
  Check6 = NewCheck(this, "Check6");
  Check7 = NewCheck(this, "Check7");
  // Check3 carries the PTT ID flag. It stays hidden, and its state reaches only a newly appended
  // record.
  Check3->setVisible(false);

  for (int i = 0; i < 4; ++i) Label1[i] = RightLabel(QString("Label1_%1").arg(i).toLatin1(), this);
  for (int i = 0; i < 14; ++i) Label2[i] = RightLabel(QString("Label2_%1").arg(i).toLatin1(), this);
  Label3 = RightLabel("Label3", this);

  Command1 = new QPushButton(this);
  Command1->setObjectName("Command1");
  // Previous and Next do not auto-default, so they do not become the default button when they get
  // focus.
  Command1->setAutoDefault(false);
  Command2 = new QPushButton(this);
  Command2->setObjectName("Command2");
  Command2->setAutoDefault(false);

  // Fixed lists (language lists are filled by Localize).
  for (int i = 1; i <= 16; ++i) Combo4[0]->addItem(QString("M%1").arg(i));
  // Combo3[0] and Combo3[1] are the CTCSS lists of settings A and B, and Combo3[2] and Combo3[3]
  // are their DCS lists. In each, an item's position is the stored tone index.
  for (int c = 0; c < 2; ++c)
    for (std::string_view t : kCtcssTones) Combo3[c]->addItem(Q(t));
  for (int c = 2; c < 4; ++c)
    for (int code = 0; code < kDcsCount; ++code) Combo3[c]->addItem(Q(DcsCodeText(code)));
  // The two-tone and five-tone code lists hold only the entries in use, with the entry number as
  // their text. These two lists are therefore matched and stored by text, not by position.
  for (int j = 0; j < kTwoToneEntries; ++j)
    if (TwoToneEntryInUse(ws_.settings.TwoTone, j)) Combo4[1]->addItem(QString::number(j));
  for (int j = 0; j < 100; ++j)
    if (FiveToneCodeInUse(ws_.settings.FiveTone, j)) Combo4[2]->addItem(QString::number(j));
  for (std::string_view t : kBandwidthDialogTexts) Combo1[1]->addItem(Q(t));
  // The step list depends on the band code, so its positions mean steps of that band.
  for (std::string_view s : StepTexts(ws_.app.BandCode)) Combo1[0]->addItem(Q(s));

  // Layout: labels right-aligned in columns 0 and 2, their controls in 1 and 3.
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  auto hbox = [](std::initializer_list<QWidget*> ws, bool stretch = true) {
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : ws) h->addWidget(w);
    if (stretch) h->addStretch(1);
    return h;
  };
  int r = 0;
  grid->addWidget(Label1[0], r, 0);
  grid->addWidget(Text1_0, r, 1);
  grid->addWidget(Label1[3], r, 2);
  grid->addWidget(Text1_10, r, 3);
  ++r;
  grid->addWidget(Label1[1], r, 0);
  {
    auto* shift = new QHBoxLayout;
    shift->setContentsMargins(0, 0, 0, 0);
    Combo2->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Combo2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    shift->addWidget(Combo2);
    shift->addWidget(Text1_1, 1);
    grid->addLayout(shift, r, 1);
  }
  grid->addWidget(Label1[2], r, 2);
  {
    auto* names = new QHBoxLayout;
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(2);
    for (QLineEdit* b : nameBoxes_) names->addWidget(b);
    names->addStretch(1);
    grid->addLayout(names, r, 3);
  }
  ++r;
  grid->addWidget(Label2[0], r, 0);
  grid->addWidget(Combo1[0], r, 1);
  grid->addWidget(Label2[1], r, 2);
  grid->addWidget(Combo1[1], r, 3);
  ++r;
  grid->addWidget(Label2[2], r, 0);
  grid->addWidget(Combo1[2], r, 1);
  grid->addWidget(Label2[4], r, 2);
  grid->addLayout(hbox({Combo1[4], Combo4[0], Combo4[1], Combo4[2]}), r, 3);
  ++r;
  grid->addWidget(Label2[5], r, 0);
  // Each tone setting's row spans columns 1 to 3, so the type, CTCSS, DCS and inverted controls
  // share one line, with only the ones matching the type shown.
  grid->addLayout(hbox({Combo1[5], Combo3[0], Combo3[2], Check2[0]}), r, 1, 1, 3);
  ++r;
  grid->addWidget(Label2[10], r, 0);
  grid->addLayout(hbox({Combo1[10], Combo3[1], Combo3[3], Check2[1]}), r, 1, 1, 3);
  ++r;
  grid->addWidget(Label2[6], r, 0);
  grid->addWidget(Combo1[6], r, 1);
  grid->addWidget(Label2[9], r, 2);
  grid->addWidget(Combo1[9], r, 3);
  ++r;
  grid->addWidget(Label2[7], r, 0);
  grid->addWidget(Combo1[7], r, 1);
  grid->addWidget(Label2[8], r, 2);
  grid->addWidget(Combo1[8], r, 3);
  ++r;
  grid->addWidget(Label2[12], r, 0);
  grid->addWidget(Combo1[12], r, 1);
  grid->addWidget(Label2[13], r, 2);
  grid->addWidget(Combo1[13], r, 3);
  ++r;
  grid->addWidget(Label3, r, 0);
  grid->addWidget(Text2, r, 1);
  grid->addWidget(Label2[3], r, 2);
  grid->addWidget(Combo1[3], r, 3);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  // Never shown: the list-flag list, the full squelch list and the PTT ID flag.
  for (QWidget* w : {static_cast<QWidget*>(Label2[3]), static_cast<QWidget*>(Combo1[3]),
                     static_cast<QWidget*>(Label2[11]), static_cast<QWidget*>(Combo1[11])})
    w->setVisible(false);

  auto* checks = new QGridLayout;
  checks->addWidget(Check1, 0, 0);
  checks->addWidget(Check4[0], 0, 1);
  checks->addWidget(Check4[1], 0, 2);
  checks->addWidget(Check5, 1, 0);
  checks->addWidget(Check6, 1, 1);
  checks->addWidget(Check7, 1, 2);
  checks->addWidget(Check3, 2, 0);

  QPushButton *ok, *cancel;
  QHBoxLayout* buttons = OkCancelRow(this, &ok, &cancel);
  CommandOK = ok;
  CommandCancel = cancel;
  buttons->insertWidget(0, Command1);
  buttons->insertWidget(1, Command2);

  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addSpacing(4);
  outer->addLayout(checks);
  outer->addSpacing(6);
  outer->addLayout(buttons);

  // The buttons do not store at once: a zero-delay single-shot timer runs the store once control
  // returns to the event loop, and pending_ tells it which move follows.
  Timerok = new QTimer(this);
  Timerok->setObjectName("Timerok");
  Timerok->setSingleShot(true);
  Timerok->setInterval(0);
  connect(Timerok, &QTimer::timeout, this, &FrmCHEdit::Timerok_Timer);

  // OK, Previous and Next all store first; only the step after the store differs.
  connect(CommandOK, &QPushButton::clicked, this, [this] { StartStore(Pending::Close); });
  connect(CommandCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Command1, &QPushButton::clicked, this, [this] { StartStore(Pending::Previous); });
  connect(Command2, &QPushButton::clicked, this, [this] { StartStore(Pending::Next); });

  // textChanged also fires for the setText calls in LoadChannel, hence the loading_ guard.
  // LoadChannel applies the rule itself once it has filled everything.
  connect(Text1_0, &QLineEdit::textChanged, this, [this] {
    if (!loading_) ApplyRxRule();
  });
  connect(Combo1[4], &QComboBox::activated, this, [this] { OnSignallingChosen(); });
  connect(Combo1[5], &QComboBox::activated, this, [this] { OnToneTypeChosen(0); });
  connect(Combo1[10], &QComboBox::activated, this, [this] { OnToneTypeChosen(1); });
  // A tick in one box clears the other. Either box can change which tone type decides the squelch
  // offer, so the offer is rebuilt.
  connect(Check4[0], &QCheckBox::clicked, this, [this](bool on) {
    if (on) Check4[1]->setChecked(false);
    RebuildSquelch();
  });
  connect(Check4[1], &QCheckBox::clicked, this, [this](bool on) {
    if (on) Check4[0]->setChecked(false);
    RebuildSquelch();
  });
  // One PTT-ID mode at a time: DTMF or five-tone.
  connect(Combo1[7], &QComboBox::activated, this, [this](int i) {
    // Choosing any item past the first in one PTT-ID list resets the other list to its first item.
    if (i > 0) Combo1[8]->setCurrentIndex(0);
  });
  connect(Combo1[8], &QComboBox::activated, this, [this](int i) {
    if (i > 0) Combo1[7]->setCurrentIndex(0);
  });

  // The three frequency boxes agree while the user edits: the transmit frequency follows the
  // receive frequency, the shift and the offset; a typed transmit frequency gives the shift
  // and the offset, as the store derives them.
  connect(Text1_0, &QLineEdit::textEdited, this, &FrmCHEdit::FollowReceive);
  connect(Text1_1, &QLineEdit::textEdited, this, &FrmCHEdit::FollowReceive);
  connect(Combo2, &QComboBox::activated, this, &FrmCHEdit::FollowReceive);
  // All four connections use textEdited or activated, which fire only on user input. The setText
  // calls inside the followers therefore do not trigger the other handler and cannot bounce
  // between them.
  connect(Text1_10, &QLineEdit::textEdited, this, &FrmCHEdit::FollowTransmit);

  // Enter and Tab: receive, transmit, shift, offset, then the rest as laid out.
  std::vector<QWidget*> order{Text1_0, Text1_10, Combo2, Text1_1};
  // The name boxes come right after the offset in the focus order, then the lists follow row by
  // row.
  order.insert(order.end(), nameBoxes_.begin(), nameBoxes_.end());
  for (QWidget* w : std::initializer_list<QWidget*>{
           Combo1[0], Combo1[1], Combo1[2], Combo1[4],    Combo4[0],  Combo4[1],  Combo4[2],
           Combo1[5], Combo3[0], Combo3[2], Check2[0],    Combo1[10], Combo3[1],  Combo3[3],
           Check2[1], Combo1[6], Combo1[9], Combo1[7],    Combo1[8],  Combo1[12], Combo1[13],
           Text2,     Check1,    Check4[0], Check4[1],    Check5,     Check6,     Check7,
           Command1,  Command2,  CommandOK, CommandCancel})
    order.push_back(w);
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

  InstallEnterMovesFocus(this);
}

// Computes the transmit frequency that the receive frequency, offset and shift imply, formatted as
// the transmit box would show it. It returns an empty string while the receive box is empty or not
// numeric. FillRecord compares the result with the transmit box to tell whether the user typed a
// transmit frequency of their own.
QString FrmCHEdit::FollowingTransmitText() const {
  const std::string rx = Trim(U8(Text1_0->text()));
  if (rx.empty() || !NumericValue(rx)) return {};
  std::string tx = TransmitFreqDisplay(rx, Trim(U8(Text1_1->text())), Combo2->currentIndex());
  // Only a numeric result is reformatted; any other helper text is returned unchanged.
  if (auto v = NumericValue(tx)) tx = FormatFreqHash(*v);
  return Q(tx);
}

void FrmCHEdit::FollowReceive() {
  const QString tx = FollowingTransmitText();
  // An empty result leaves the transmit box alone, and an unchanged text is not written again.
  if (!tx.isEmpty() && tx != Text1_10->text()) Text1_10->setText(tx);
}

void FrmCHEdit::FollowTransmit() {
  const std::string rx = Trim(U8(Text1_0->text()));
  const std::string tx = Trim(U8(Text1_10->text()));
  // Without a numeric receive frequency there is nothing to derive a shift from, so the shift and
  // offset are left as they are.
  if (rx.empty() || !NumericValue(rx)) return;
  if (tx.empty()) {
    // An empty transmit box is simplex.
    Combo2->setCurrentIndex(0);
    Text1_1->setText(Q(FormatOffset0(0)));
    return;
  }
  // A partly typed, non-numeric transmit text leaves shift and offset unchanged until it parses.
  if (!NumericValue(tx)) return;
  // FillRecord uses the same derivation when it stores, so what the boxes show matches what is
  // saved.
  const ShiftAndOffset so = ShiftFromTxFreq(rx, tx);
  Combo2->setCurrentIndex(so.shift);
  Text1_1->setText(Q(so.offset));
}

// Sets every caption and refills every list whose items are language texts. Each list is cleared
// first, so a repeated call does not duplicate items. The feature flags decide which signalling
// items exist and whether the DTMF and five-tone PTT-ID lists show.
void FrmCHEdit::Localize() {
  const LanguageTable& L = ws_.lang;
  Label1[0]->setText(Q(L.GetLangText(1101)));
  Label1[1]->setText(Q(L.GetLangText(1102)));
  Label1[2]->setText(Q(L.GetLangText(1103)));
  Label1[3]->setText(Q(L.GetLangText(1140)));
  Label2[0]->setText(Q(L.GetLangText(1104)));
  Label2[1]->setText(Q(L.GetLangText(1106)));
  Label2[2]->setText(Q(L.GetLangText(1109)));
  Label2[4]->setText(Q(L.GetLangText(1110)));
  Label2[5]->setText(Q(L.GetLangText(1107)) + " " + Q(L.GetLangText(1112)));
  Label2[10]->setText(Q(L.GetLangText(1107)) + " " + Q(L.GetLangText(1113)));
  Label2[6]->setText(Q(L.GetLangText(1742)));
  Label2[7]->setText(Q(L.GetLangText(1743)));
  Label2[8]->setText(Q(L.GetLangText(1744)));
  Label2[9]->setText(Q(L.GetLangText(1745)));
  Label2[12]->setText(Q(L.GetLangText(1116)));
  Label2[13]->setText(Q(L.GetLangText(1717)));
  Label3->setText("PTTID Code");
  Check2[0]->setText(Q(L.GetLangText(1301)));
  Check2[1]->setText(Q(L.GetLangText(1301)));
  Check1->setText(Q(L.GetLangText(1105)));
  Check4[0]->setText(Q(L.GetLangText(1207)));
  Check4[1]->setText(Q(L.GetLangText(1114)));
  Check5->setText(Q(L.GetLangText(1746)));
  Check6->setText(Q(L.GetLangText(1111)));
  Check7->setText("PTTID Decode");
  Check3->setText("PTT ID");
  Command1->setText(Q(L.GetLangText(103)));
  Command2->setText(Q(L.GetLangText(104)));

  const QString none = Q(L.GetLangText(1206));
  Combo2->clear();
  // The record stores this position: 0 is the localized first item, which FollowTransmit uses for
  // simplex, 1 is minus and 2 is plus.
  Combo2->addItems({Q(L.GetLangText(1210)), "-", "+"});
  Combo1[2]->clear();
  // Power offers three items. LoadChannel shows a stored power of 3 on the third one.
  Combo1[2]->addItems({Q(L.GetLangText(1204)), Q(L.GetLangText(1221)), Q(L.GetLangText(1205))});
  Combo1[3]->clear();
  Combo1[3]->addItems({Q(L.GetLangText(1202)), Q(L.GetLangText(1203))});
  Combo1[4]->clear();
  Combo1[4]->addItem(none, kSignallingNone);
  const FeatureFlags& f = ws_.app.Features;
  if (f.DtmfFeature) Combo1[4]->addItem("DTMF", 1);
  if (f.TwoToneFeature) Combo1[4]->addItem("2Tone", 2);
  if (f.FiveToneFeature) Combo1[4]->addItem("5Tone", 3);
  for (int c : {5, 10}) {
    Combo1[c]->clear();
    // The type positions 0, 1 and 2 are the ones compared with ToneCtcss and ToneDcs when choosing
    // which tone list to show.
    Combo1[c]->addItems({none, "CTCSS", "DCS"});
  }
  Combo1[6]->clear();
  Combo1[6]->addItems({Q(L.GetLangText(1755)), Q(L.GetLangText(1756))});
  for (int c : {7, 8}) {
    Combo1[c]->clear();
    Combo1[c]->addItems({Q(L.GetLangText(1755)), Q(L.GetLangText(1765)), Q(L.GetLangText(1766)),
                         Q(L.GetLangText(1767))});
  }
  // These lists are only hidden when their feature is off. Their values are still loaded and
  // stored.
  Combo1[7]->setVisible(f.DtmfFeature != 0);
  Label2[7]->setVisible(f.DtmfFeature != 0);
  Combo1[8]->setVisible(f.FiveToneFeature != 0);
  Label2[8]->setVisible(f.FiveToneFeature != 0);
  // Combo1[11] is never shown. Its five items are the squelch mode texts in mode order, and
  // RebuildSquelch copies the currently allowed modes from it into Combo1[9].
  Combo1[11]->clear();
  Combo1[11]->addItems({Q(L.GetLangText(1784)), Q(L.GetLangText(1785)), Q(L.GetLangText(1786)),
                        Q(L.GetLangText(1787)), Q(L.GetLangText(1788))});
  Combo1[12]->clear();
  // There are ten display items. The record's additional-display value skips 3, and LoadChannel
  // and FillRecord translate between the two.
  Combo1[12]->addItems({Q(L.GetLangText(1210)), Q(L.GetLangText(1211)), Q(L.GetLangText(1212)),
                        Q(L.GetLangText(1214)), Q(L.GetLangText(1215)), Q(L.GetLangText(1216)),
                        Q(L.GetLangText(1217)), Q(L.GetLangText(1218)), Q(L.GetLangText(1219)),
                        Q(L.GetLangText(1220))});
  Combo1[13]->clear();
  Combo1[13]->addItems({Q(L.GetLangText(1755)), "Repeater", "Busy"});

  LocalizeOkCancel(this, L);
  ApplyLanguageToForm(this, L);
}

// Shows channel n_. It copies the stored record into buffer_, or an empty record for an unused
// slot, and then into every control, shown or hidden. It then resets which code and tone lists are
// visible from the record's types, rebuilds the squelch offer and applies the receive-frequency
// rule.
void FrmCHEdit::LoadChannel() {
  loading_ = true;
  const LanguageTable& L = ws_.lang;
  // 1. Caption and the copy of the shown channel.
  // The number the grid shows for the channel: from 0, or from 1 on the KV-520.
  const bool kv520 = DisplayModelName(ws_.app.RadioType, ws_.app.BandCode) == "KV-520";
  // The caption number is n_ - 1, so channel slot 1 is captioned CH--0, unless the model check
  // above holds.
  setWindowTitle(Q(L.GetLangText(1300)) + " CH--" + QString::number(kv520 ? n_ : n_ - 1));
  const ChannelRecord* found = ws_.channels.Find(n_);
  // An unused slot gets a default record, so the controls always have values to show.
  buffer_ = found ? *found : EmptyChannel(n_);
  const ChannelRecord& c = buffer_;

  // 2-3. Previous / Next, the name boxes and scan skip by channel number.
  Command1->setEnabled(n_ > 1);
  Command2->setEnabled(n_ < kChannelVfo);

  // 4. The code lists, tone lists and inverted boxes start hidden.
  for (QComboBox* b : Combo4) b->setVisible(false);
  for (QComboBox* b : Combo3) b->setVisible(false);
  for (QCheckBox* b : Check2) b->setVisible(false);
  Check3->setVisible(false);

  // 5. Frequencies.
  const BandCheck check{&ws_.app, &prompts_, L.GetLangText(2001)};
  const std::string rx = FreqTextToDisplay(c.RxFreq.Clean(), check);
  const std::string offset = OffsetTextToDisplay(c.Offset.Clean(), check);
  Text1_0->setText(Q(rx));
  SetIndexOrFirst(Combo2, c.Shift);
  Text1_1->setText(Q(offset));
  // The transmit box is not stored; it is derived from the receive frequency, offset and shift. It
  // stays empty when the channel has no receive frequency.
  std::string tx;
  if (!rx.empty()) {
    tx = TransmitFreqDisplay(rx, offset, c.Shift);
    if (auto v = NumericValue(tx)) tx = FormatFreqHash(*v);
  }
  Text1_10->setText(Q(tx));

  // 6. Name, one character per box.
  const std::string name = c.Name.Clean();
  // Only the first seven characters are shown. A shorter name leaves the remaining boxes empty.
  for (size_t i = 0; i < nameBoxes_.size(); ++i)
    nameBoxes_[i]->setText(i < name.size() ? QL1(name.substr(i, 1)) : QString());

  // 7. Lists by position.
  SetIndexOrFirst(Combo1[0], c.Step);
  SetIndexOrFirst(Combo1[1], c.Bandwidth);
  // A stored power of 3 is shown as the third item, index 2. FillRecord stores the index, so such
  // a channel is saved back with power 2.
  SetIndexOrFirst(Combo1[2], c.Power == 3 ? 2 : c.Power);
  SetIndexOrFirst(Combo1[5], c.ToneAType);
  SetIndexOrFirst(Combo1[10], c.ToneBType);
  SetIndexOrFirst(Combo1[7], c.DtmfPttId);
  SetIndexOrFirst(Combo1[8], c.FiveTonePttId);
  SetIndexOrFirst(Combo1[6], c.Scramble);
  SetIndexOrFirst(Combo1[13], c.BusyLock);
  SetIndexOrFirst(Combo1[3], c.ListFlag);
  // A signalling value outside 1..3 counts as none. findData finds no item when that signalling's
  // feature is off.
  const int sig = Combo1[4]->findData(c.Signalling >= 1 && c.Signalling <= 3 ? c.Signalling : 0);
  SetIndexOrFirst(Combo1[4], sig);
  const int ad = c.AdditionalDisplay;
  // Stored values 0 to 2 keep their position, 3 maps to position 0, and higher values move down by
  // one. For example, a stored 4 is shown at position 3.
  SetIndexOrFirst(Combo1[12], ad <= 2 ? ad : (ad == 3 ? 0 : ad - 1));
  // Every list holds the record's value, shown or not, so that a hidden list stores it back.
  SetIndexOrFirst(Combo4[0], c.DtmfCode);
  // Two-tone and five-tone codes are found by their number text; a code no longer in use is not
  // found.
  SetIndexOrFirst(Combo4[1], Combo4[1]->findText(QString::number(c.TwoToneCode)));
  SetIndexOrFirst(Combo4[2], Combo4[2]->findText(QString::number(c.FiveToneCode)));
  SetIndexOrFirst(Combo3[0], c.ToneACtcss);
  SetIndexOrFirst(Combo3[1], c.ToneBCtcss);
  SetIndexOrFirst(Combo3[2], c.ToneADcs);
  SetIndexOrFirst(Combo3[3], c.ToneBDcs);

  // 8. Check boxes and the PTT-ID code.
  Check1->setChecked(c.TxInhibit != 0);
  Check4[0]->setChecked(c.Reverse != 0);
  Check4[1]->setChecked(c.Talkaround != 0);
  Check5->setChecked(c.Compander != 0);
  Check6->setChecked(c.ScanSkip != 0);
  Check7->setChecked(c.PttIdDecode != 0);
  Check2[0]->setChecked(c.ToneAInverted != 0);
  Check2[1]->setChecked(c.ToneBInverted != 0);
  Check3->setChecked(c.PttIdFlag != 0);
  Text2->setText(QL1(c.PttIdCode.Clean()));

  // The squelch offer, keeping the stored mode when it is offered.
  Combo1[9]->clear();
  // The list is seeded with mode 0 and selected, so the rebuild keeps mode 0 rather than the
  // previous channel's mode. The stored mode is then selected only when the current tone and
  // signalling offer it.
  Combo1[9]->addItem(Combo1[11]->itemText(0), 0);
  Combo1[9]->setCurrentIndex(0);
  RebuildSquelch();
  SetIndexOrFirst(Combo1[9], Combo1[9]->findData(static_cast<int>(c.SquelchMode)));

  // 9. The code list of the signalling chosen.
  const int chosenSig = Combo1[4]->currentData().toInt();
  // chosenSig is the selected item's data, so it is 0 for none and shows no code list.
  if (chosenSig >= 1 && chosenSig <= 3) Combo4[chosenSig - 1]->setVisible(true);

  // 10. The tone lists of the two tone settings.
  if (Combo1[5]->currentIndex() == ToneCtcss) Combo3[0]->setVisible(true);
  if (Combo1[5]->currentIndex() == ToneDcs) {
    Combo3[2]->setVisible(true);
    Check2[0]->setVisible(true);
  }
  if (Combo1[10]->currentIndex() == ToneCtcss) Combo3[1]->setVisible(true);
  if (Combo1[10]->currentIndex() == ToneDcs) {
    Combo3[3]->setVisible(true);
    Check2[1]->setVisible(true);
  }

  // 11. Everything but the receive frequency waits for a receive frequency.
  ApplyRxRule();
  loading_ = false;
  Text1_0->setFocus();
  Text1_0->selectAll();
}

// Enables or disables every direct child line edit, list and check box except the receive box;
// buttons and labels are skipped. When enabling, the name boxes stay disabled for CALL and VFO,
// and scan skip stays disabled for PA, PB and VFO.
void FrmCHEdit::SetFieldsEnabled(bool on) {
  for (QWidget* w : findChildren<QWidget*>()) {
    if (w == Text1_0 || qobject_cast<QPushButton*>(w) || qobject_cast<QLabel*>(w)) continue;
    if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) &&
        !qobject_cast<QCheckBox*>(w))
      continue;
    if (w->parentWidget() != this) continue;  // a list's own line edit and views
    w->setEnabled(on);
  }
  if (on) {
    const bool nameEditable = n_ != kChannelCall && n_ != kChannelVfo;
    for (QLineEdit* b : nameBoxes_) b->setEnabled(nameEditable);
    Check6->setEnabled(n_ != kChannelPA && n_ != kChannelPB && n_ != kChannelVfo);
  }
}

void FrmCHEdit::ApplyRxRule() {
  const QString t = Text1_0->text().trimmed();
  // The fields open only when the trimmed receive text is non-empty and not "FFFFFFFFF". For
  // example, " 145.5 " enables them, and an empty box disables everything but itself.
  SetFieldsEnabled(!t.isEmpty() && t != "FFFFFFFFF");
}

// Offers squelch modes by what the channel uses. The deciding tone type is setting B's when
// reverse is ticked, otherwise setting A's. A tone with signalling offers all five modes, a tone
// alone offers 0 and 1, signalling alone 0 and 2, and neither only 0. The shown mode is kept when
// it is still offered; otherwise SetIndexOrFirst gets -1.
void FrmCHEdit::RebuildSquelch() {
  const int deciding =
      Check4[0]->isChecked() ? Combo1[10]->currentIndex() : Combo1[5]->currentIndex();
  const bool tone = deciding > 0;
  // The none item is always first, so any index above 0 means some signalling is chosen.
  const bool signalling = Combo1[4]->currentIndex() > 0;
  std::vector<int> modes;
  if (tone && signalling)
    modes = {0, 1, 2, 3, 4};
  else if (tone)
    modes = {0, 1};
  else if (signalling)
    modes = {0, 2};
  else
    modes = {0};
  const QVariant shown = Combo1[9]->currentData();
  Combo1[9]->clear();
  for (int m : modes) Combo1[9]->addItem(Combo1[11]->itemText(m), m);
  const int keep = shown.isValid() ? Combo1[9]->findData(shown) : -1;
  SetIndexOrFirst(Combo1[9], keep);
}

// Hides all code lists, then shows the list of the newly chosen signalling and resets it to its
// first code. An empty code list is left with no selection. The squelch offer is rebuilt because
// signalling changes it.
void FrmCHEdit::OnSignallingChosen() {
  for (QComboBox* b : Combo4) b->setVisible(false);
  Check3->setVisible(false);
  const int sig = Combo1[4]->currentData().toInt();
  if (sig >= 1 && sig <= 3) {
    QComboBox* list = Combo4[sig - 1];
    list->setVisible(true);
    list->setEnabled(true);
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
  }
  RebuildSquelch();
}

// Shows the chosen tone setting's CTCSS list, or its DCS list with the inverted box, reset to the
// first entry and with the box cleared. The lists of a type no longer chosen are hidden but keep
// their selection.
void FrmCHEdit::OnToneTypeChosen(int setting) {
  QComboBox* type = setting == 0 ? Combo1[5] : Combo1[10];
  QComboBox* ctcss = Combo3[setting];
  QComboBox* dcs = Combo3[2 + setting];
  QCheckBox* inverted = Check2[setting];
  if (setting == 1) {
    // Setting B's lists follow its type only while the shift list is enabled.
    RebuildSquelch();
    if (!Combo2->isEnabled()) return;
  }
  ctcss->setVisible(false);
  dcs->setVisible(false);
  inverted->setVisible(false);
  // Setting A rebuilds the offer here, after hiding its lists; setting B already did so above.
  if (setting == 0) RebuildSquelch();
  if (type->currentIndex() == ToneCtcss) {
    ctcss->setVisible(true);
    ctcss->setCurrentIndex(0);
  } else if (type->currentIndex() == ToneDcs) {
    dcs->setVisible(true);
    dcs->setCurrentIndex(0);
    inverted->setVisible(true);
    inverted->setEnabled(true);
    inverted->setChecked(false);
  }
}

// A second click before the timer fires only replaces the pending action, so the store still runs
// once.
void FrmCHEdit::StartStore(Pending action) {
  pending_ = action;
  Timerok->start();
}

// Runs the requested store. It pads the PTT-ID code, then deletes, modifies or appends channel n_
// depending on the receive frequency and on whether the channel exists. It then redraws the row,
// repairs the references, calls afterStore_ and moves on.
void FrmCHEdit::Timerok_Timer() {
  Timerok->stop();
  // std::exchange clears pending_ first, so a timeout with no new request does nothing.
  const Pending action = std::exchange(pending_, Pending::None);
  if (action == Pending::None) return;

  // 1. The PTT-ID code has five digits.
  QString code = Text2->text();
  while (code.size() < 5) code += '0';
  // Pads on the right, so "12" is stored as "12000".
  Text2->setText(code);

  // 2. An empty receive frequency deletes the channel; CALL and VFO refuse it.
  const std::string rx = Trim(U8(Text1_0->text()));
  // A non-numeric receive text counts as empty, so it too deletes the channel.
  if (rx.empty() || !NumericValue(rx)) {
    // The refusal returns before the redraw, neither moving nor closing, and leaves the user in
    // the receive box.
    if (n_ == kChannelVfo || n_ == kChannelCall) {
      prompts_.Message(n_ == kChannelVfo ? "VFO can't be null!" : "CALL can't be null!",
                       Icon::Warning, Buttons::Ok);
      Text1_0->setFocus();
      return;
    }
    // Deleting is skipped when the slot holds no channel, so emptying an unused slot stores
    // nothing.
    if (ws_.channels.ChannelExists(n_)) ws_.channels.DeleteChannel(n_);
  } else if (ws_.channels.ChannelExists(n_)) {
    ModifyUFreData(n_);
  } else {
    AddNewUFreData(n_);
  }

  // 3-4. Redraw the row; keep the scan and alert references on existing channels.
  if (reshowRow_) reshowRow_(n_);
  // A delete can leave priority or emergency references pointing at a removed channel, so each is
  // passed through ValidChannelRef.
  RepairScanAndAlertRefs();
  if (afterStore_) afterStore_(n_);

  // 5. Move on.
  switch (action) {
    case Pending::Previous:
      // CurrentEditChannel follows n_, so the constructor of a later edit dialog opens the channel
      // reached here.
      n_ = std::max(1, n_ - 1);
      ws_.app.CurrentEditChannel = static_cast<int16_t>(n_);
      LoadChannel();
      break;
    case Pending::Next:
      n_ = std::min<int>(kChannelVfo, n_ + 1);
      ws_.app.CurrentEditChannel = static_cast<int16_t>(n_);
      LoadChannel();
      break;
    case Pending::Close:
      accept();
      break;
    case Pending::None:
      break;
  }
}

// The priority channels are 1-based, and 0 means unset and is left alone. The emergency channel is
// stored 0-based, so it is shifted up for the check and back down: a stored 4 is checked as
// channel 5, and a result of 0 stores 0.
void FrmCHEdit::RepairScanAndAlertRefs() {
  const ChannelList& list = ws_.channels;
  ScanSettings& scan = ws_.settings.Scan;
  if (scan.PriorityChannel1 != 0)
    scan.PriorityChannel1 = static_cast<uint8_t>(list.ValidChannelRef(scan.PriorityChannel1));
  if (scan.PriorityChannel2 != 0)
    scan.PriorityChannel2 = static_cast<uint8_t>(list.ValidChannelRef(scan.PriorityChannel2));
  AlertSettings& alert = ws_.settings.Alert;
  const int ref = list.ValidChannelRef(alert.EmergencyChannel + 1);
  alert.EmergencyChannel = static_cast<uint8_t>(ref == 0 ? 0 : ref - 1);
}

// Writes the controls into r and normalizes the frequency boxes on the way. The receive frequency
// is band-checked and written back to its box, and shift and offset are recomputed from the
// transmit box. Fields of r not set here, such as Number, PttIdFlag and ListFlag, keep the
// caller's values.
void FrmCHEdit::FillRecord(ChannelRecord& r) {
  const BandCheck check{&ws_.app, &prompts_, ws_.lang.GetLangText(2001)};
  // 1.
  r.InUse = 1;
  r.Step = static_cast<int16_t>(IndexOrZero(Combo1[0]));
  // 2. The receive frequency through the band check; a transmit frequency that followed it
  // follows the checked one (a simplex channel stays simplex when the receive one is snapped).
  const bool txFollows = Text1_10->text() == FollowingTransmitText();
  const std::string t = CheckRxFreq(Trim(U8(Text1_0->text())), check);
  Text1_0->setText(Q(t));
  if (txFollows) FollowReceive();
  r.RxFreq = DisplayToFreqText(t);
  // 3. The name, a blank for an empty box.
  std::string name;
  for (QLineEdit* b : nameBoxes_)
    name += b->text().isEmpty() ? std::string(" ") : L1(b->text().left(1));
  r.Name = name;
  // 4. Shift and offset from the transmit frequency; an empty transmit box is simplex.
  std::string typedTx = Trim(U8(Text1_10->text()));
  // An empty transmit box takes the receive frequency, so the shift is derived from two equal
  // frequencies.
  if (typedTx.empty()) typedTx = t;
  const std::string u = CheckTxFreq(typedTx, check);
  const ShiftAndOffset so = ShiftFromTxFreq(t, u);
  // If either checked frequency is empty, the offset box is cleared and the shift list keeps its
  // position.
  if (!t.empty() && !u.empty()) {
    Combo2->setCurrentIndex(so.shift);
    Text1_1->setText(Q(so.offset));
  } else {
    Text1_1->clear();
  }
  r.Shift = static_cast<int16_t>(IndexOrZero(Combo2));
  r.Offset = DisplayToFreqText(FixOffset(U8(Text1_1->text()), t, r.Shift, check));
  // 5. List positions.
  r.Bandwidth = static_cast<int16_t>(IndexOrZero(Combo1[1]));
  r.Power = static_cast<int16_t>(IndexOrZero(Combo1[2]));
  r.ToneAType = static_cast<int16_t>(IndexOrZero(Combo1[5]));
  r.ToneBType = static_cast<int16_t>(IndexOrZero(Combo1[10]));
  r.Scramble = static_cast<int16_t>(IndexOrZero(Combo1[6]));
  r.DtmfPttId = static_cast<int16_t>(IndexOrZero(Combo1[7]));
  r.FiveTonePttId = static_cast<int16_t>(IndexOrZero(Combo1[8]));
  r.BusyLock = static_cast<int16_t>(IndexOrZero(Combo1[13]));
  // Squelch stores the item's mode number, not its position. With signalling alone, the second
  // item stores mode 2.
  r.SquelchMode = static_cast<int16_t>(Combo1[9]->currentData().toInt());
  const int p = IndexOrZero(Combo1[12]);
  // Positions above 2 move up by one to skip value 3; for example, position 3 stores 4 and
  // position 9 stores 10.
  r.AdditionalDisplay = static_cast<int16_t>(p <= 2 ? p : p + 1);
  // 6. Signalling by the text chosen.
  const QString sig = Combo1[4]->currentText();
  // Signalling is decided by the item text, matching the fixed texts Localize adds. Any other
  // text, including the localized none, stores 0.
  r.Signalling = sig == "DTMF" ? 1 : sig == "2Tone" ? 2 : sig == "5Tone" ? 3 : 0;
  // 7. Tones and codes (each list holds its record value when it was not touched).
  r.ToneACtcss = static_cast<int16_t>(IndexOrZero(Combo3[0]));
  r.ToneBCtcss = static_cast<int16_t>(IndexOrZero(Combo3[1]));
  r.ToneADcs = static_cast<int16_t>(IndexOrZero(Combo3[2]));
  r.ToneBDcs = static_cast<int16_t>(IndexOrZero(Combo3[3]));
  r.DtmfCode = static_cast<int16_t>(IndexOrZero(Combo4[0]));
  // The two-tone and five-tone codes store the entry number shown, not the position. If only
  // entries 0 and 5 are in use, the second item stores 5.
  r.TwoToneCode =
      static_cast<int16_t>(Combo4[1]->currentIndex() < 0 ? 0 : Combo4[1]->currentText().toInt());
  r.FiveToneCode =
      static_cast<int16_t>(Combo4[2]->currentIndex() < 0 ? 0 : Combo4[2]->currentText().toInt());
  // 8. Check boxes.
  r.TxInhibit = Check1->isChecked();
  r.ToneAInverted = Check2[0]->isChecked();
  r.ToneBInverted = Check2[1]->isChecked();
  r.Reverse = Check4[0]->isChecked();
  r.Talkaround = Check4[1]->isChecked();
  r.Compander = Check5->isChecked();
  r.ScanSkip = Check6->isChecked();
  r.PttIdDecode = Check7->isChecked();
  // 9.
  r.PttIdCode = L1(Text2->text());
}

// Fills a copy of the stored record and writes it back whole, so the fields FillRecord leaves out
// keep their stored values.
void FrmCHEdit::ModifyUFreData(int n) {
  ChannelRecord* existing = ws_.channels.Find(n);
  if (!existing) {
    // A missing record only shows the message; nothing is stored.
    prompts_.Message("No Find Data!", Icon::None, Buttons::Ok);
    return;
  }
  ChannelRecord copy = *existing;
  FillRecord(copy);
  *ws_.channels.Find(n) = copy;
}

void FrmCHEdit::AddNewUFreData(int n) {
  // A new record starts zeroed apart from its number and in-use flag. PttIdFlag comes from the
  // hidden Check3, which LoadChannel set from the empty record.
  ChannelRecord r{};
  r.Number = static_cast<int16_t>(n);
  r.InUse = 1;
  FillRecord(r);
  r.PttIdFlag = Check3->isChecked();
  ws_.channels.AppendChannel(r);
}

}  // namespace kvx
