// The status bar says what the last command did, in both languages; channels pasted from a data
// set of another band are marked in the grid; a port that start-up found missing is said and
// stays offered in the port dialog. Driven with key and mouse events into the window.
#include <QAction>
#include <QBrush>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include "core/app/BandTable.h"
#include "support/UiWorld.h"
#include "support/UserSteps.h"
#include "ui/common/UiText.h"
#include "ui/main/ChannelGridModel.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// Chooses the command from its menu, as a user does.
void Trigger(frmMain& m, const char* action) {
  QVERIFY(ChooseMenuEntry(m, action));
}

QString Text(const UiWorld& w, int id) {
  return Q(w.ws.lang.GetLangText(id));
}

// The window shown and active, the keys going to the channel list.
void Focus(frmMain& m) {
  m.show();
  m.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&m));
  m.grid()->setFocus();
}

// A click on the receive cell of channel `row`, as the user picks a row.
void ClickRow(frmMain& m, int row) {
  const QModelIndex index = m.gridModel()->index(row - 1, 0);
  m.grid()->scrollTo(index);
  QTest::mouseClick(m.grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    m.grid()->visualRect(index).center());
  QCOMPARE(m.grid()->currentIndex().row(), row - 1);
}

void Key(frmMain& m, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(m.grid(), key, mods);
}

}  // namespace

class TestStatusBar : public QObject {
  Q_OBJECT
 private slots:
  void commandsSayWhatTheyDid_data();
  void commandsSayWhatTheyDid();
  void channelsFromAnotherBandAreMarked();
  void replacedPortIsSaidAndOffered();
};

void TestStatusBar::commandsSayWhatTheyDid_data() {
  QTest::addColumn<int>("language");
  QTest::newRow("English") << 1;
  QTest::newRow("Chinese") << 2;
}

void TestStatusBar::commandsSayWhatTheyDid() {
  QFETCH(int, language);
  WorldOptions o;
  o.language = static_cast<int16_t>(language);
  UiWorld w(o);
  w.ws.channels.AppendChannel(MakeChannel(5, "014562500"));
  CopyWorkingToSaved(w.ws);
  frmMain& m = w.main();
  Focus(m);
  auto* label = m.findChild<QLabel*>("sbLastCommand");
  QVERIFY(label);
  QVERIFY(label->isVisible());
  QCOMPARE(m.LastCommandText(), QString());

  // Save As, then Open of the same file: each names it.
  const std::string path = w.folder() + "/mine.dat";
  w.prompts.saveNames = {path};
  w.prompts.filePasswords = {std::string()};
  Trigger(m, "mnuFileSaveAs");
  QCOMPARE(m.LastCommandText(), Text(w, 9201).arg(Q(path)));
  QCOMPARE(label->text(), m.LastCommandText());
  w.prompts.openNames = {path};
  Trigger(m, "mnuFileOpen");
  QCOMPARE(m.LastCommandText(), Text(w, 9200).arg(Q(path)));

  // The clipboard keys on the channel list.
  Focus(m);
  ClickRow(m, 5);
  Key(m, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(m.LastCommandText(), Text(w, 9208).arg(1));
  ClickRow(m, 9);
  Key(m, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(m.LastCommandText(), Text(w, 9207).arg(1));
  QVERIFY(w.ws.channels.ChannelExists(9));
  Key(m, Qt::Key_Delete);
  QCOMPARE(m.LastCommandText(), Text(w, 9210).arg(1));
  Key(m, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(m.LastCommandText(), Text(w, 9212));
  QVERIFY(w.ws.channels.ChannelExists(9));

  // A passing note (find found nothing) covers it for a while; the next command replaces both.
  m.ShowStatus("note");
  QCOMPARE(m.statusBar()->currentMessage(), QString("note"));
  w.prompts.answers = {Answer::No, Answer::Ok};
  Trigger(m, "mnuFileNew");
  QCOMPARE(m.statusBar()->currentMessage(), QString());
  QCOMPARE(m.LastCommandText(), Text(w, 9202).arg("KV-510_WQN7"));
  Trigger(m, "MnuSetInit");
  QCOMPARE(m.LastCommandText(), Text(w, 9203).arg("KV-510_WQN7"));
  // A command that did nothing leaves the text: Open cancelled in its file dialog.
  w.prompts.openNames = {std::nullopt};
  Trigger(m, "mnuFileOpen");
  QCOMPARE(m.LastCommandText(), Text(w, 9203).arg("KV-510_WQN7"));
}

// A 2 m channel copied, the band changed to 400-470 MHz (the data are reset, the clipboard
// stays) and the channel pasted: the paste is kept as it is, and the row says it is outside.
void TestStatusBar::channelsFromAnotherBandAreMarked() {
  UiWorld w;
  w.ws.channels.AppendChannel(MakeChannel(5, "014562500"));
  frmMain& m = w.main();
  Focus(m);
  ClickRow(m, 5);
  Key(m, Qt::Key_C, Qt::ControlModifier);
  QVERIFY(m.gridModel()->RowsOutsideBand().empty());

  w.OnDialog([](QDialog& d) {
    auto* model = d.findChild<QComboBox*>("ComboModel");
    model->setCurrentIndex(model->findText("KV-540"));
    emit model->activated(model->currentIndex());
    auto* band = d.findChild<QComboBox*>("ComboBand");
    band->setCurrentIndex(band->findText(Q(BandTextOfCode(48))));
    QTest::mouseClick(d.findChild<QPushButton*>("CommandOK"), Qt::LeftButton);
  });
  w.prompts.answers = {Answer::Ok};
  Trigger(m, "MnuModelInfo");
  QCOMPARE(w.ws.app.BandCode, int16_t(48));
  const QString band = Q(BandTextOfCode(48));
  QCOMPARE(m.LastCommandText(), Q(w.ws.lang.GetLangText(9217)).arg(band));

  Focus(m);
  ClickRow(m, 10);
  Key(m, Qt::Key_V, Qt::ControlModifier);
  QVERIFY(w.ws.channels.ChannelExists(10));
  QCOMPARE(w.ws.channels.Find(10)->RxFreq.Clean(), std::string("014562500"));
  QCOMPARE(m.gridModel()->RowsOutsideBand(), std::vector<int>({10}));
  const QModelIndex rx = m.gridModel()->index(9, 0), name = m.gridModel()->index(9, 2);
  QCOMPARE(rx.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 218, 208));
  QCOMPARE(name.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 218, 208));
  QVERIFY(rx.data(Qt::ForegroundRole).value<QBrush>().color() != QColor(Qt::black));
  const QString tip = name.data(Qt::ToolTipRole).toString();
  QVERIFY2(tip.contains(band), qPrintable(tip));
  QVERIFY(tip.contains(Q(w.ws.lang.GetLangText(9222)).arg(band)));
  QVERIFY(tip.contains(Q(w.ws.lang.GetLangText(9223)).arg(band)));
  // A row in the band says nothing.
  QVERIFY(m.gridModel()->index(202, 0).data(Qt::ToolTipRole).toString().isEmpty());
  QCOMPARE(m.LastCommandText(), Q(w.ws.lang.GetLangText(9207)).arg(1) + QStringLiteral(" \u2014 ") +
                                    Q(w.ws.lang.GetLangText(9211)).arg(band).arg(1));
  // Deleting the row takes the mark away; undo brings both back.
  Key(m, Qt::Key_Delete);
  QVERIFY(m.gridModel()->RowsOutsideBand().empty());
  Key(m, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(m.gridModel()->RowsOutsideBand(), std::vector<int>({10}));
}

void TestStatusBar::replacedPortIsSaidAndOffered() {
  for (int language : {1, 2}) {
    WorldOptions o;
    o.language = static_cast<int16_t>(language);
    UiWorld w(o);
    // As start-up leaves it when the stored path is missing and ttyS0 is the first port.
    const std::string missing = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    w.ports.ports = {{"ttyS0", ""}};
    w.ws.app.ComPort = "ttyS0";
    w.ws.app.PortReplacedAtStart = missing;
    frmMain& m = w.main();
    const QString said = m.LastCommandText();
    QVERIFY2(said.contains(Q(missing)) && said.contains("ttyS0"), qPrintable(said));
    QVERIFY(!said.contains('&'));  // the menu path without its mnemonics

    // One click on it in the port dialog brings it back.
    QStringList entries;
    w.OnDialog([&](QDialog& d) {
      auto* list = d.findChild<QComboBox*>("Combo1");
      for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
      list->setCurrentIndex(list->findText(Q(missing)));
      QTest::mouseClick(d.findChild<QPushButton*>("CommandOK"), Qt::LeftButton);
    });
    Trigger(m, "MnuSetCom");
    QCOMPARE(entries, QStringList({"ttyS0", Q(missing)}));
    QCOMPARE(w.ws.app.ComPort, missing);
    QCOMPARE(m.LastCommandText(), Q(w.ws.lang.GetLangText(9214)).arg(Q(missing)));
  }
}

QTEST_MAIN(TestStatusBar)
#include "test_status_bar.moc"
