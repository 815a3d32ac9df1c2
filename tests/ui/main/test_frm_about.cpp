// The about box, its system information, and the start-up picture.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplashScreen>
#include <QSysInfo>
#include <QTest>

#include "core/app/AppState.h"
#include "frm_settings_helpers.h"
#include "support/UiWorld.h"
#include "support/UserSteps.h"
#include "ui/common/UiText.h"
#include "ui/link/FrmConnectionCheck.h"
#include "ui/main/FrmAbout.h"
#include "ui/main/Splash.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// Returns a "<no name>" text when the label is missing, so a QCOMPARE fails with a readable value
// rather than dereferencing null.
QString LabelText(QWidget& w, const char* name) {
  auto* label = w.findChild<QLabel*>(name);
  return label ? label->text() : QStringLiteral("<no %1>").arg(name);
}

// Looks among top-level widgets for the one named "StartupPicture". Returns null if there is none,
// or if that widget is not a QSplashScreen, since qobject_cast yields null then.
QSplashScreen* StartupPicture() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "StartupPicture") return qobject_cast<QSplashScreen*>(w);
  return nullptr;
}

}  // namespace

class TestFrmAbout : public QObject {
  Q_OBJECT

 private slots:
  // Both language tables are built once here and shared by every test through en_ and zh_.
  void initTestCase() {
    QuietOffscreenWarnings();
    en_ = BuildLanguage(kLanguageEnglish);
    zh_ = BuildLanguage(kLanguageChinese);
  }

  void showsNameVersionQtAndFolder() {
    AppState app;
    app.ProgramFolder = "/opt/kvx50 test";
    FrmAbout about(app, en_);
    QCOMPARE(about.windowTitle(), Q(en_.GetLangText(1036)));
    QCOMPARE(LabelText(about, "LabelTitle"), QString("KV_X50_WQN7"));
    // The test expects the about box to show "unknown" whenever ProgramVersion() is empty.
    const QString version = ProgramVersion().isEmpty() ? "unknown" : ProgramVersion();
    QCOMPARE(LabelText(about, "LabelVersion"), version);
    // Only the start is compared with the compile-time Qt version, so any text after it is
    // accepted.
    QVERIFY(LabelText(about, "LabelQtVersion").startsWith(QT_VERSION_STR));
    QCOMPARE(LabelText(about, "LabelFolder"), QString("/opt/kvx50 test"));
    QCOMPARE(about.findChild<QPushButton*>("CommandSysInfo")->text(), Q(en_.GetLangText(1039)));

    // A second box built with the Chinese table shows that the title and the OK caption come from
    // the table passed to the constructor.
    FrmAbout chinese(app, zh_);
    QCOMPARE(chinese.windowTitle(), QString("关于"));
    QCOMPARE(chinese.findChild<QPushButton*>("CommandOK")->text(), QString("确定"));
  }

  // System Info opens the connection check, which ends with the system information (system,
  // kernel, Qt, folder, port); Copy puts the whole text on the clipboard.
  void systemInformationFollowsTheConnectionCheck() {
    AppState app;
    app.ProgramFolder = "/opt/kvx50";
    app.ComPort = "ttyUSB7";
    FrmAbout about(app, en_);
    QString shown;
    auto check = [&](QDialog& d) {
      QCOMPARE(d.objectName(), QString("FrmConnectionCheck"));
      QCOMPARE(d.windowTitle(), Q(en_.GetLangText(9600)));
      QCOMPARE(d.findChild<QPushButton*>("CommandClose")->text(), Q(en_.BuiltIn().CloseCaption));
      shown = d.findChild<QPlainTextEdit*>("TextReport")->toPlainText();
      // The clipboard is cleared first, so the equality after Copy shows that Copy wrote the text
      // and that it is not left over.
      QApplication::clipboard()->clear();
      Click(&d, "CommandCopy");
      QCOMPARE(QApplication::clipboard()->text(), shown);
      Click(&d, "CommandClose");
    };
    // The about box hands the connection check dialog to runner. This one inspects the dialog,
    // closes it through CommandClose, and returns its result.
    about.runner = [&](QDialog& d) {
      check(d);
      return d.result();
    };
    Click(&about, "CommandSysInfo");
    for (const QString& part :
         {QString("Serial devices\n"), QString("\nSystem information\n"), QSysInfo::kernelVersion(),
          QSysInfo::prettyProductName(), QString(qVersion()), QString(QT_VERSION_STR),
          QString("/opt/kvx50"), QString("ttyUSB7")})
      QVERIFY2(shown.contains(part), qPrintable(part));
    // The chosen port is checked too: it is not there.
    QVERIFY2(shown.contains("/dev/ttyUSB7\n    the port chosen in the program\n"),
             qPrintable(shown));
  }

  // The window shows the report of the facts it gathers, its summary above it, and looks anew
  // on Check again.
  void connectionCheckWindow() {
    AppState app;
    // Counts the calls of facts. canOpen depends on it, so the first gather reports a device that
    // cannot be opened (one problem) and the second one that can (no problems).
    int gathered = 0;
    auto facts = [&] {
      ++gathered;
      ConnectionFacts f;
      f.system.user = "alice";
      f.system.uid = 1000;
      f.system.udevRule = "/usr/lib/udev/rules.d/60-kvx50.rules";
      f.system.seesAllProcesses = true;
      DeviceFacts d;
      d.path = "/dev/ttyUSB0";
      d.exists = d.isDevice = true;
      d.mode = 020660;
      d.groupGid = 20;
      d.ownerName = "root";
      d.groupName = "dialout";
      d.canOpen = gathered > 1;  // joined the group in between
      f.devices.push_back(d);
      return f;
    };
    // The same checks run for each language. gathered is reset so that the one-then-two count
    // holds in both rounds.
    for (const LanguageTable* lang : {&en_, &zh_}) {
      gathered = 0;
      // The extra text "Qt: test\n" is passed in, and the report must end with it.
      FrmConnectionCheck check(app, *lang, "Qt: test\n", nullptr, facts);
      QCOMPARE(check.Problems(), 1);
      QVERIFY(check.Text().contains("sudo usermod -aG dialout alice"));
      QVERIFY(check.Text().endsWith("Qt: test\n"));
      auto* summary = check.findChild<QLabel*>("LabelSummary");
      QCOMPARE(summary->text(), Q(lang->GetLangText(9641)));
      // Check again must gather the facts anew, so the count becomes 2, and must refresh both
      // Problems and the summary label.
      Click(&check, "CommandCheckAgain");
      QCOMPARE(gathered, 2);
      QCOMPARE(check.Problems(), 0);
      QCOMPARE(summary->text(), Q(lang->GetLangText(9640)));
    }
  }

  void mainWindowEntry() {
    UiWorld w;
    QString title;
    w.OnDialog([&](QDialog& d) {
      title = d.windowTitle();
      QCOMPARE(LabelText(d, "LabelFolder"), QString::fromStdString(w.ws.app.ProgramFolder));
      Click(&d, "CommandOK");
    });
    // The handler set just before runs when the about box opens; it records the title and closes
    // the box with OK.
    QVERIFY(ChooseMenuEntry(w.main(), "MnuHelpAbout"));
    QCOMPARE(title, Q(w.ws.lang.GetLangText(1036)));

    // Help > Connection Check... opens the check with the system information after it.
    QString text;
    w.OnDialog([&](QDialog& d) {
      QCOMPARE(d.objectName(), QString("FrmConnectionCheck"));
      text = d.findChild<QPlainTextEdit*>("TextReport")->toPlainText();
      Click(&d, "CommandClose");
    });
    auto* entry = w.main().findChild<QAction*>("MnuHelpConnectionCheck");
    QVERIFY(entry);
    QCOMPARE(entry->text(), Q(w.ws.lang.GetLangText(9601)));
    // The action is triggered directly, after its caption has been checked against the language
    // table.
    entry->trigger();
    QVERIFY(text.contains(QString::fromStdString(w.ws.app.ProgramFolder)));
  }

  // The picture is up at once and goes when the main window (or any other window) shows.
  void startupPictureClosesWithTheFirstWindow() {
    // Runs twice, with a QMainWindow and then with a QDialog as the first window to show.
    for (bool mainWindow : {true, false}) {
      ShowStartupPicture();
      // A QPointer turns null once the splash is deleted, which is what the QTRY_VERIFY below
      // waits for.
      QPointer<QSplashScreen> splash = StartupPicture();
      QVERIFY(splash);
      QVERIFY(splash->isVisible());
      QVERIFY(!splash->pixmap().isNull());
      QWidget* other =
          mainWindow ? static_cast<QWidget*>(new QMainWindow) : static_cast<QWidget*>(new QDialog);
      other->show();
      // Showing the other window hides the picture at once, while its deletion may come later and
      // is awaited.
      QVERIFY(!splash->isVisible());
      QTRY_VERIFY(splash.isNull());
      // The other window has no parent, so it is deleted here before the next round.
      delete other;
    }
  }

 private:
  LanguageTable en_, zh_;
};

QTEST_MAIN(TestFrmAbout)
#include "test_frm_about.moc"
