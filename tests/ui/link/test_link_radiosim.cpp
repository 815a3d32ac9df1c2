// Read, write and radio information driven from the main window against the simulated radio
// on a pseudo-terminal: the questions, the progress window, the end-of-link messages, the tree
// and menus following the features the radio reports, and the recovery question of a silent
// radio.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include "core/app/BandTable.h"
#include "support/SimulatedRadio.h"
#include "support/UiWorld.h"
#include "support/UserSteps.h"
#include "ui/common/UiText.h"
#include "ui/link/DlgWriteCheck.h"
#include "ui/link/FrmProgress.h"
#include "ui/link/LinkSession.h"
#include "ui/main/ChannelGridModel.h"

using namespace kvx;
using namespace kvx::test;

namespace {

int CountLines(const QStringList& lines, const char* what) {
  int n = 0;
  for (const QString& l : lines) n += l.contains(QLatin1String(what));
  return n;
}

int TreeSize(frmMain& m) {
  return m.tree()->topLevelItem(0)->childCount() + 1;
}

// Chooses the command from its menu, as a user does.
void Run(frmMain& m, const char* action) {
  QVERIFY(ChooseMenuEntry(m, action));
}

}  // namespace

class TestLinkRadiosim : public QObject {
  Q_OBJECT
 private slots:
  void readThenWriteFromTheMainWindow();
  void silentRadioOffersRetry();
  void radioInformation();
  void completionMessageAfterTheRedraw();
  void cancelFromTheProgressWindow_data();
  void cancelFromTheProgressWindow();
  void retryReachesTheReplugged();
  void initialiseAfterAReadIsUndone();
  void writeOfDataThatCannotBeEncodedSendsNothing();
};

void TestLinkRadiosim::readThenWriteFromTheMainWindow() {
  SimulatedRadio radio;
  QVERIFY(radio.Start({"--features", "0xE0"}));
  UiWorld w;
  w.ws.app.ComPort = radio.path();
  frmMain& m = w.main();
  m.show();
  QCOMPARE(TreeSize(m), 9);
  QStringList titles;
  m.Link().onProgressShown = [&](FrmProgress& p) { titles << p.windowTitle(); };

  Run(m, "mnuProRead");
  const BuiltInTexts& t = w.ws.lang.BuiltIn();
  QVERIFY(w.prompts.Saw(t.ReadConfirm));
  QVERIFY2(w.prompts.Saw(w.ws.lang.GetLangText(2004)), w.prompts.shown.back().text.c_str());
  QCOMPARE(titles, QStringList({Q(t.ReadTitle)}));
  QVERIFY(!m.Link().Progress());
  // The radio reported five-tone, two-tone and DTMF: offered at once.
  QCOMPARE(TreeSize(m), 12);
  QVERIFY(m.findChild<QAction*>("MnuViewDTMF")->isVisible());
  QVERIFY(!IsModified(w.ws));
  QVERIFY(w.ws.Untitled);
  QVERIFY(m.windowTitle().endsWith(":new.dat]"));
  // The grid shows what was read.
  QCOMPARE(int(w.ws.channels.ChannelCount), 2);  // the sample radio holds CALL and VFO
  for (const ChannelRecord& c : w.ws.channels.Used())
    QCOMPARE(
        m.gridModel()->CellText(c.Number, 1),
        QString::number(std::stoll(c.RxFreq.Clean()) / 100000.0, 'f', 5).rightJustified(9, '0'));

  // Write a changed channel, then read it back over local changes.
  ChannelRecord mine = MakeChannel(17, "014612500");
  mine.Name = "WRITTEN";
  w.ws.channels.DeleteChannel(17);
  w.ws.channels.AppendChannel(mine);
  titles.clear();
  w.prompts.shown.clear();
  Run(m, "MnuProWrite");
  QVERIFY(w.prompts.Saw(t.WriteConfirm));
  QVERIFY2(w.prompts.Saw(w.ws.lang.GetLangText(2005)), w.prompts.shown.back().text.c_str());
  QCOMPARE(titles, QStringList({Q(t.WriteTitle)}));

  w.ws.channels.Find(17)->Name = "LOCAL";
  m.ReShowGrid(0, 17);
  w.prompts.shown.clear();
  w.prompts.answers = {Answer::No};  // the modified data are not saved first
  Run(m, "mnuProRead");
  QCOMPARE(w.prompts.shown.front().text, w.ws.lang.GetLangKeyText("MSG", "9001"));
  QVERIFY(w.prompts.Saw(w.ws.lang.GetLangText(2004)));
  QVERIFY(w.ws.channels.ChannelExists(17));
  QCOMPARE(w.ws.channels.Find(17)->Name.Clean(), std::string("WRITTEN"));
  QCOMPARE(m.gridModel()->CellText(17, 3), QString("WRITTEN"));
  QCOMPARE(m.gridModel()->CellText(17, 1), QString("146.12500"));
}

void TestLinkRadiosim::silentRadioOffersRetry() {
  SimulatedRadio radio;
  QVERIFY(radio.Start({"--silent"}));
  UiWorld w;
  w.ws.app.ComPort = radio.path();
  frmMain& m = w.main();
  const ChannelList before = w.ws.channels;
  w.prompts.answers = {Answer::Ok, Answer::Cancel};  // confirm, then give up
  Run(m, "mnuProRead");
  QVERIFY(w.prompts.Saw(w.ws.lang.GetLangText(2003)));
  bool recovery = false;
  for (const auto& s : w.prompts.shown) recovery |= s.buttons == Buttons::RetryCancel;
  QVERIFY(recovery);
  QVERIFY(w.prompts.Saw(w.ws.lang.GetLangText(2006)));
  QVERIFY(w.ws.channels == before);
  QVERIFY(!m.Link().Progress());
  QVERIFY(!m.Link().Running());
  // A port that cannot be opened: message 2002, nothing else.
  w.prompts.shown.clear();
  w.ws.app.ComPort = "/nonexistent/tty";
  Run(m, "MnuProWrite");
  QVERIFY(w.prompts.Saw(w.ws.lang.GetLangText(2002)));
  QVERIFY(!w.prompts.Saw(w.ws.lang.BuiltIn().WriteConfirm));
}

void TestLinkRadiosim::radioInformation() {
  SimulatedRadio radio;
  QVERIFY(radio.Start({"--band", "0x30"}));
  UiWorld w;
  w.ws.app.ComPort = radio.path();
  frmMain& m = w.main();
  QString band;
  bool shown = false;
  w.OnDialog([&](QDialog& d) {
    shown = d.objectName() == "FrmEMG";
    band = d.findChild<QComboBox*>("ComboBand")->currentText();
    QTest::mouseClick(d.findChild<QPushButton*>("CommandClose"), Qt::LeftButton);
  });
  Run(m, "MnuEMg");
  QVERIFY(shown);
  QCOMPARE(band, Q(BandTextOfCode(48)));
  QVERIFY(w.prompts.shown.empty());         // no question, no message
  QCOMPARE(w.ws.app.BandCode, int16_t(3));  // the working band is not changed
}

// The read's message 2004 comes when the window already shows what was read: the grid, the
// caption and the tree of the radio's band.
void TestLinkRadiosim::completionMessageAfterTheRedraw() {
  SimulatedRadio radio;
  QVERIFY(radio.Start({"--band", "0x30"}));
  UiWorld w;
  w.ws.app.ComPort = radio.path();
  frmMain& m = w.main();
  m.show();
  const QString oldCaption = m.windowTitle();
  bool checked = false;
  w.prompts.onShown = [&](const ScriptedPrompts::Shown& s) {
    if (s.text != w.ws.lang.GetLangText(2004)) return;
    checked = true;
    QVERIFY(m.windowTitle() != oldCaption);
    QVERIFY(m.windowTitle().contains(Q(BandTextOfCode(48))));
    QCOMPARE(m.tree()->topLevelItem(0)->text(0), QString("KV-540"));
    for (const ChannelRecord& c : w.ws.channels.Used())
      QCOMPARE(m.gridModel()->CellText(c.Number, 3), QL1(c.Name.Clean()));
    QVERIFY(!m.Link().Progress());  // the progress window is gone
  };
  Run(m, "mnuProRead");
  QVERIFY(checked);
  QCOMPARE(m.LastCommandText(), Q(w.ws.lang.GetLangText(9204)).arg("KV-540"));
}

void TestLinkRadiosim::cancelFromTheProgressWindow_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("escape");
  QTest::newRow("read, Cancel") << int(CommMode::Read) << false;
  QTest::newRow("read, Escape") << int(CommMode::Read) << true;
  QTest::newRow("write, Cancel") << int(CommMode::Write) << false;
  QTest::newRow("write, Escape") << int(CommMode::Write) << true;
}

// Cancel (or Escape) in the progress window: the radio gets the closing frame and leaves its
// programming mode, the link ends as failed, the working data are as they were. The user gives
// up once the bar shows 2 %, whatever the speed of the machine.
void TestLinkRadiosim::cancelFromTheProgressWindow() {
  QFETCH(int, mode);
  QFETCH(bool, escape);
  SimulatedRadio radio;
  QVERIFY(radio.Start());
  UiWorld w;
  w.ws.app.ComPort = radio.path();
  frmMain& m = w.main();
  m.show();
  const ChannelList channels = w.ws.channels;
  const SettingsRecord settings = w.ws.settings;
  const bool read = mode == int(CommMode::Read);
  const char* frame = read ? "frame=read" : "frame=write";
  bool cancelled = false;
  m.Link().onProgressShown = [&](FrmProgress& p) {
    QPointer<FrmProgress> window = &p;
    auto* bar = p.findChild<QProgressBar*>();
    QVERIFY(bar);
    QObject::connect(bar, &QProgressBar::valueChanged, &p, [&, window](int percent) {
      if (percent < 2 || cancelled) return;
      cancelled = true;
      // As a user's click, once the window has drawn the new value.
      QTimer::singleShot(0, window, [&, window] {
        auto* button = window->findChild<QPushButton*>("CommandCancel");
        QVERIFY(button && button->isVisible() && button->isEnabled());
        if (escape)
          QTest::keyClick(window, Qt::Key_Escape);
        else
          QTest::mouseClick(button, Qt::LeftButton);
      });
    });
  };
  Run(m, read ? "mnuProRead" : "MnuProWrite");
  QVERIFY(cancelled);
  QVERIFY(w.prompts.Saw(w.ws.lang.GetLangText(read ? 2006 : 2007)));
  QVERIFY(!m.Link().Running());
  QVERIFY(!m.Link().Progress());
  QVERIFY(w.ws.channels == channels);
  QVERIFY(w.ws.settings == settings);
  QCOMPARE(m.LastCommandText(), Q(w.ws.lang.GetLangText(read ? 2006 : 2007)));
  // The simulator writes its journal as it takes each frame: wait for the closing frame (the
  // limit only keeps a broken link from hanging the test).
  QTRY_VERIFY2_WITH_TIMEOUT(
      !radio.JournalLines().empty() && radio.JournalLines().back().contains("frame=end"),
      qPrintable(radio.JournalLines().mid(radio.JournalLines().size() - 3).join(" | ")), 60000);
  const QStringList lines = radio.JournalLines();
  QVERIFY(CountLines(lines, frame) >= 10);
  QVERIFY(CountLines(lines, frame) < (read ? 1023 : 1007));
}

// The cable is pulled half-way through a read and plugged in again: the adapter's device comes
// back as a new device under the same path. Retry opens the port by its path and the read
// completes.
void TestLinkRadiosim::retryReachesTheReplugged() {
  QTemporaryDir dir;
  const QString link = dir.filePath("ttyKV");
  SimulatedRadio radio;
  QVERIFY(radio.Start({"--link", link, "--pull-after", "300", "--replug-after", "300"}));
  UiWorld w;
  w.ws.app.ComPort = link.toStdString();
  frmMain& m = w.main();
  int questions = 0;
  w.prompts.onShown = [&](const ScriptedPrompts::Shown& s) {
    if (s.buttons != Buttons::RetryCancel) return;
    // The user plugs the cable in before pressing Retry; a link that never reaches the new
    // device gives up after a few tries instead of asking for ever.
    if (++questions > 4) w.prompts.answers.push_back(Answer::Cancel);
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(link); }, 60000));
  };
  Run(m, "mnuProRead");
  QVERIFY2(w.prompts.Saw(w.ws.lang.GetLangText(2004)), w.prompts.shown.back().text.c_str());
  QVERIFY(questions >= 1);
  const QStringList lines = radio.JournalLines();
  const auto pulled = std::find_if(lines.begin(), lines.end(),
                                   [](const QString& l) { return l.contains("cable=pulled"); });
  QVERIFY(pulled != lines.end());
  const auto plugged = std::find_if(pulled, lines.end(),
                                    [](const QString& l) { return l.contains("cable=plugged"); });
  QVERIFY(plugged != lines.end());
  // After the replug: closing frame, handshake, and the rest of the blocks, to the last.
  QVERIFY(CountLines(QStringList(plugged, lines.end()), "frame=handshake") >= 1);
  QVERIFY(lines.back().contains("frame=end"));
  QVERIFY(CountLines(lines, "frame=read addr=0x3FF0") >= 1);
}

// Settings > Initialize Data right after a read asks nothing (the data count as saved); Ctrl+Z
// brings the read back. The read's backup stays on disk.
void TestLinkRadiosim::initialiseAfterAReadIsUndone() {
  SimulatedRadio radio;
  QVERIFY(radio.Start({"--band", "0x30"}));
  UiWorld w;
  w.ws.app.ComPort = radio.path();
  frmMain& m = w.main();
  m.show();
  Run(m, "mnuProRead");
  QVERIFY(w.prompts.Saw(w.ws.lang.GetLangText(2004)));
  const ChannelList read = w.ws.channels;
  const SettingsRecord settings = w.ws.settings;
  QVERIFY(QDir(QString::fromStdString(w.folder() + "/backups")).entryList(QDir::Files).size() > 0);

  w.prompts.shown.clear();
  Run(m, "MnuSetInit");
  QVERIFY(w.prompts.shown.empty());
  QVERIFY(!(w.ws.channels == read));
  QVERIFY(m.LastCommandText().startsWith(Q(w.ws.lang.GetLangText(9203)).arg("KV-540")));

  // The window is active again (a window manager does that when the modal windows close).
  m.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&m));
  m.grid()->setFocus();
  QTest::keyClick(m.grid(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(m.LastCommandText(), Q(w.ws.lang.GetLangText(9212)));
  QVERIFY(w.ws.channels == read);
  QVERIFY(w.ws.settings.Options == settings.Options);
  for (const ChannelRecord& c : read.Used())
    QCOMPARE(m.gridModel()->CellText(c.Number, 3), QL1(c.Name.Clean()));
  QCOMPARE(m.LastCommandText(), Q(w.ws.lang.GetLangText(9212)));
  // The data read are no longer what the file state says: closing would ask to save them.
  QVERIFY(IsModified(w.ws));
}

// Data the encoder refuses (a step code that does not fit its byte): the message says so, the
// write ends without its completion message, and the radio never sees a frame.
void TestLinkRadiosim::writeOfDataThatCannotBeEncodedSendsNothing() {
  SimulatedRadio radio;
  QVERIFY(radio.Start());
  UiWorld w;
  w.ws.app.ComPort = radio.path();
  ChannelRecord bad = MakeChannel(9, "014500000");
  bad.Step = 300;
  w.ws.channels.AppendChannel(bad);
  frmMain& m = w.main();
  // The check before the write names the channel and field and offers no way past it.
  int checks = 0;
  w.OnDialog([&](QDialog& d) {
    ++checks;
    auto* check = qobject_cast<DlgWriteCheck*>(&d);
    QVERIFY(check);
    QVERIFY(!check->writeAnyway());
    QVERIFY(check->list()->rowCount() >= 1);
    QCOMPARE(check->list()->item(0, 3)->text(), QString("Step"));
    QTest::keyClick(&d, Qt::Key_Return);
  });
  Run(m, "MnuProWrite");
  QTRY_COMPARE(checks, 1);
  QVERIFY(!w.prompts.Saw(w.ws.lang.BuiltIn().WriteConfirm));
  QVERIFY(!w.prompts.Saw(w.ws.lang.GetLangText(2005)));
  QVERIFY(!m.Link().Running());
  QVERIFY(!m.Link().Progress());
  QCOMPARE(radio.JournalLines(), QStringList());
}

QTEST_MAIN(TestLinkRadiosim)
#include "test_link_radiosim.moc"
