// kvx50-screenshots: pictures of every window as a user sees it, in both languages, for the
// documentation (`make screenshots` writes them to docs/screenshots/). Not a test: run it when a
// window changes and look at the pictures.
//
//   kvx50-screenshots FOLDER     (on the offscreen platform: QT_QPA_PLATFORM=offscreen)
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLayout>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QSplashScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>

#include "core/app/AppState.h"
#include "core/app/BandTable.h"
#include "core/image/Broadcast.h"
#include "core/image/Tones.h"
#include "print/FrmPrintList.h"
#include "print/PrintOut.h"
#include "support/ScriptedPrompts.h"
#include "support/SimulatedRadio.h"
#include "support/PrintedData.h"
#include "support/UiWorld.h"
#include "ui/channels/DlgBulkEdit.h"
#include "ui/channels/FrmCHEdit.h"
#include "ui/common/QtTranslations.h"
#include "ui/common/UiText.h"
#include "ui/factory/FrmTestData.h"
#include "ui/factory/Frm_AutoTest.h"
#include "core/check/CheckData.h"
#include "ui/link/DlgWriteCheck.h"
#include "ui/link/FrmComSet.h"
#include "ui/link/FrmProgress.h"
#include "ui/main/FrmAbout.h"
#include "ui/main/Splash.h"
#include "ui/settings/FrmAlert.h"
#include "ui/settings/FrmAm.h"
#include "ui/settings/FrmCommuBook.h"
#include "ui/settings/FrmFm.h"
#include "ui/settings/FrmOption.h"
#include "ui/settings/FrmScan.h"
#include "ui/signalling/Frm2Tone.h"
#include "ui/signalling/Frm5Tone.h"
#include "ui/signalling/FrmDTMF.h"
#include "ui/signalling/FrmDTMFSpecial.h"
#include "ui/signalling/FrmSpecial.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// The output folder, set once in main before any picture is taken; every saved file and every
// reported path is joined onto it.
QString gFolder;
// Count of pictures that could not be written; a failure is counted and the run goes on, and main
// turns any nonzero count into exit code 1.
int gFailures = 0;

// Prints one line per picture, "wrote" or "FAILED" followed by the full path under gFolder, and
// counts a failure without stopping the run.
void Report(bool ok, const QString& name) {
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(QDir(gFolder).filePath(name)));
  if (!ok) ++gFailures;
}

// Shows the window at the size its layout asks for and saves what it draws.
void Shoot(QWidget& window, const QString& name, bool fitLayout = true) {
  // The window is shown first and its layout then activated, so the size hints reflect the widgets
  // it holds; with fitLayout false the size the caller set, such as the main window's 1100 by 620,
  // is kept.
  window.show();
  if (fitLayout) {
    if (window.layout()) window.layout()->activate();
    // Takes the larger of the two hints in each direction: a hint of 400 by 300 against a minimum
    // of 420 by 280 gives 420 by 300.
    window.resize(window.sizeHint().expandedTo(window.minimumSizeHint()));
  }
  // A window not exposed within 30 seconds is reported as failed under its .png name and no file
  // is written.
  if (!QTest::qWaitForWindowExposed(&window, 30000)) {
    Report(false, name + ".png");
    return;
  }
  QCoreApplication::processEvents();
  // grab renders the widget into a pixmap; a false return from save is what Report counts as a
  // failure.
  Report(window.grab().save(QDir(gFolder).filePath(name + ".png")), name + ".png");
}

QString Suffix(int16_t language) {
  return language == kLanguageEnglish ? "_en" : "_zh";
}

// Builds the language table for windows made without a UiWorld, pointed at the folder given at
// build time by KVX50_BIN_DIR.
LanguageTable Language(int16_t index) {
  LanguageTable lang;
  lang.SetProgramFolder(KVX50_BIN_DIR);
  lang.SetLanguageIndex(index);
  return lang;
}

// Appends channels 1 to 5, named CHA to CHE; i % 3 cycles tone types, power and bandwidth through
// 0, 1 and 2, with tone B's type one step ahead, so channel 1 has tone A type 0 and tone B type 1.
void FillSomeChannels(Workspace& ws) {
  const char* freqs[] = {"014500000", "014552500", "014600000", "015000000", "015512500"};
  for (int i = 0; i < 5; ++i) {
    ChannelRecord c = MakeChannel(i + 1, freqs[i], i % 3, "000060000");
    c.Name = std::string("CH") + char('A' + i);
    c.ToneAType = static_cast<int16_t>(i % 3);
    c.ToneACtcss = 20;
    c.ToneADcs = 19;
    c.ToneBType = static_cast<int16_t>((i + 1) % 3);
    c.ToneBCtcss = 8;
    c.ToneBDcs = 300;
    c.Power = static_cast<int16_t>(i % 3);
    c.Bandwidth = static_cast<int16_t>(i % 3);
    ws.channels.AppendChannel(c);
  }
}

ChannelList ChannelsNumbered(std::initializer_list<int> numbers, const AppState& app) {
  ChannelList list;
  for (int n : numbers) list.AppendChannel(DefaultChannel(n, app));
  return list;
}

void MainWindowAndChannels() {
  for (int16_t language : {kLanguageEnglish, kLanguageChinese}) {
    WorldOptions o;
    o.language = language;
    o.features = {1, 1, 1, 0};
    UiWorld w(o);
    FillSomeChannels(w.ws);
    // A channel of another band, pasted: its rows are marked and the status bar says so.
    ChannelRecord other = MakeChannel(6, "045000000");
    other.Name = "UHF";
    w.ws.channels.AppendChannel(other);
    frmMain& m = w.main();
    m.resize(1100, 620);
    // Copies the channel at cell (6, 1) and pastes it at (7, 1) through the same handlers the
    // menus call, then moves the current cell to (3, 1) before the picture is taken.
    m.SetCurrentCell(6, 1);
    m.MnuCHCopy_Click();
    m.SetCurrentCell(7, 1);
    m.MnuCHPaste_Click();
    m.SetCurrentCell(3, 1);
    const QString suffix = language == kLanguageEnglish ? "en" : "zh";
    Shoot(m, language == kLanguageEnglish ? "main-window-english" : "main-window-chinese", false);
    // The menus as they drop down.
    for (const char* name : {"mnuFile", "mnuEdit", "MnuCHEdit", "MnuHelp"}) {
      auto* menu = m.findChild<QMenu*>(name);
      // aboutToShow is emitted by hand before popup, so anything connected to it can fill or
      // enable the menu's actions as it would when a user opens the menu.
      emit menu->aboutToShow();
      menu->popup(m.mapToGlobal(QPoint(0, 0)));
      if (!QTest::qWaitForWindowExposed(menu, 30000)) {
        Report(false, QString("menu_%1_%2.png").arg(name, suffix));
        continue;
      }
      const QString file = QString("menu_%1_%2.png").arg(name, suffix);
      Report(menu->grab().save(QDir(gFolder).filePath(file)), file);
      menu->hide();
    }
  }
  {
    WorldOptions o;
    o.features = {1, 1, 1, 0};
    UiWorld w(o);
    FillSomeChannels(w.ws);
    w.ws.app.CurrentEditChannel = 3;
    FrmCHEdit d(w.ws, w.prompts, {});
    Shoot(d, "channel-edit", false);
  }
  {
    WorldOptions o;
    o.features = {1, 1, 1, 0};
    UiWorld w(o);
    DlgBulkEdit d(w.ws, 5);
    d.findChild<QCheckBox*>("chkPower")->setChecked(true);
    d.findChild<QCheckBox*>("chkToneA")->setChecked(true);
    d.findChild<QComboBox*>("cboToneAType")->setCurrentIndex(ToneCtcss);
    d.findChild<QCheckBox*>("chkSignalling")->setChecked(true);
    d.findChild<QComboBox*>("cboSignalling")->setCurrentIndex(1);
    Shoot(d, "bulk-edit", false);
  }
  for (int16_t language : {kLanguageEnglish, kLanguageChinese}) {
    WorldOptions o;
    o.language = language;
    UiWorld w(o);
    FrmProgress p(w.ws.lang, w.ws.lang.BuiltIn().ReadTitle);
    p.SetProgressValue(42);
    Shoot(p, language == kLanguageEnglish ? "progress" : "progress-chinese", false);
    // The list gets a plain serial port and a USB adapter with vendor, product and stable path;
    // the current port is given as the adapter's stable path rather than its device name.
    PortInfo usb("ttyUSB0", "USB-Serial Controller");
    usb.usbVendor = 0x067b;
    usb.usbProduct = 0x2303;
    usb.stablePath = "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00";
    w.ports.ports = {{"ttyS0", "16550A"}, usb};
    w.ws.app.ComPort = usb.stablePath;
    {
      FrmComSet port(w.ws, w.ports);
      Shoot(port, language == kLanguageEnglish ? "port-dialog" : "port-dialog-chinese", false);
      // The open list: each port with what it is.
      auto* list = port.findChild<QComboBox*>("Combo1");
      // The drop-down is a separate top-level window reached through the view's window(), so it is
      // grabbed on its own; a picture is written and reported only once that window is exposed.
      list->showPopup();
      QWidget* popup = list->view()->window();
      if (QTest::qWaitForWindowExposed(popup, 30000)) {
        QCoreApplication::processEvents();
        const QString name = "port-list" + Suffix(language);
        Report(popup->grab().save(QDir(gFolder).filePath(name + ".png")), name + ".png");
      }
      list->hidePopup();
    }
    // After "Find radio": two simulated radios answered, the first is chosen.
    {
      const QString name =
          language == kLanguageEnglish ? "port-dialog-found" : "port-dialog-found-chinese";
      // Two simulated radios started with different band arguments; if either fails to start, the
      // picture is reported as failed and no probe is run.
      SimulatedRadio a, b;
      if (!a.Start({"--band", "0x03"}) || !b.Start({"--band", "0x11"})) {
        Report(false, name + ".png");
      } else {
        w.ports.ports = {
            {"ttyS0", "16550A"}, usb, {a.path(), "kvx50-radiosim"}, {b.path(), "kvx50-radiosim"}};
        w.ws.app.ComPort = "ttyS0";
        FrmComSet port(w.ws, w.ports);
        // The spy exists before FindRadio is called, so a probeFinished emitted during that call
        // is still recorded.
        QSignalSpy done(&port, &FrmComSet::probeFinished);
        port.FindRadio();
        // When probing has already ended inside FindRadio the dialog is shot at once, at its
        // layout size; otherwise it waits up to 60 seconds for probeFinished, and a timeout is a
        // failed picture.
        if (port.Probing() && !done.wait(60000))
          Report(false, name + ".png");
        else
          Shoot(port, name);
      }
    }
    // The channel edit dialog's caption numbers the channel as the grid does (from 1 on the
    // KV-520).
    for (int band : {3, 16}) {
      // Switches the band through its text form; the same world serves both passes, so channel 198
      // is appended on the first pass only.
      SetBandText(w.ws.app, BandTextOfCode(band));
      if (!w.ws.channels.ChannelExists(198))
        w.ws.channels.AppendChannel(MakeChannel(198, "014500000", 2, "000060000"));
      w.ws.app.CurrentEditChannel = 198;
      FrmCHEdit d(w.ws, w.prompts, {});
      // Suffix(language).mid(1) drops the leading underscore: for English and band 3 the name is
      // FrmCHEdit_en, and band 16 inserts its prefix before the language.
      Shoot(d, QString("FrmCHEdit_%1%2").arg(band == 16 ? "KV520_" : "", Suffix(language).mid(1)),
            false);
    }
    // Qt's own file dialog in the language.
    UseQtTranslations(language);
    QFileDialog files(nullptr, "kvx50", Q(w.folder()), "*.dat");
    // Qt's widget dialog is forced instead of the platform's, so it can be grabbed like any other
    // widget.
    files.setOption(QFileDialog::DontUseNativeDialog);
    Shoot(files, "QFileDialog" + Suffix(language), false);
  }
  // Puts Qt's English translations back after the loop, so no later window keeps the Chinese ones
  // installed for the file dialog.
  UseQtTranslations(kLanguageEnglish);
}

// The Problems panel beside the channel list and the check before a write, with a channel out
// of the band and one off the channel grid.
void ProblemsAndWriteCheck() {
  for (int16_t language : {kLanguageEnglish, kLanguageChinese}) {
    WorldOptions o;
    o.language = language;
    UiWorld w(o);
    FillSomeChannels(w.ws);
    // Frequencies are digit strings as in FillSomeChannels; 014500100 differs from channel 1's
    // 014500000 only in the last three digits.
    ChannelRecord outside = MakeChannel(8, "018000000");
    outside.Name = "OUTSIDE";
    w.ws.channels.AppendChannel(outside);
    ChannelRecord offGrid = MakeChannel(9, "014500100");
    offGrid.Name = "OFFGRID";
    w.ws.channels.AppendChannel(offGrid);
    frmMain& m = w.main();
    m.resize(1280, 720);
    m.ShowListByData();
    const bool english = language == kLanguageEnglish;
    Shoot(m, english ? "problems-panel-english" : "problems-panel-chinese", false);
    // The check dialog gets the results computed from this workspace and the main window as
    // parent, and is shot at its layout size.
    DlgWriteCheck check(w.ws, CheckData(w.ws), &m);
    Shoot(check, english ? "write-check-english" : "write-check-chinese");
  }
}

void SignallingWindows() {
  for (int16_t language : {kLanguageEnglish, kLanguageChinese}) {
    const LanguageTable lang = Language(language);
    ScriptedPrompts prompts;
    {
      DtmfSettings s;
      // Each Length matches its text's character count: 7 for "123E000", 24 for the long code and
      // 4 for "E000".
      s.Codes[0].Text = "123E000";
      s.Codes[0].Length = 7;
      s.Codes[1].Text = "123456789012345678901234";
      s.Codes[1].Length = 24;
      s.PttIdBegin.Text = "E000";
      s.PttIdBegin.Length = 4;
      FrmDTMF d(s, lang, prompts);
      Shoot(d, "FrmDTMF" + Suffix(language));
      // The special-code window is built from the open DTMF window, so it is shot while d is still
      // alive.
      FrmDTMFSpecial special(d, lang);
      Shoot(special, "FrmDTMFSpecial" + Suffix(language));
    }
    {
      SettingsRecord s;
      s.FiveTone.OwnId = "12345";
      s.FiveTone.IdLength = 5;
      // Marks code i in use and sets its length from the digits, so "1E23" gives 4 and
      // "E1E2345E4849" gives 12.
      auto code = [&](size_t i, const char* digits) {
        FiveToneCode& c = s.FiveTone.Codes[i];
        c.Empty = 0;
        c.Digits = digits;
        c.Length = static_cast<uint8_t>(std::string_view(digits).size());
      };
      code(0, "6789012345");
      code(1, "E1E2345E4849");
      code(2, "E612345");
      code(3, "1E23");
      s.FiveTone.Codes[3].Name = "DEPOT";
      ChannelList channels;
      Frm5Tone d(s, channels, lang, prompts);
      Shoot(d, "Frm5Tone" + Suffix(language));
      FrmSpecial special(d);
      Shoot(special, "FrmSpecial" + Suffix(language));
    }
    {
      SettingsRecord s;
      s.TwoTone.Entries[0].Name = "DEPOT";
      ChannelList channels;
      Frm2Tone d(s, channels, lang);
      Shoot(d, "Frm2Tone" + Suffix(language));
      // The second tab is selected and the same window shot again; Shoot shows it once more and
      // refits it to the layout.
      d.findChild<QTabWidget*>("SSTab1")->setCurrentIndex(1);
      Shoot(d, "Frm2Tone_decode" + Suffix(language));
    }
  }
}

void SettingsWindows() {
  for (int16_t language : {kLanguageEnglish, kLanguageChinese}) {
    const LanguageTable lang = Language(language);
    AppState app;
    {
      SettingsRecord s;
      s.Options.Option0 = 1;
      s.Options.Option1 = 1;
      s.Options.PowerOnPasswordEnabled = 1;
      s.Options.PowerOnPassword = "1234";
      ChannelList channels = ChannelsNumbered({1, 2, 203, 204}, app);
      FrmOption d(s, channels, app, lang);
      Shoot(d, "FrmOption" + Suffix(language));
      AppState kv520;
      kv520.BandCode = 16;  // "KP-510" in band group 1 is shown as the KV-520
      FrmOption small(s, channels, kv520, lang);
      Shoot(small, "FrmOption_KV520" + Suffix(language));
    }
    {
      ChannelList channels = ChannelsNumbered({1, 2, 3}, app);
      ScanSettings scan;
      scan.ScanMode = 1;
      scan.PriorityMode = 3;
      scan.PriorityChannel1 = 1;
      scan.PriorityChannel2 = 3;
      scan.RevertChannel = 6;
      FrmScan d(scan, channels, app, lang);
      Shoot(d, "FrmScan" + Suffix(language));
    }
    {
      FmList fm;
      fm.entries[0] = {1, 1, 87.5};
      fm.entries[1] = {2, 1, 101.7};
      fm.entries[BroadcastList::kVfo] = {21, 1, 98.0};
      AmList am;
      am.entries[0] = {1, 1, 118.1};
      FrmFm fmWindow(fm, lang);
      Shoot(fmWindow, "FrmFm" + Suffix(language));
      FrmAm amWindow(am, lang);
      Shoot(amWindow, "FrmAm" + Suffix(language));
    }
    {
      BookEntries book;
      const char* ids[] = {"100", "101", "2000", "31415"};
      for (size_t i = 0; i < 4; ++i) {
        SetBookText(book.entries[i].CallId, ids[i]);
        SetBookText(book.entries[i].EntryName, "N" + std::to_string(i));
      }
      // The name is a plain variable because the dialog writes the chosen file name back into it,
      // as the communication-book tests show.
      std::string fileName = "new.cb";
      ScriptedPrompts prompts;
      FrmCommuBook d(book, fileName, prompts, lang);
      Shoot(d, "FrmCommuBook" + Suffix(language));
    }
    {
      ChannelList channels = ChannelsNumbered({1, 2, 3}, app);
      DtmfSettings dtmf;
      // A nonzero length puts DTMF code 0 in use, so the identification-code list has an entry to
      // show.
      dtmf.Codes[0].Length = 2;
      const FiveToneSettings five;
      AlertSettings alert;
      alert.EmergencyMode = 1;
      alert.IdCodeType = 1;
      alert.LoneWorkerDetect = 1;
      FrmAlert d(alert, channels, dtmf, five, app, lang);
      Shoot(d, "FrmAlert" + Suffix(language));
    }
  }
}

void AboutAndFactoryWindows() {
  AppState app;
  app.ProgramFolder = "/usr/local/share/kvx50";
  for (int16_t language : {kLanguageEnglish, kLanguageChinese}) {
    const LanguageTable lang = Language(language);
    FrmAbout about(app, lang);
    Shoot(about, "FrmAbout" + Suffix(language));
    if (language == kLanguageEnglish) {
      // runner is handed the system-information dialog that ShowSystemInfo builds; this one shoots
      // it and returns 0 as its result, and is set only on the English pass.
      about.runner = [](QDialog& d) {
        Shoot(d, "FrmSystemInfo");
        return 0;
      };
      about.ShowSystemInfo();
    }
    TestDataValues v{};
    // Each value is 0x10 plus its index, so every field shows a different number (v[0] is 16, v[5]
    // is 21) before entries 16 and 22 are overwritten.
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int16_t>(0x10 + i);
    v[16] = 0x80;
    v[22] = 0x1234;
    ScriptedPrompts prompts;
    std::string last;
    FrmTestData data(v, lang, prompts, last);
    Shoot(data, "FrmTestData" + Suffix(language));
  }
  // The startup picture is found among top-level widgets by object name; qobject_cast gives null
  // for anything that is not a QSplashScreen, and then nothing is reported. Its pixmap is saved
  // directly, so no exposure wait is needed.
  ShowStartupPicture();
  QSplashScreen* splash = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "StartupPicture") splash = qobject_cast<QSplashScreen*>(w);
  if (splash) {
    Report(splash->pixmap().save(QDir(gFolder).filePath("StartupPicture.png")),
           "StartupPicture.png");
    splash->close();
  }
  WorldOptions factory;
  factory.factoryMode = true;
  UiWorld w(factory);
  Frm_AutoTest d(w.ws, w.prompts);
  Shoot(d, "Frm_AutoTest");
}


// The print selection dialog, and the first page of each section (pdftoppm makes the picture).
void PrintPages() {
  // Each print item paired with the part of the picture name it produces: kPrintTwoTone with
  // English gives print_2tone_en.
  const std::pair<int, const char*> sections[] = {
      {kPrintChannels, "channels"},   {kPrintOption, "option"},  {kPrintDtmf, "dtmf"},
      {kPrintTwoTone, "2tone"},       {kPrintFiveTone, "5tone"}, {kPrintBook, "book"},
      {kPrintRadioInfo, "radioinfo"}, {kPrintAlert, "alert"}};
  for (int16_t language : {kLanguageEnglish, kLanguageChinese}) {
    WorldOptions options;
    options.language = language;
    UiWorld w(options);
    FillPrintedData(w.ws);
    {
      QPrinter printer;
      FrmPrintList d(w.ws, w.prompts, printer);
      d.ItemBox(kPrintChannels)->setChecked(true);
      d.ItemBox(kPrintBook)->setChecked(true);
      Shoot(d, "print_dialog" + Suffix(language), false);
    }
    // One temporary folder holds s.pdf, which each section overwrites before it is turned into a
    // picture.
    QTemporaryDir tmp;
    for (const auto& [item, name] : sections) {
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(tmp.filePath("s.pdf"));
      const QString picture = QString("print_%1%2").arg(name, Suffix(language));
      // Prints only this one section; a false return is a failed picture and no conversion is
      // tried.
      if (!PrintSections(printer, w.ws, {item}, {"2026-01-01    12:00:00"})) {
        Report(false, picture + ".png");
        continue;
      }
      // pdftoppm renders page 1 only at 72 dots per inch, and -singlefile writes the picture path
      // plus .png with no page number; execute returns a negative value when the program cannot
      // start or crashes, so only 0 counts.
      const int exit =
          QProcess::execute("pdftoppm", {"-png", "-r", "72", "-f", "1", "-l", "1", "-singlefile",
                                         tmp.filePath("s.pdf"), QDir(gFolder).filePath(picture)});
      Report(exit == 0, picture + ".png");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // QApplication comes before the argument check because it removes the Qt options it knows, such
  // as -platform, from argv and argc, leaving just the program name and the folder.
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: kvx50-screenshots FOLDER\n");
    return 2;
  }
  gFolder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(gFolder)) {
    std::fprintf(stderr, "kvx50-screenshots: cannot make %s\n", argv[1]);
    return 1;
  }
  // Every setting the windows keep goes to a scratch folder, not the user's.
  QTemporaryDir settings;
  // Only INI settings in user scope are redirected, into a temporary folder that is removed when
  // main returns.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
  MainWindowAndChannels();
  ProblemsAndWriteCheck();
  SignallingWindows();
  SettingsWindows();
  AboutAndFactoryWindows();
  PrintPages();
  return gFailures == 0 ? 0 : 1;
}
