// The scan dialog driven as a user drives it.
#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include "core/app/AppState.h"
#include "core/image/Channels.h"
#include "core/image/CodecContext.h"
#include "core/image/RadioImage.h"
#include "core/image/Scan.h"
#include "frm_settings_helpers.h"
#include "ui/common/UiText.h"
#include "ui/settings/FrmScan.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// ScanSkip is cleared on every channel first, then set to 1 only for the numbers listed in
// skipped.
ChannelList Channels(std::initializer_list<int> numbers, std::initializer_list<int> skipped,
                     const AppState& app) {
  ChannelList list;
  for (int n : numbers) {
    ChannelRecord c = DefaultChannel(n, app);
    c.ScanSkip = 0;
    for (int s : skipped)
      if (s == n) c.ScanSkip = 1;
    list.AppendChannel(c);
  }
  return list;
}

// Returns null if the dialog has no combo box of that name.
QComboBox* List(QWidget* w, const char* name) {
  return w->findChild<QComboBox*>(name);
}

}  // namespace

class TestFrmScan : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QuietOffscreenWarnings();
    lang_ = BuildLanguage(kLanguageEnglish);
  }

  // An erased area: scan off, so every other control is disabled; OK stores the first entries
  // of the lists that cannot show 255, keeps WaitTime 255 and the groups.
  void erasedArea() {
    RadioImage image;
    image.bytes.fill(0xFF);
    ScanSettings scan;
    DecodeScan(scan, image, CodecContext{});
    // Decoding the erased area gives PriorityChannel1 0 from the 0xFF bytes.
    QCOMPARE(scan.PriorityChannel1, uint8_t(0));
    AppState app;
    ChannelList channels = Channels({3, 9, 203, 204}, {}, app);
    FrmScan dialog(scan, channels, app, lang_);
    // Text 2430 of the language table is compared as it stands; the check does not rely on its
    // content.
    QCOMPARE(List(&dialog, "ComboScanMode")->currentText(), Q(lang_.GetLangText(2430)));
    for (const char* name :
         {"ComboPriorityMode", "ComboPriorityChannel1", "ComboPriorityChannel2", "ComboRevert",
          "ComboBackTimeA", "ComboBackTimeB", "ComboRxResume", "ComboTxResume"})
      QVERIFY2(!List(&dialog, name)->isEnabled(), name);
    QVERIFY(!dialog.findChild<QCheckBox*>("CheckEntryTone")->isEnabled());
    // The constructor itself wrote 0 back into the caller's struct before any button was pressed.
    QCOMPARE(scan.ScanEntryTone, uint8_t(0));  // normalised as the dialog opened

    Click(&dialog, "CommandOK");
    ScanSettings expected;
    expected.ScanMode = 0;
    expected.PriorityMode = 0;
    expected.RevertChannel = 0;
    expected.ScanBackTimeA = expected.ScanBackTimeB = 0;
    expected.RxResumeDelay = expected.TxResumeDelay = 0;
    expected.ScanType = 0;
    expected.ScanEntryTone = 0;
    expected.WaitTime = 255;
    expected.PriorityGroup1 = expected.PriorityGroup2 = 0;
    // The first offered channel in the list {3, 9, ...} is channel 3, and priority channels store
    // the channel number itself.
    expected.PriorityChannel1 = expected.PriorityChannel2 = 3;  // the first entry, channel 3
    // The whole struct is compared, so any field OK set differently would fail.
    QVERIFY(scan == expected);
  }

  void enableRulesFollowScanAndPriorityMode() {
    ScanSettings scan;
    AppState app;
    ChannelList channels = Channels({1, 2}, {}, app);
    FrmScan dialog(scan, channels, app, lang_);
    // Entry 1 of the scan mode turns scanning on, which enables the revert list and the entry-tone
    // switch.
    ChooseEntry(List(&dialog, "ComboScanMode"), 1);
    QVERIFY(List(&dialog, "ComboRevert")->isEnabled());
    QVERIFY(dialog.findChild<QCheckBox*>("CheckEntryTone")->isEnabled());
    struct Case {
      int mode;
      bool channel1, channel2;
    };
    // The priority mode enables the priority channel lists: mode 0 enables neither, 1 enables the
    // first, 2 the second and 3 both.
    for (const Case& c :
         {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
      ChooseEntry(List(&dialog, "ComboPriorityMode"), c.mode);
      QCOMPARE(List(&dialog, "ComboPriorityChannel1")->isEnabled(), c.channel1);
      QCOMPARE(List(&dialog, "ComboPriorityChannel2")->isEnabled(), c.channel2);
    }
    ChooseEntry(List(&dialog, "ComboScanMode"), 0);
    // Turning scanning off disables them again, even though priority mode 3 is still chosen.
    QVERIFY(!List(&dialog, "ComboPriorityChannel1")->isEnabled());
    QVERIFY(!List(&dialog, "ComboBackTimeA")->isEnabled());
  }

  void revertListPerPriorityMode() {
    const QString p1 = Q(lang_.GetLangText(2403)) + "1";
    const QString p2 = Q(lang_.GetLangText(2403)) + "2";
    const QString back = " + " + Q(lang_.GetLangText(2433));
    const QString selected = Q(lang_.GetLangText(2432));
    const QString called = Q(lang_.GetLangText(2434));
    const QString used = Q(lang_.GetLangText(2435));
    // Each list is the mode 3 list minus the P1 or P2 entries that the mode lacks. A stored value
    // is its position in that full list: "used" is 5, "P1" is 2 and "P2 + back" is 7.
    const QStringList expected[4] = {
        {selected, selected + back, called, used},
        {selected, selected + back, p1, called, used, p1 + back},
        {selected, selected + back, p2, called, used, p2 + back},
        {selected, selected + back, p1, p2, called, used, p1 + back, p2 + back},
    };
    AppState app;
    ChannelList channels;
    // A new dialog is built for each mode, so the list comes from the stored mode rather than from
    // a change of mode.
    for (int mode = 0; mode < 4; ++mode) {
      ScanSettings scan;
      scan.ScanMode = 1;
      scan.PriorityMode = static_cast<uint8_t>(mode);
      FrmScan dialog(scan, channels, app, lang_);
      QCOMPARE(Entries(List(&dialog, "ComboRevert")), expected[mode]);
    }

    // Choosing P1 stores 2; a priority mode without P1 falls back to the first entry, one that
    // keeps the previous choice shows it again.
    ScanSettings scan;
    scan.ScanMode = 1;
    scan.PriorityMode = 1;
    scan.RevertChannel = 5;
    FrmScan dialog(scan, channels, app, lang_);
    QComboBox* revert = List(&dialog, "ComboRevert");
    // A stored 5 shows "used" even in mode 1, where it is fifth in the list, because values follow
    // the full mode 3 list.
    QCOMPARE(revert->currentText(), used);
    ChooseText(revert, p1);
    QCOMPARE(dialog.Working().RevertChannel, uint8_t(2));
    // Mode 3 still offers P1 (value 2), so the choice is kept.
    ChooseEntry(List(&dialog, "ComboPriorityMode"), 3);
    QCOMPARE(revert->currentText(), p1);
    // Mode 2 has no P1, so the list falls back to its first entry and the working value becomes 0.
    ChooseEntry(List(&dialog, "ComboPriorityMode"), 2);
    QCOMPARE(revert->currentText(), selected);
    QCOMPARE(dialog.Working().RevertChannel, uint8_t(0));
    ChooseText(revert, p2 + back);
    Click(&dialog, "CommandOK");
    QCOMPARE(scan.RevertChannel, uint8_t(7));
    QCOMPARE(scan.PriorityMode, uint8_t(2));
  }

  // A revert channel the priority mode does not offer shows the first entry.
  void revertChoiceOutsideTheMode() {
    ScanSettings scan;
    scan.ScanMode = 1;
    scan.PriorityMode = 0;
    scan.RevertChannel = 6;
    AppState app;
    ChannelList channels;
    FrmScan dialog(scan, channels, app, lang_);
    // Value 6 is "P1 + back", which mode 0 does not offer. OK then stores the first entry's 0 in
    // place of the 6.
    QCOMPARE(dialog.ShownRevertIndex(), 0);
    Click(&dialog, "CommandOK");
    QCOMPARE(scan.RevertChannel, uint8_t(0));
  }

  void priorityChannelsByModel() {
    AppState app;
    AppState kv520;
    kv520.BandCode = 16;
    // Channel 9 is skipped by scan, and 201 and 203 are never offered, leaving channels 2 and 6.
    ChannelList channels = Channels({9, 6, 2, 201, 203}, {9}, app);
    struct Case {
      const AppState* app;
      QStringList entries;
      QString shown;
    };
    // The default model shows channel number minus one, while Kv520 shows the number. Stored 6 is
    // channel 6 on both, shown as "5" or "6".
    for (const Case& c : {Case{&app, {"1", "5"}, "5"}, Case{&kv520, {"2", "6"}, "6"}}) {
      ScanSettings scan;
      scan.ScanMode = 1;
      scan.PriorityMode = 3;
      scan.PriorityChannel1 = 6;
      scan.PriorityChannel2 = 9;  // skipped by scan: not offered, the first entry shows
      scan.PriorityGroup1 = 4;
      FrmScan dialog(scan, channels, *c.app, lang_);
      QComboBox* one = List(&dialog, "ComboPriorityChannel1");
      QComboBox* two = List(&dialog, "ComboPriorityChannel2");
      QCOMPARE(Entries(one), c.entries);
      QCOMPARE(one->currentText(), c.shown);
      QCOMPARE(two->currentIndex(), 0);
      // Entry 1 is channel 6 on both models, so PriorityChannel2 stores 6. PriorityGroup1, which
      // no list changes, stays 4.
      ChooseEntry(two, 1);
      Click(&dialog, "CommandOK");
      QCOMPARE(scan.PriorityChannel1, uint8_t(6));
      QCOMPARE(scan.PriorityChannel2, uint8_t(6));
      QCOMPARE(scan.PriorityGroup1, uint8_t(4));
    }
    // No scanned ordinary channel: the lists show nothing and OK stores none.
    ChannelList none = Channels({203, 204}, {}, app);
    ScanSettings scan;
    scan.PriorityChannel1 = 6;
    FrmScan dialog(scan, none, app, lang_);
    // With nothing to offer, the list has no current entry, and OK writes 0 in place of the stored
    // 6.
    QCOMPARE(List(&dialog, "ComboPriorityChannel1")->currentIndex(), -1);
    Click(&dialog, "CommandOK");
    QCOMPARE(scan.PriorityChannel1, uint8_t(0));
  }

  void hiddenListsAndCancel() {
    AppState app;
    ChannelList channels;
    ScanSettings scan;  // WaitTime 0: its hidden list shows 50 ms
    scan.ScanType = 2;
    {
      FrmScan dialog(scan, channels, app, lang_);
      // Hidden lists still write back on OK: WaitTime becomes 2, the value of the entry shown,
      // while ScanType keeps its 2.
      QVERIFY(!List(&dialog, "ComboWaitTime")->isVisibleTo(&dialog));
      QVERIFY(!List(&dialog, "ComboScanType")->isVisibleTo(&dialog));
      Click(&dialog, "CommandOK");
    }
    QCOMPARE(scan.WaitTime, uint8_t(2));
    QCOMPARE(scan.ScanType, uint8_t(2));

    // The constructor sets ScanEntryTone back to 0 at once, so the 0 checked after Cancel comes
    // from opening the dialog, not from OK.
    scan.ScanEntryTone = 3;
    scan.WaitTime = 0;
    FrmScan dialog(scan, channels, app, lang_);
    ChooseEntry(List(&dialog, "ComboScanMode"), 1);
    ChooseEntry(List(&dialog, "ComboBackTimeA"), 45);
    QCOMPARE(List(&dialog, "ComboBackTimeA")->currentText(), QString("5.0"));
    Click(&dialog, "CommandCancel");
    // Cancel keeps ScanMode and ScanBackTimeA as they were, despite the choices made above.
    QCOMPARE(scan.ScanMode, uint8_t(0));
    QCOMPARE(scan.ScanBackTimeA, uint8_t(5));
    QCOMPARE(scan.WaitTime, uint8_t(0));
    QCOMPARE(scan.ScanEntryTone, uint8_t(0));
  }

 private:
  LanguageTable lang_;
};

QTEST_MAIN(TestFrmScan)
#include "test_frm_scan.moc"
