#include "ui/main/FrmAbout.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QSysInfo>
#include <QVBoxLayout>

#include "core/app/AppState.h"
#include "core/app/BandTable.h"
#include "core/lang/LanguageTable.h"
#include "ui/common/UiText.h"
#include "ui/link/FrmConnectionCheck.h"

namespace kvx {

namespace {

QString VersionText() {
  const QString v = ProgramVersion();
  return v.isEmpty() ? QStringLiteral("unknown") : v;
}

QString Row(const char* name, const QString& value) {
  return QStringLiteral("%1 %2\n").arg(QString::fromLatin1(name).leftJustified(18), value);
}

}  // namespace

QString ProgramVersion() {
#ifdef KVX50_VERSION
  return QStringLiteral(KVX50_VERSION);
#else
  // The window library is built without the version: take the one the program set, if any.
  const QString set = QCoreApplication::applicationVersion();
  return set;
#endif
}

QString SystemInformationText(const AppState& app) {
  QString t;
  t += Row("Program:", QStringLiteral("kvx50 %1 (%2)").arg(VersionText(), Q(kProductName)));
  t += Row("Program folder:", QString::fromStdString(app.ProgramFolder));
  t += Row("Language:", app.LanguageIndex == kLanguageChinese ? QStringLiteral("2 (Chinese)")
                                                              : QStringLiteral("1 (English)"));
  t += Row("Factory mode:", app.FactoryMode ? QStringLiteral("on") : QStringLiteral("off"));
  t += Row("Radio:", QStringLiteral("%1, band %2")
                         .arg(Q(DisplayModelName(app.RadioType, app.BandCode)))
                         .arg(app.BandCode));
  t += Row("Port chosen:",
           app.ComPort.empty() ? QStringLiteral("(none)") : QString::fromStdString(app.ComPort));
  t += Row("System:", QSysInfo::prettyProductName());
  t += Row("Kernel:", QSysInfo::kernelType() + " " + QSysInfo::kernelVersion() + " (" +
                          QSysInfo::currentCpuArchitecture() + ")");
  t += Row("Qt:", QStringLiteral("built with %1, running %2, platform %3")
                      .arg(QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion()),
                           QGuiApplication::platformName()));
  return t;
}

FrmAbout::FrmAbout(const AppState& app, const LanguageTable& lang, QWidget* parent)
    : QDialog(parent), app_(app), lang_(lang) {
  setObjectName("FrmAbout");
  const LanguageTable& L = lang_;
  setWindowTitle(Q(L.GetLangText(1036)));

  auto* icon = new QLabel(this);
  icon->setObjectName("ImageIcon");
  icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
  icon->setAlignment(Qt::AlignTop);

  auto* title = new QLabel(Q(kProductName), this);
  title->setObjectName("LabelTitle");
  QFont big = title->font();
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  title->setFont(big);
  auto* subtitle = new QLabel(Q(L.GetLangText(2101)), this);
  subtitle->setObjectName("LabelDescription");

  auto* facts = new QGridLayout;
  facts->setHorizontalSpacing(10);
  int row = 0;
  auto fact = [&](const char* name, const QString& caption, const QString& value) {
    auto* key = new QLabel(caption + ":", this);
    auto* text = new QLabel(value, this);
    text->setObjectName(name);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    facts->addWidget(key, row, 0, Qt::AlignLeft | Qt::AlignTop);
    facts->addWidget(text, row, 1);
    ++row;
  };
  fact("LabelProduct", Q(L.GetLangText(2200)), QStringLiteral("kvx50"));
  fact("LabelVersion", Q(L.GetLangText(1037)), VersionText());
  fact("LabelQtVersion", Q(L.GetLangText(2102)),
       QStringLiteral(QT_VERSION_STR) +
           (QString::fromLatin1(qVersion()) != QStringLiteral(QT_VERSION_STR)
                ? QStringLiteral(" (%1)").arg(QString::fromLatin1(qVersion()))
                : QString()));
  fact("LabelFolder", Q(L.GetLangText(2103)), QString::fromStdString(app_.ProgramFolder));
  facts->setColumnStretch(1, 1);

  auto* legal = new QLabel(Q(L.GetLangText(2100)) + " " + Q(L.GetLangText(1038)), this);
  legal->setObjectName("LabelCopyright");
  legal->setWordWrap(true);

  auto* sysInfo = new QPushButton(Q(L.GetLangText(1039)), this);
  sysInfo->setObjectName("CommandSysInfo");
  sysInfo->setAutoDefault(false);
  auto* ok = new QPushButton(Q(L.GetLangText(1900)), this);
  ok->setObjectName("CommandOK");
  ok->setDefault(true);
  connect(sysInfo, &QPushButton::clicked, this, &FrmAbout::ShowSystemInfo);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* text = new QVBoxLayout;
  text->addWidget(title);
  text->addWidget(subtitle);
  text->addSpacing(8);
  text->addLayout(facts);
  text->addSpacing(8);
  text->addWidget(legal);
  auto* top = new QHBoxLayout;
  top->addWidget(icon);
  top->addSpacing(8);
  top->addLayout(text, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(sysInfo);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(top);
  outer->addSpacing(10);
  outer->addLayout(buttons);
  ApplyLanguageToForm(this, L);
  // The title keeps its size whatever the language's font size is.
  big.setFamilies(font().families());
  title->setFont(big);
}

void FrmAbout::ShowSystemInfo() {
  FrmConnectionCheck box(app_, lang_, SystemInformationText(app_), this);
  RunModal(runner, box);
}

}  // namespace kvx
