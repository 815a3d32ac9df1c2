#include "ui/link/FrmComSet.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app/BandTable.h"
#include "core/app/Ports.h"
#include "core/app/SetupFile.h"
#include "core/files/Workspace.h"
#include "core/link/SerialPorts.h"
#include "core/util/Text.h"
#include "platform/PortProbe.h"
#include "ui/common/FormHelpers.h"
#include "ui/common/UiText.h"

namespace kvx {

namespace {

constexpr int kPortBoxCharacters = 64;
// What the open list shows beside an entry (its description and USB ids); the tool tip and the
// line under the box say it all, the stable path included.
constexpr int kShortDetailsRole = Qt::UserRole + 1;
const QString kSeparator = QStringLiteral(" \u00B7 ");

}  // namespace

// The open list in two columns: each entry's name, then what it is. The entry's text stays the
// name alone.
class PortEntryDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Where the second column starts, from the entry's left edge.
  void SetNameColumnWidth(int width) { nameWidth_ = width; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const QString details = index.data(kShortDetailsRole).toString();
    if (details.isEmpty()) return;
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    const QRect column = o.rect.adjusted(nameWidth_, 0, 0, 0);
    painter->save();
    painter->setFont(o.font);
    painter->setPen(o.palette.color(QPalette::Active, (o.state & QStyle::State_Selected)
                                                          ? QPalette::HighlightedText
                                                          : QPalette::Text));
    painter->drawText(column, Qt::AlignLeft | Qt::AlignVCenter,
                      o.fontMetrics.elidedText(details, Qt::ElideRight, column.width()));
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QString details = index.data(kShortDetailsRole).toString();
    if (!details.isEmpty())
      size.setWidth(
          std::max(size.width(), nameWidth_ + option.fontMetrics.horizontalAdvance(details) + 8));
    return size;
  }

 private:
  int nameWidth_ = 0;
};

namespace {

// "USB-Serial Controller · USB 1a86:7523": what the system says the port is.
QString WhatItIs(const PortInfo& p, const LanguageTable& lang) {
  QStringList parts;
  if (!p.description.empty()) parts << Q(p.description);
  if (const std::string ids = UsbIdText(p); !ids.empty())
    parts << Q(lang.GetLangText(9708)).arg(Q(ids));
  return parts.join(kSeparator);
}

QString JoinNonEmpty(const QStringList& parts) {
  QStringList kept;
  for (const QString& s : parts)
    if (!s.isEmpty()) kept << s;
  return kept.join(kSeparator);
}

}  // namespace

FrmComSet::FrmComSet(Workspace& ws, PortEnumerator& ports, QWidget* parent)
    : QDialog(parent), ws_(ws), ports_(ports) {
  setObjectName("FrmComSet");
  const LanguageTable& lang = ws.lang;
  setWindowTitle(Q(lang.GetLangText(1401)));
  auto* label = RightLabel("Label1", this);
  label->setText(Q(lang.GetLangText(1402)));
  Combo1_ = new QComboBox(this);
  Combo1_->setObjectName("Combo1");
  Combo1_->setEditable(true);
  Combo1_->setInsertPolicy(QComboBox::NoInsert);
  delegate_ = new PortEntryDelegate(Combo1_);
  Combo1_->setItemDelegate(delegate_);
  // Wide enough for a /dev/serial/by-id/... path (they run to 60 characters and more).
  Combo1_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  Combo1_->setMinimumContentsLength(kPortBoxCharacters);
  if (QLineEdit* edit = Combo1_->lineEdit()) {
    InstallTextBoxFilter(edit);
    SuppressTextMenu(edit);
    // Installed after the text-box filter, so it sees Enter first.
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this,
            [this](const QString& text) { typed_ = Trim(U8(text)); });
  }
  label->setBuddy(Combo1_);
  details_ = new QLabel(this);
  details_->setObjectName("LabelDetails");
  details_->setTextFormat(Qt::PlainText);
  details_->setWordWrap(true);
  details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  find_ = new QPushButton(Q(lang.GetLangText(9700)), this);
  find_->setObjectName("CommandFind");
  find_->setAutoDefault(false);
  found_ = new QLabel(this);
  found_->setObjectName("LabelFound");
  found_->setTextFormat(Qt::PlainText);
  found_->setWordWrap(true);
  found_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  connect(find_, &QPushButton::clicked, this, &FrmComSet::FindRadio);
  connect(Combo1_, &QComboBox::currentIndexChanged, this, &FrmComSet::ShowDetails);
  connect(Combo1_, &QComboBox::editTextChanged, this, &FrmComSet::ShowDetails);
  Fill(ws.app.ComPort);

  Timer1_ = new QTimer(this);
  Timer1_->setObjectName("Timer1");
  Timer1_->setInterval(1000);
  connect(Timer1_, &QTimer::timeout, this, &FrmComSet::RefreshPorts);
  Timer1_->start();

  auto* grid = new QGridLayout;
  grid->addWidget(label, 0, 0);
  grid->addWidget(Combo1_, 0, 1);
  grid->addWidget(details_, 1, 1);
  grid->addWidget(find_, 2, 0, Qt::AlignTop);
  grid->addWidget(found_, 2, 1);
  grid->setColumnStretch(1, 1);
  QPushButton *ok, *cancel;
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addStretch(1);
  outer->addLayout(OkCancelRow(this, &ok, &cancel));
  CommandOK_ = ok;
  connect(ok, &QPushButton::clicked, this, &FrmComSet::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  LocalizeOkCancel(this, lang);
  ApplyLanguageToForm(this, lang);
  InstallEnterMovesFocus(this);
}

void FrmComSet::Fill(const std::string& wanted) {
  const LanguageTable& lang = ws_.lang;
  Combo1_->blockSignals(true);
  Combo1_->clear();
  const auto add = [this](const std::string& name, const QString& shortDetails,
                          const QString& allDetails) {
    Combo1_->addItem(Q(name));
    const int i = Combo1_->count() - 1;
    Combo1_->setItemData(i, shortDetails, kShortDetailsRole);
    if (!allDetails.isEmpty()) Combo1_->setItemData(i, allDetails, Qt::ToolTipRole);
  };
  listed_ = ports_.List();
  for (const PortInfo& p : listed_) {
    const QString what = WhatItIs(p, lang);
    const QString stable =
        p.stablePath.empty() ? QString() : Q(lang.GetLangText(9711)).arg(Q(p.stablePath));
    add(p.name, what, JoinNonEmpty({what, stable}));
    // The same adapter by the name that does not change when it is plugged in elsewhere.
    if (!p.stablePath.empty() && Combo1_->findText(Q(p.stablePath)) < 0) {
      const QString same = Q(lang.GetLangText(9709)).arg(Q(p.name));
      add(p.stablePath, same, JoinNonEmpty({what, same}));
    }
  }
  // Offered besides the ports listed: the port start-up found missing (one click brings it
  // back when the adapter is in again) and what the user typed.
  for (const std::string& extra : {ws_.app.PortReplacedAtStart, typed_})
    if (!extra.empty() && Combo1_->findText(Q(extra)) < 0) add(extra, {}, {});
  int index = Combo1_->findText(Q(wanted));
  // A device path the system does not enumerate (a pseudo-terminal, a stable path of an adapter
  // that is out) stays offered.
  if (index < 0 && !wanted.empty() && wanted.front() == '/') {
    add(wanted, {}, {});
    index = Combo1_->count() - 1;
  }
  // The open list shows long entries whole, with what they are in a column of its own.
  const QFontMetrics metrics = Combo1_->fontMetrics();
  const int gap = 4 * metrics.averageCharWidth();
  int names = 0, details = 0;
  for (int i = 0; i < Combo1_->count(); ++i) {
    names = std::max(names, metrics.horizontalAdvance(Combo1_->itemText(i)));
    details = std::max(
        details, metrics.horizontalAdvance(Combo1_->itemData(i, kShortDetailsRole).toString()));
  }
  delegate_->SetNameColumnWidth(names + gap);
  Combo1_->view()->setMinimumWidth(names + gap + details + gap);
  if (Combo1_->count() == 0)
    Combo1_->setCurrentIndex(-1);
  else
    Combo1_->setCurrentIndex(index >= 0 ? index : 0);
  Combo1_->blockSignals(false);
  ShowDetails();
}

void FrmComSet::ShowDetails() {
  const int index = Combo1_->findText(Combo1_->currentText());
  details_->setText(index < 0 ? QString() : Combo1_->itemData(index, Qt::ToolTipRole).toString());
}

void FrmComSet::RefreshPorts() {
  // Keep a path being typed: refreshing would throw it away.
  if (Combo1_->lineEdit() && Combo1_->lineEdit()->hasFocus() &&
      Combo1_->findText(Combo1_->currentText()) < 0)
    return;
  Fill(U8(Combo1_->currentText()));
}

void FrmComSet::FindRadio() {
  if (probe_) return;
  // Every entry, and a path typed but not yet in the list; a port named twice (a stable path
  // and its device) is asked once.
  std::vector<std::string> ports;
  for (int i = 0; i < Combo1_->count(); ++i) ports.push_back(U8(Combo1_->itemText(i)));
  const std::string typed = Trim(U8(Combo1_->currentText()));
  if (!typed.empty() && Combo1_->findText(Q(typed)) < 0) ports.push_back(typed);
  if (ports.empty()) {
    found_->setText(Q(ws_.lang.GetLangText(9707)));
    emit probeFinished();
    return;
  }
  find_->setEnabled(false);
  found_->setText(Q(ws_.lang.GetLangText(9701)));
  probe_ = new PortProbe(this);
  connect(probe_, &PortProbe::finished, this, &FrmComSet::OnProbeFinished);
  probe_->start(ports);
}

void FrmComSet::OnProbeFinished() {
  if (!probe_) return;
  const std::vector<ProbeResult> results = probe_->results();
  probe_->deleteLater();
  probe_ = nullptr;
  find_->setEnabled(true);

  const LanguageTable& lang = ws_.lang;
  std::vector<const ProbeResult*> answered;
  QStringList unopened;
  for (const ProbeResult& r : results) {
    if (r.answered) answered.push_back(&r);
    if (!r.error.empty()) unopened << Q(r.port);
  }
  const auto radio = [&](const ProbeResult& r, int id) {
    return Q(lang.GetLangText(id))
        .arg(Q(r.port), Q(ProbeModelText(r.identity)), Q(BandTextOfCode(r.identity.bandCode)),
             QL1(r.identity.version));
  };
  QStringList lines;
  if (answered.empty()) {
    lines << (results.size() == 1
                  ? Q(lang.GetLangText(9705)).arg(Q(results.front().port))
                  : Q(lang.GetLangText(9706)).arg(static_cast<qsizetype>(results.size())));
    if (!unopened.isEmpty()) {
      const QString check = PlainMenuText(Q(lang.GetLangText(1050))) + " \u203A " +
                            PlainMenuText(Q(lang.GetLangText(9601)));
      lines << Q(lang.GetLangText(9710)).arg(unopened.join(", "), check);
    }
  } else if (answered.size() == 1) {
    lines << radio(*answered.front(), 9702);
  } else {
    lines << Q(lang.GetLangText(9703)).arg(static_cast<qsizetype>(answered.size()));
    for (const ProbeResult* r : answered) lines << radio(*r, 9704);
  }
  found_->setText(lines.join('\n'));

  if (!answered.empty()) {
    // The first radio's port, by its stable name when the list offers one: it survives
    // plugging the cable in elsewhere.
    const ProbeResult& first = *answered.front();
    std::string stable = first.stablePath;
    for (const PortInfo& p : listed_)
      if (p.name == first.port && !p.stablePath.empty()) stable = p.stablePath;
    int index = stable.empty() ? -1 : Combo1_->findText(Q(stable));
    if (index < 0) index = Combo1_->findText(Q(first.port));
    if (index >= 0) Combo1_->setCurrentIndex(index);
  }
  emit probeFinished();
}

void FrmComSet::done(int result) {
  // Closing ends the probe: its ports close, and the link may open them at once.
  delete probe_;
  probe_ = nullptr;
  find_->setEnabled(true);
  QDialog::done(result);
}

bool FrmComSet::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched == Combo1_->lineEdit()) {
    const auto* k = static_cast<QKeyEvent*>(event);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (enter && !Combo1_->view()->isVisible()) {
      // OK takes the focus (past "Find radio"); Enter there accepts.
      CommandOK_->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void FrmComSet::OnOk() {
  Timer1_->stop();
  const std::string chosen = Trim(U8(Combo1_->currentText()));
  if (chosen.empty()) {
    ws_.app.ComPort.clear();
  } else {
    ws_.app.ComPort = chosen;
    WriteSetupValue(ws_.app, "comPort", chosen);
  }
  accept();
}

}  // namespace kvx
