/*
 * Builds the connection check dialog: a bold summary label, a read-only fixed-width report box and
 * Check again, Copy and Close buttons, with a first check run at the end of the constructor so the
 * dialog opens filled. CheckAgain calls the gather function, hands its facts to CheckConnection,
 * keeps the problem count and writes the report, followed by any system information, into the box.
 * Text reads that box back, and Copy puts exactly that on the clipboard. The gather function is
 * fixed at construction and reused for every later check.
 */
#include "ui/link/FrmConnectionCheck.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/AppState.h"
#include "core/lang/LanguageTable.h"
#include "platform/ConnectionFacts.h"
#include "ui/common/FormHelpers.h"
#include "ui/common/UiText.h"

namespace kvx {

FrmConnectionCheck::FrmConnectionCheck(const AppState& app, const LanguageTable& lang,
                                       QString systemInformation, QWidget* parent,
                                       std::function<ConnectionFacts()> gather)
    : QDialog(parent),
      lang_(lang),
      systemInformation_(std::move(systemInformation)),
      gather_(std::move(gather)) {
  setObjectName("FrmConnectionCheck");
  setWindowTitle(Q(lang.GetLangText(9600)));
  // An empty gather falls back to this machine's facts. The port is copied into the lambda by
  // value, so a later change to app.ComPort does not reach a later check.
  if (!gather_) {
    const std::string chosen = app.ComPort;
    gather_ = [chosen] {
      ConnectionFactsRequest request;
      request.chosenPort = chosen;
      return GatherConnectionFacts(request);
    };
  }

  LabelSummary_ = new QLabel(this);
  LabelSummary_->setObjectName("LabelSummary");
  QFont bold = LabelSummary_->font();
  bold.setBold(true);
  LabelSummary_->setFont(bold);
  TextReport_ = new QPlainTextEdit(this);
  TextReport_->setObjectName("TextReport");
  TextReport_->setReadOnly(true);
  // Keyboard users read it with the arrow keys and select from it; Tab leaves it.
  TextReport_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  TextReport_->setTabChangesFocus(true);
  TextReport_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  TextReport_->setAccessibleName(Q(lang.GetLangText(9600)));

  auto* again = new QPushButton(Q(lang.GetLangText(9602)), this);
  again->setObjectName("CommandCheckAgain");
  // Check again and Copy have autoDefault off and Close is the default, so Enter never reruns the
  // check or copies just because one of those buttons holds focus.
  again->setAutoDefault(false);
  auto* copy = new QPushButton(Q(lang.GetLangText(9603)), this);
  copy->setObjectName("CommandCopy");
  copy->setAutoDefault(false);
  auto* close = new QPushButton(this);
  close->setObjectName("CommandClose");
  close->setDefault(true);
  connect(again, &QPushButton::clicked, this, &FrmConnectionCheck::CheckAgain);
  connect(copy, &QPushButton::clicked, this,
          [this] { QGuiApplication::clipboard()->setText(Text()); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(again);
  buttons->addWidget(copy);
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(LabelSummary_);
  outer->addWidget(TextReport_, 1);
  outer->addLayout(buttons);
  LocalizeCloseHelp(this, lang);
  ApplyLanguageToForm(this, lang);
  // The minimum size is measured with the fixed font, so it must follow setFont: 100 widths of '0'
  // across and 26 line spacings down.
  TextReport_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  const QFontMetrics fm(TextReport_->font());
  TextReport_->setMinimumSize(fm.horizontalAdvance(QLatin1Char('0')) * 100, fm.lineSpacing() * 26);
  CheckAgain();
}

void FrmConnectionCheck::CheckAgain() {
  const ConnectionFacts facts = gather_();
  const ConnectionReport report = CheckConnection(facts, lang_);
  // problems_ is what Problems() returns until the next check replaces it.
  problems_ = report.problems;
  // checked holds the report alone, so the summary below is taken from the report and not from the
  // appended system information.
  const QString checked = Q(ConnectionReportText(report, facts.system, lang_));
  QString text = checked;
  if (!systemInformation_.isEmpty())
    text += "\n" + Q(lang_.GetLangText(9643)) + "\n" + systemInformation_;
  TextReport_->setPlainText(text);
  // The report ends with its summary; it also stands above, for the eye and the screen reader.
  const QStringList lines = checked.split('\n', Qt::SkipEmptyParts);
  // Empty lines are skipped, so a trailing newline does not blank the label. An empty report
  // clears it.
  LabelSummary_->setText(lines.isEmpty() ? QString() : lines.last());
}

QString FrmConnectionCheck::Text() const {
  return TextReport_->toPlainText();
}

}  // namespace kvx
