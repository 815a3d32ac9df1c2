/*
 * A dialog that collects one bulk change for a number of channels: each field has a check box that
 * says whether to change it, with one or more combos beside it for the new value. The constructor
 * builds the widgets from the language table and the workspace's band and features, lays them out
 * in a two-column grid, and connects the check boxes and tone-type combos to UpdateEnabled, which
 * enables only the values of checked fields. Choosing a signalling kind refills the code list from
 * the workspace settings. Edit then reads the state into a BulkEdit, setting only the fields whose
 * box is checked. The dialog keeps a reference to the Workspace.
 */
#include "ui/channels/DlgBulkEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/files/Workspace.h"
#include "core/image/FiveTone.h"
#include "core/image/Tones.h"
#include "core/image/TwoTone.h"
#include "ui/common/AccessibleNames.h"
#include "ui/common/FormHelpers.h"
#include "ui/common/UiText.h"

namespace kvx {

namespace {

QComboBox* NewCombo(QWidget* parent, const QString& name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  // Each combo widens to fit its longest item.
  c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return c;
}

QCheckBox* NewCheck(QWidget* parent, const QString& name, const QString& text) {
  auto* c = new QCheckBox(text, parent);
  c->setObjectName(name);
  return c;
}

int16_t Chosen(const QComboBox* c) {
  // currentIndex is -1 when a combo is empty or has nothing selected; that case is stored as 0.
  return static_cast<int16_t>(c->currentIndex() < 0 ? 0 : c->currentIndex());
}

}  // namespace

DlgBulkEdit::DlgBulkEdit(const Workspace& ws, int channels, QWidget* parent)
    : QDialog(parent), ws_(ws) {
  setObjectName("DlgBulkEdit");
  const LanguageTable& L = ws.lang;
  setWindowTitle(Q(L.GetLangText(1091)));
  const QString none = Q(L.GetLangText(1206));

  chkStep_ = NewCheck(this, "chkStep", Q(L.GetLangText(1104)));
  cboStep_ = NewCombo(this, "cboStep");
  for (std::string_view s : StepTexts(ws.app.BandCode)) cboStep_->addItem(Q(s));
  // The default step position is clamped to the last entry when the band offers fewer steps, for
  // example to index 4 when only 5 steps are listed.
  cboStep_->setCurrentIndex(std::min(kDefaultStepPosition, cboStep_->count() - 1));

  chkBandwidth_ = NewCheck(this, "chkBandwidth", Q(L.GetLangText(1106)));
  cboBandwidth_ = NewCombo(this, "cboBandwidth");
  for (std::string_view t : kBandwidthDialogTexts) cboBandwidth_->addItem(Q(t));

  chkPower_ = NewCheck(this, "chkPower", Q(L.GetLangText(1109)));
  cboPower_ = NewCombo(this, "cboPower");
  // The combo index is stored as the power value, so the order of these three texts sets the
  // values 0, 1 and 2.
  cboPower_->addItems({Q(L.GetLangText(1204)), Q(L.GetLangText(1221)), Q(L.GetLangText(1205))});

  const QString toneHead = Q(L.GetLangText(1107)) + " ";
  const QString toneSuffix[2] = {Q(L.GetLangText(1112)), Q(L.GetLangText(1113))};
  for (int s = 0; s < 2; ++s) {
    // Gives object names such as chkToneA and cboToneBDcs.
    const QString ab = s == 0 ? "A" : "B";
    ToneControls& t = tone_[s];
    t.use = NewCheck(this, "chkTone" + ab, toneHead + toneSuffix[s]);
    t.type = NewCombo(this, "cboTone" + ab + "Type");
    // Index 0 is none, 1 is CTCSS and 2 is DCS; UpdateEnabled compares the index with ToneCtcss
    // and ToneDcs, so this order must match those constants.
    t.type->addItems({none, "CTCSS", "DCS"});
    t.ctcss = NewCombo(this, "cboTone" + ab + "Ctcss");
    for (std::string_view tone : kCtcssTones) t.ctcss->addItem(Q(tone));
    t.dcs = NewCombo(this, "cboTone" + ab + "Dcs");
    // The combo index is the code passed to DcsCodeText, so Chosen returns the DCS code.
    for (int code = 0; code < kDcsCount; ++code) t.dcs->addItem(Q(DcsCodeText(code)));
    t.inverted = NewCheck(this, "chkTone" + ab + "Inverted", Q(L.GetLangText(1301)));
  }

  chkScanSkip_ = NewCheck(this, "chkScanSkip", Q(L.GetLangText(1111)));
  cboScanSkip_ = NewCombo(this, "cboScanSkip");
  // Edit reads index 1 as scan skip on.
  cboScanSkip_->addItems({Q(L.GetLangText(1755)), Q(L.GetLangText(1756))});

  chkSignalling_ = NewCheck(this, "chkSignalling", Q(L.GetLangText(1110)));
  cboSignalling_ = NewCombo(this, "cboSignalling");
  // The item data, 0 to 3, is stored as the kind instead of the index, because features that are
  // off leave gaps: without DTMF, 2Tone sits at index 1 but still carries 2.
  cboSignalling_->addItem(none, 0);
  const FeatureFlags& f = ws.app.Features;
  if (f.DtmfFeature) cboSignalling_->addItem("DTMF", 1);
  if (f.TwoToneFeature) cboSignalling_->addItem("2Tone", 2);
  if (f.FiveToneFeature) cboSignalling_->addItem("5Tone", 3);
  cboSignallingCode_ = NewCombo(this, "cboSignallingCode");

  chkBusyLock_ = NewCheck(this, "chkBusyLock", Q(L.GetLangText(1717)));
  cboBusyLock_ = NewCombo(this, "cboBusyLock");
  cboBusyLock_->addItems({Q(L.GetLangText(1755)), "Repeater", "Busy"});

  chkSquelch_ = NewCheck(this, "chkSquelch", Q(L.GetLangText(1745)));
  cboSquelch_ = NewCombo(this, "cboSquelch");
  cboSquelch_->addItems({Q(L.GetLangText(1784)), Q(L.GetLangText(1785)), Q(L.GetLangText(1786)),
                         Q(L.GetLangText(1787)), Q(L.GetLangText(1788))});

  // Layout: the check box naming the field, then its value.
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  // The trailing stretch keeps each row's widgets packed to the left.
  auto hbox = [](std::initializer_list<QWidget*> widgets) {
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) h->addWidget(w);
    h->addStretch(1);
    return h;
  };
  int r = 0;
  // r is captured by reference, so rows are numbered in the order of the add calls.
  auto add = [&](QCheckBox* use, QHBoxLayout* value) {
    grid->addWidget(use, r, 0);
    grid->addLayout(value, r, 1);
    ++r;
  };
  add(chkPower_, hbox({cboPower_}));
  add(chkBandwidth_, hbox({cboBandwidth_}));
  add(chkStep_, hbox({cboStep_}));
  for (ToneControls& t : tone_) add(t.use, hbox({t.type, t.ctcss, t.dcs, t.inverted}));
  add(chkScanSkip_, hbox({cboScanSkip_}));
  add(chkSignalling_, hbox({cboSignalling_, cboSignallingCode_}));
  add(chkBusyLock_, hbox({cboBusyLock_}));
  add(chkSquelch_, hbox({cboSquelch_}));
  grid->setColumnStretch(1, 1);

  // %1 in the language text is replaced by the channel count.
  lblInfo_ = new QLabel(Q(L.GetLangText(1092)).arg(channels), this);
  lblInfo_->setObjectName("lblInfo");
  lblInfo_->setWordWrap(true);

  QPushButton *ok, *cancel;
  QHBoxLayout* buttons = OkCancelRow(this, &ok, &cancel);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* outer = new QVBoxLayout(this);
  outer->addWidget(lblInfo_);
  outer->addSpacing(4);
  outer->addLayout(grid);
  outer->addSpacing(6);
  outer->addLayout(buttons);

  // findChildren runs after every check box is created, so the tone Inverted boxes are connected
  // too.
  for (QCheckBox* c : findChildren<QCheckBox*>())
    connect(c, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
  for (ToneControls& t : tone_)
    connect(t.type, &QComboBox::currentIndexChanged, this, [this] { UpdateEnabled(); });
  // Codes are refilled before UpdateEnabled, so the code combo's enabled state reflects the new
  // count.
  connect(cboSignalling_, &QComboBox::currentIndexChanged, this, [this] {
    FillSignallingCodes();
    UpdateEnabled();
  });
  // The initial kind is none, so the code list starts empty; with all boxes unchecked,
  // UpdateEnabled disables every value.
  FillSignallingCodes();
  UpdateEnabled();
  LocalizeOkCancel(this, L);
  ApplyLanguageToForm(this, L);
  TabOrderAsLaidOut(this);
}

void DlgBulkEdit::FillSignallingCodes() {
  // The item text is what the user sees, and the item data is the code Edit stores.
  cboSignallingCode_->clear();
  switch (cboSignalling_->currentData().toInt()) {
    case 1:
      // Shows M1 to M16 with data 0 to 15.
      for (int i = 0; i < 16; ++i) cboSignallingCode_->addItem(QString("M%1").arg(i + 1), i);
      break;
    case 2:
      // Only entries in use are listed, and each keeps its own number as data, so the stored code
      // is the entry number, not the list position.
      for (int j = 0; j < kTwoToneEntries; ++j)
        if (TwoToneEntryInUse(ws_.settings.TwoTone, j))
          cboSignallingCode_->addItem(QString::number(j), j);
      break;
    case 3:
      for (int j = 0; j < 100; ++j)
        if (FiveToneCodeInUse(ws_.settings.FiveTone, j))
          cboSignallingCode_->addItem(QString::number(j), j);
      break;
    default:
      break;
  }
}

void DlgBulkEdit::UpdateEnabled() {
  cboStep_->setEnabled(chkStep_->isChecked());
  cboBandwidth_->setEnabled(chkBandwidth_->isChecked());
  cboPower_->setEnabled(chkPower_->isChecked());
  for (ToneControls& t : tone_) {
    const bool on = t.use->isChecked();
    t.type->setEnabled(on);
    // The CTCSS list works only when the type is CTCSS; the DCS list and Inverted only when it is
    // DCS.
    t.ctcss->setEnabled(on && t.type->currentIndex() == ToneCtcss);
    t.dcs->setEnabled(on && t.type->currentIndex() == ToneDcs);
    t.inverted->setEnabled(on && t.type->currentIndex() == ToneDcs);
  }
  cboScanSkip_->setEnabled(chkScanSkip_->isChecked());
  cboSignalling_->setEnabled(chkSignalling_->isChecked());
  // The code combo stays disabled while it is empty, even when the box is checked.
  cboSignallingCode_->setEnabled(chkSignalling_->isChecked() && cboSignallingCode_->count() > 0);
  cboBusyLock_->setEnabled(chkBusyLock_->isChecked());
  cboSquelch_->setEnabled(chkSquelch_->isChecked());
}

BulkEdit DlgBulkEdit::Edit() const {
  // Fields whose box is unchecked keep BulkEdit's defaults.
  BulkEdit e;
  if (chkStep_->isChecked()) e.step = Chosen(cboStep_);
  if (chkBandwidth_->isChecked()) e.bandwidth = Chosen(cboBandwidth_);
  if (chkPower_->isChecked()) e.power = Chosen(cboPower_);
  for (int s = 0; s < 2; ++s) {
    const ToneControls& t = tone_[s];
    if (!t.use->isChecked()) continue;
    // All tone values are read whatever the type, because disabled combos keep their selection.
    ToneChoice c;
    c.type = Chosen(t.type);
    c.ctcss = Chosen(t.ctcss);
    c.dcs = Chosen(t.dcs);
    c.inverted = t.inverted->isChecked();
    (s == 0 ? e.toneA : e.toneB) = c;
  }
  if (chkScanSkip_->isChecked()) e.scanSkip = cboScanSkip_->currentIndex() == 1;
  if (chkSignalling_->isChecked()) {
    SignallingChoice s;
    s.kind = static_cast<int16_t>(cboSignalling_->currentData().toInt());
    // The code comes from the item data; an empty code list, as with kind none, gives 0.
    s.code = static_cast<int16_t>(
        cboSignallingCode_->currentIndex() < 0 ? 0 : cboSignallingCode_->currentData().toInt());
    e.signalling = s;
  }
  if (chkBusyLock_->isChecked()) e.busyLock = Chosen(cboBusyLock_);
  if (chkSquelch_->isChecked()) e.squelchMode = Chosen(cboSquelch_);
  return e;
}

}  // namespace kvx
