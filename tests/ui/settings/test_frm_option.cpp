// The optional-features dialog driven as a user drives it.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMap>
#include <QTableWidget>
#include <QTest>

#include "core/app/AppState.h"
#include "core/files/SettingsRecord.h"
#include "core/image/Channels.h"
#include "core/image/CodecContext.h"
#include "core/image/RadioImage.h"
#include "frm_settings_helpers.h"
#include "support/DialogTestSteps.h"
#include "ui/settings/FrmOption.h"

using namespace kvx;
using namespace kvx::test;

namespace {

AppState Kv520() {
  AppState app;
  // Kv520 is used with no other change, so any difference in the dialog between it and a default
  // AppState comes from this band code alone.
  app.BandCode = 16;  // "KP-510" in band group 1 is shown as the KV-520
  return app;
}

// The list keeps the order given and adds no sorting of its own, so the choosers below show sorted
// entries only if the dialog sorts them. In these tests, numbers above 202 never appear in the
// channel chooser.
ChannelList ChannelsNumbered(std::initializer_list<int> numbers, const AppState& app) {
  ChannelList list;
  for (int n : numbers) list.AppendChannel(DefaultChannel(n, app));
  return list;
}

// The power-on message is split over seven one-character boxes named TextMessage_0 to
// TextMessage_6, which returns null for an index with no such box.
QLineEdit* MessageBox(QWidget* w, int i) {
  return w->findChild<QLineEdit*>(QStringLiteral("TextMessage_%1").arg(i));
}

}  // namespace

class TestFrmOption : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before every slot, so all dialogs in this class share the one English language table
  // in lang_.
  void initTestCase() {
    QuietOffscreenWarnings();
    lang_ = BuildLanguage(kLanguageEnglish);
  }

  // An erased radio: the lists show their first entries, the stored values survive OK unless
  // the user chooses, the password switch reads off and the message is empty.
  void erasedAreaKeepsItsValuesThroughOk() {
    // Filling the whole image with 0xFF gives the state of an erased radio before decoding.
    RadioImage image;
    image.bytes.fill(0xFF);
    SettingsRecord s;
    int16_t sendTime = 0;
    DecodeOptions(s.Options, s.Switch4, s.Switch6, s.Ble, sendTime, image, CodecContext{});
    const OptionSettings decoded = s.Options;
    // The erased byte passes through decoding unchanged as 255, which no list entry matches.
    QCOMPARE(decoded.Option5, int16_t(255));

    AppState app;
    ChannelList channels = ChannelsNumbered({203, 204}, app);
    // The two channels, 203 and 204, are not ordinary channels, so the channel chooser has nothing
    // to offer.
    FrmOption dialog(s, channels, app, lang_);
    for (int n : {5, 8, 9, 10, 11, 12, 15, 16, 17, 27, 31, 36, 37})
      QCOMPARE(dialog.List(n)->currentIndex(), 0);
    QCOMPARE(dialog.List(2)->currentText(), QString("0"));  // no channel 1-202
    QCOMPARE(dialog.List(28)->count(), 0);                  // no AM entry in use
    QVERIFY(!dialog.findChild<QCheckBox*>("CheckPassWord")->isChecked());
    QVERIFY(dialog.findChild<QLineEdit*>("TextPassWord")->isHidden());
    QVERIFY(dialog.findChild<QCheckBox*>("Check1_4")->isChecked());  // Switch4 clamped to 1
    // Seven boxes, 0 to 6, each holding one character of the message.
    for (int i = 0; i < 7; ++i) QVERIFY(MessageBox(&dialog, i)->text().isEmpty());

    // Only list 8 is changed. Every other 255 must come back untouched, so expected differs from
    // decoded only in Option8 and in the three password and message fields that OK always
    // rewrites.
    ChooseEntry(dialog.List(8), 3);
    Click(&dialog, "CommandOK");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    OptionSettings expected = decoded;
    expected.Option8 = 3;
    expected.PowerOnPasswordEnabled = 0;
    // The password written back is a single NUL byte, and the message is seven spaces, one for
    // each box.
    expected.PowerOnPassword = std::string_view("\0", 1);
    expected.PowerOnMessage = "       ";
    // The whole struct is compared, so any field the dialog touched on its own would fail here.
    QVERIFY(s.Options == expected);
  }

  void list0DrivesList1AndList18() {
    SettingsRecord s;
    AppState app;
    ChannelList channels;
    FrmOption dialog(s, channels, app, lang_);
    // The same widget pointers stay valid across every choice below; the dialog shows, hides and
    // greys them but does not rebuild them.
    QComboBox* list1 = dialog.List(1);
    QComboBox* list18 = dialog.List(18);
    QVERIFY(list1->isEnabled());
    QVERIFY(list18->isHidden());

    // Entry 1 of list 0 forces list 1 to entry 1, greys it and shows list 18.
    ChooseEntry(dialog.List(0), 1);
    QCOMPARE(list1->currentIndex(), 1);
    QVERIFY(!list1->isEnabled());
    QVERIFY(!list18->isHidden());
    ChooseEntry(list18, 1);
    // Working() is the dialog's working copy, updated as each list changes and before OK is
    // pressed.
    QCOMPARE(dialog.Working().Option1, int16_t(1));
    QCOMPARE(dialog.Working().Option18, int16_t(1));

    // Entry 2 re-enables list 1 but leaves its entry at 1. It hides list 18, and hiding it also
    // resets Option18 to 0.
    ChooseEntry(dialog.List(0), 2);
    QVERIFY(list1->isEnabled());
    QCOMPARE(list1->currentIndex(), 1);
    QVERIFY(list18->isHidden());
    QCOMPARE(dialog.Working().Option18, int16_t(0));

    // Only entry 0 pulls list 1 back to its first entry.
    ChooseEntry(dialog.List(0), 0);
    QCOMPARE(list1->currentIndex(), 0);
    QCOMPARE(dialog.Working().Option1, int16_t(0));

    // Opened on list 0 = entry 1: list 1 greyed, list 18 shown; never on the KV-520, which
    // hides lists 0 and 1 altogether.
    s.Options.Option0 = 1;
    // Both values are set, so the dialog opens in the same state that choosing entry 1 of list 0
    // produces.
    s.Options.Option1 = 1;
    FrmOption forced(s, channels, app, lang_);
    QVERIFY(!forced.List(1)->isEnabled());
    QVERIFY(!forced.List(18)->isHidden());
    // isVisibleTo is used because these dialogs are never shown. It reports whether a widget would
    // be visible once its parent is shown.
    const AppState kv520 = Kv520();
    FrmOption small(s, channels, kv520, lang_);
    for (QWidget* w : std::initializer_list<QWidget*>{small.List(0), small.List(1), small.List(18),
                                                      small.findChild<QLabel*>("Label1_0"),
                                                      small.findChild<QLabel*>("Label1_1")})
      QVERIFY2(!w->isVisibleTo(&small), qPrintable(w->objectName()));
  }

  // Hidden rows leave no gap, and showing list 18 (dual watch) moves nothing else.
  void hiddenRowsLeaveNoGap() {
    SettingsRecord s;
    ChannelList channels;
    // Where the lists of the general part and their labels stand.
    auto places = [](QDialog& d) {
      // Records each visible Combo1_n and Label1_n for n from 0 to 17, in dialog coordinates.
      // Hidden widgets are left out, so a row that appears or vanishes changes the key set.
      QMap<QString, QRect> at;
      for (int n = 0; n <= 17; ++n)
        for (const QString& name : {QString("Combo1_%1").arg(n), QString("Label1_%1").arg(n)})
          if (auto* w = d.findChild<QWidget*>(name); w && w->isVisible())
            at[name] = QRect(w->mapTo(&d, QPoint(0, 0)), w->size());
      return at;
    };
    {
      const AppState kv520 = Kv520();
      FrmOption small(s, channels, kv520, lang_);
      small.show();
      // Layout positions are meaningful only after the window has been exposed.
      QVERIFY(QTest::qWaitForWindowExposed(&small));
      // List 2 heads the left column, level with list 11 at the top of the right one.
      const int top2 = small.List(2)->mapTo(&small, QPoint(0, 0)).y();
      const int top11 = small.List(11)->mapTo(&small, QPoint(0, 0)).y();
      QCOMPARE(top2, top11);
    }
    AppState app;
    FrmOption dialog(s, channels, app, lang_);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Pending events are flushed and the layout is activated, so positions are settled before they
    // are measured, both here and again after the change.
    QApplication::processEvents();
    dialog.layout()->activate();
    const QMap<QString, QRect> before = places(dialog);
    const QSize sizeBefore = dialog.size();
    ChooseEntry(dialog.List(0), 1);
    QVERIFY(dialog.List(18)->isVisible());
    QApplication::processEvents();
    dialog.layout()->activate();
    const QMap<QString, QRect> after = places(dialog);
    // Each recorded rectangle must be unchanged after list 18 appears.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
      QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
    // Equal key sets mean no other general-part widget appeared or vanished.
    QCOMPARE(after.keys(), before.keys());
    QCOMPARE(dialog.size(), sizeBefore);
  }

  // Lists 3, 4, 6, 7 and 13 and switch 0 are never shown and keep their values; Cancel
  // discards the working copy but the BLE lists have already written their bytes.
  void hiddenValuesAndCancel() {
    SettingsRecord s;
    s.Options.Option3 = 7;
    s.Options.Option13 = 1;
    s.Options.Switch0 = 1;
    AppState app;
    ChannelList channels;
    {
      FrmOption dialog(s, channels, app, lang_);
      // The hidden list and switch are still loaded from the settings, as the check of "7" below
      // shows.
      QVERIFY(!dialog.List(3)->isVisibleTo(&dialog));
      QVERIFY(!dialog.findChild<QCheckBox*>("Check1_0")->isVisibleTo(&dialog));
      QCOMPARE(dialog.List(3)->currentText(), QString("7"));
      // OK is pressed inside a block, so the dialog is destroyed before the stored values are
      // checked.
      Click(&dialog, "CommandOK");
    }
    QCOMPARE(s.Options.Option3, int16_t(7));
    QCOMPARE(s.Options.Option13, int16_t(1));
    QCOMPARE(s.Options.Switch0, int16_t(1));

    // A copy is kept so the values after Cancel can be compared with the values before it.
    const SettingsRecord before = s;
    FrmOption dialog(s, channels, app, lang_);
    ChooseEntry(dialog.List(5), 2);
    // Lists 30 and 37 write straight into the BLE bytes: entry 1 sets byte 0 to 1, and entry 4
    // sets byte 7 to 4.
    ChooseEntry(dialog.List(30), 1);
    ChooseEntry(dialog.List(37), 4);
    dialog.findChild<QCheckBox*>("Check1_1")->click();
    dialog.findChild<QCheckBox*>("Check1_5")->click();
    // Cancel leaves Options and Switch5 as they were, despite the list and switch changes above.
    Click(&dialog, "CommandCancel");
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(s.Options == before.Options);
    QCOMPARE(s.Switch5, before.Switch5);
    // Unlike the options, the BLE bytes keep the values written during editing, even after Cancel.
    QCOMPARE(s.Ble.bytes[0], uint8_t(1));
    QCOMPARE(s.Ble.bytes[7], uint8_t(4));
  }

  void channelChooserFollowsTheModel() {
    AppState app;
    const AppState kv520 = Kv520();
    ChannelList channels = ChannelsNumbered({5, 1, 202, 201, 203, 204}, app);
    // Each case gives the model, the stored OptionChannel, the entries the chooser should list and
    // the entry it should show.
    struct Case {
      const AppState* app;
      int16_t stored;
      QStringList entries;
      QString shown;
    };
    // The stored value is the channel number minus one, so 200 is channel 201, shown as "PA". The
    // default model shows channel 1 as "0" and channel 5 as "4", while Kv520 shows "1" and "5".
    // Channels 203 and 204 never appear.
    const Case cases[] = {
        {&app, 200, {"0", "4", "PA", "PB"}, "PA"},
        {&app, 201, {"0", "4", "PA", "PB"}, "PB"},
        {&app, 0, {"0", "4", "PA", "PB"}, "0"},
        {&app, 99, {"0", "4", "PA", "PB"}, "0"},  // a channel not in the list: first entry
        {&kv520, 0, {"1", "5", "PA", "PB"}, "1"},
        {&kv520, 200, {"1", "5", "PA", "PB"}, "PA"},
    };
    // Each case uses a fresh record, so no case sees another's changes.
    for (const Case& c : cases) {
      SettingsRecord s;
      s.Options.OptionChannel = c.stored;
      FrmOption dialog(s, channels, *c.app, lang_);
      QCOMPARE(Entries(dialog.List(2)), c.entries);
      QCOMPARE(dialog.List(2)->currentText(), c.shown);
    }
    // Choosing stores number - 1 on every model.
    for (const AppState* model : {static_cast<const AppState*>(&app), &kv520}) {
      SettingsRecord s;
      FrmOption dialog(s, channels, *model, lang_);
      // Entry 1 is channel 5 on both models. It shows as "4" or "5", but both store 4.
      ChooseEntry(dialog.List(2), 1);
      QCOMPARE(dialog.Working().OptionChannel, int16_t(4));
      ChooseText(dialog.List(2), "PB");
      Click(&dialog, "CommandOK");
      // "PB" is channel 202, so it stores 201.
      QCOMPARE(s.Options.OptionChannel, int16_t(201));
    }
    // An empty chooser holds "0", which stores 0 on the KV-520 too.
    ChannelList none = ChannelsNumbered({203, 204}, app);
    SettingsRecord s;
    s.Options.OptionChannel = 7;
    FrmOption dialog(s, none, kv520, lang_);
    QCOMPARE(Entries(dialog.List(2)), QStringList{"0"});
    ChooseEntry(dialog.List(2), 0);
    // On Kv520 the value is not shown number minus one, which would give -1. The lone "0" stores
    // 0.
    QCOMPARE(dialog.Working().OptionChannel, int16_t(0));
  }

  void workChannelChoosersReadTheBroadcastLists() {
    SettingsRecord s;
    s.Fm.entries[3].InUse = 1;
    s.Fm.entries[7].InUse = 1;
    s.Fm.entries[BroadcastList::kVfo].InUse = 1;  // the VFO is never offered
    s.Am.entries[0].InUse = 1;
    s.Options.FmWorkChannel = 7;
    s.Options.AmWorkChannel = 5;
    AppState app;
    ChannelList channels;
    FrmOption dialog(s, channels, app, lang_);
    // The FM chooser lists the indices of in-use entries in ascending order, without the VFO, and
    // shows the stored 7.
    QCOMPARE(Entries(dialog.List(29)), (QStringList{"3", "7"}));
    QCOMPARE(dialog.List(29)->currentText(), QString("7"));
    // The stored AM channel 5 is not offered, so the only entry, "0", is shown.
    QCOMPARE(Entries(dialog.List(28)), QStringList{"0"});
    QCOMPARE(dialog.List(28)->currentText(), QString("0"));
    ChooseText(dialog.List(29), "3");
    Click(&dialog, "CommandOK");
    QCOMPARE(s.Options.FmWorkChannel, int16_t(3));
    QCOMPARE(s.Options.AmWorkChannel, int16_t(5));  // not chosen: kept
  }

  void passwordAndMessageBoxes() {
    SettingsRecord s;
    s.Options.PowerOnMessage = "Welcome";
    AppState app;
    ChannelList channels;
    FrmOption dialog(s, channels, app, lang_);
    // The dialog is opened, because the hasFocus checks below depend on real keyboard focus.
    Open(dialog);
    auto* check = dialog.findChild<QCheckBox*>("CheckPassWord");
    auto* password = dialog.findChild<QLineEdit*>("TextPassWord");
    QVERIFY(password->isHidden());
    check->click();
    QVERIFY(!password->isHidden());
    QVERIFY(!dialog.findChild<QLabel*>("LabelPassWord")->isHidden());
    // The letter is refused, leaving "123".
    TypeInto(password, "12a3");
    // A non-ASCII character sent as raw key text is refused as well.
    QTest::sendKeyEvent(QTest::Click, password, Qt::Key_unknown, QString(QChar(0xE9)), {});
    QTest::keyClicks(password, "4");
    QCOMPARE(password->text(), QString("1234"));
    // The paste shortcut leaves the text unchanged.
    QTest::keyClick(password, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(password->text(), QString("1234"));

    // "Welcome" is spread one character per box: box 0 holds 'W' and box 6 holds the final 'e'.
    QCOMPARE(MessageBox(&dialog, 0)->text(), QString("W"));
    QCOMPARE(MessageBox(&dialog, 6)->text(), QString("e"));
    // 'H' replaces 'W', and the accepted character moves focus to the next box, as the following
    // checks show.
    TypeInto(MessageBox(&dialog, 0), "\\H");  // the backslash is refused
    QVERIFY(MessageBox(&dialog, 1)->hasFocus());
    QTest::keyClicks(MessageBox(&dialog, 1), "i");
    QVERIFY(MessageBox(&dialog, 2)->hasFocus());
    // Boxes 2 to 6 are cleared, so the stored message is "Hi" padded with spaces to seven
    // characters.
    for (int i = 2; i < 7; ++i) MessageBox(&dialog, i)->clear();
    Click(&dialog, "CommandOK");
    QCOMPARE(s.Options.PowerOnPasswordEnabled, int16_t(1));
    // The stored password is six bytes: the four digits, a NUL, then a space.
    QCOMPARE(std::string(s.Options.PowerOnPassword.Raw()), std::string("1234\0 ", 6));
    QCOMPARE(std::string(s.Options.PowerOnMessage.Raw()), std::string("Hi     "));
  }

 private:
  LanguageTable lang_;
};

QTEST_MAIN(TestFrmOption)
#include "test_frm_option.moc"
