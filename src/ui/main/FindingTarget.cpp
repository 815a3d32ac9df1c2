/*
 * Maps a data-check finding to the window, control and grid cell that edit its field, and moves
 * the focus there. TargetOf picks the window from the finding's area and looks the field up in one
 * name table per area, falling back to a default control or grid column. FocusTarget then finds
 * that control by objectName in an open window, sets any selector list first, brings its tab pages
 * to the front and focuses the control or the grid cell. FocusWhenShown delays that step until the
 * window's first Show event has been handled, through a watcher object owned by the window.
 */
#include "ui/main/FindingTarget.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <map>
#include <string>

#include "core/image/Channels.h"

namespace kvx {
namespace {

using Controls = std::map<std::string, const char*>;

// The channel edit dialog's control of each channel field, and its column in the channel list.
const Controls kChannelControls = {
    {"RxFreq", "Text1_0"},         {"Offset", "Text1_10"},       {"Shift", "Combo2"},
    {"Name", "Text1_2"},           {"Step", "Combo1_0"},         {"Bandwidth", "Combo1_1"},
    {"Power", "Combo1_2"},         {"Signalling", "Combo1_4"},   {"DtmfCode", "Combo4_0"},
    {"TwoToneCode", "Combo4_1"},   {"FiveToneCode", "Combo4_2"}, {"ToneAType", "Combo1_5"},
    {"ToneACtcss", "Combo3_0"},    {"ToneADcs", "Combo3_2"},     {"ToneAInverted", "Check2_0"},
    {"ToneBType", "Combo1_10"},    {"ToneBCtcss", "Combo3_1"},   {"ToneBDcs", "Combo3_3"},
    {"ToneBInverted", "Check2_1"}, {"Scramble", "Combo1_6"},     {"DtmfPttId", "Combo1_7"},
    {"FiveTonePttId", "Combo1_8"}, {"SquelchMode", "Combo1_9"},  {"AdditionalDisplay", "Combo1_12"},
    {"BusyLock", "Combo1_13"},     {"TxInhibit", "Check1"},      {"Reverse", "Check4_0"},
    {"Talkaround", "Check4_1"},    {"Compander", "Check5"},      {"ScanSkip", "Check6"},
    {"PttIdDecode", "Check7"},     {"PttIdCode", "Text2"},
};
// Grid column (1-10) of a channel field. Offset and Shift share column 2, and the A and B tone
// fields share 8 and 9. A field missing here, such as Scramble, lands on column 1 in TargetOf.
const std::map<std::string, int> kChannelColumns = {
    {"RxFreq", 1},     {"Offset", 2},       {"Shift", 2},         {"Name", 3},
    {"Step", 4},       {"Bandwidth", 5},    {"Power", 7},         {"ToneAType", 8},
    {"ToneACtcss", 8}, {"ToneADcs", 8},     {"ToneAInverted", 8}, {"ToneBType", 9},
    {"ToneBCtcss", 9}, {"ToneBDcs", 9},     {"ToneBInverted", 9}, {"Signalling", 10},
    {"DtmfCode", 10},  {"TwoToneCode", 10}, {"FiveToneCode", 10},
};

// Option field names mapped to the options window's controls. BleOptions is not listed because
// TargetOf builds its control name from the record number. SendTime is sent to the DTMF window
// before this table is consulted.
const Controls kOptionControls = {
    {"Option0", "Combo1_0"},
    {"Option1", "Combo1_1"},
    {"OptionChannel", "Combo1_2"},
    {"Option3", "Combo1_3"},
    {"Option4", "Combo1_4"},
    {"Option5", "Combo1_5"},
    {"Option6", "Combo1_6"},
    {"Option7", "Combo1_7"},
    {"Option8", "Combo1_8"},
    {"ToneFrequency", "Combo1_9"},
    {"Option10", "Combo1_10"},
    {"Option11", "Combo1_11"},
    {"Option12", "Combo1_12"},
    {"Option13", "Combo1_13"},
    {"Option14", "Combo1_14"},
    {"Option15", "Combo1_15"},
    {"Option16", "Combo1_16"},
    {"Option17", "Combo1_17"},
    {"Option18", "Combo1_18"},
    {"BroadcastSwitch", "Combo1_24"},
    {"BroadcastBand", "Combo1_25"},
    {"AmDisplayMode", "Combo1_26"},
    {"FmDisplayMode", "Combo1_27"},
    {"AmWorkChannel", "Combo1_28"},
    {"FmWorkChannel", "Combo1_29"},
    {"Switch0", "Check1_0"},
    {"Switch1", "Check1_1"},
    {"Switch2", "Check1_2"},
    {"Switch3", "Check1_3"},
    {"Switch4", "Check1_4"},
    {"Switch6", "Check1_6"},
    {"PowerOnMessage", "TextMessage_0"},
    {"PowerOnPasswordEnabled", "CheckPassWord"},
    {"PowerOnPassword", "TextPassWord"},
};

// Scan window controls, looked up by the full field name.
const Controls kScanControls = {
    {"ScanMode", "ComboScanMode"},
    {"PriorityMode", "ComboPriorityMode"},
    {"PriorityChannel1", "ComboPriorityChannel1"},
    {"PriorityChannel2", "ComboPriorityChannel2"},
    {"RevertChannel", "ComboRevert"},
    {"ScanBackTimeA", "ComboBackTimeA"},
    {"ScanBackTimeB", "ComboBackTimeB"},
    {"RxResumeDelay", "ComboRxResume"},
    {"TxResumeDelay", "ComboTxResume"},
    {"ScanType", "ComboScanType"},
    {"WaitTime", "ComboWaitTime"},
    {"ScanEntryTone", "CheckEntryTone"},
};

// Alert window controls, looked up by the full field name.
const Controls kAlertControls = {
    {"EmergencyMode", "ComboEmergencyMode"},
    {"IdCodeType", "ComboIdCodeType"},
    {"IdCode", "ComboIdCode"},
    {"AlarmTime", "ComboAlarmTime"},
    {"TxTime", "ComboTxTime"},
    {"RxTime", "ComboRxTime"},
    {"ChannelSelect", "ComboChannelSelect"},
    {"EmergencyChannel", "ComboEmergencyChannel"},
    {"Cycle", "ComboCycle"},
    {"LoneWorkerDetect", "CheckLoneWorker"},
    {"PreAlertTime", "ComboPreAlertTime"},
    {"LoneWorkerTime", "ComboLoneWorkerTime"},
};

// DTMF controls keyed by the part of the field before its first point, so "PttIdBegin.Digits"
// finds TextCode_16. The numbered Codes entries are built in TargetOf instead.
const Controls kDtmfControls = {
    {"PttIdBegin", "TextCode_16"},
    {"PttIdEnd", "TextCode_17"},
    {"KillCode", "TextCode_18"},
    {"StunCode", "TextCode_19"},
    {"OwnId", "TextOwnId"},
    {"Separator", "ComboSeparator"},
    {"GroupCode", "ComboGroupCode"},
    {"DecodeResponse", "ComboDecodeResponse"},
    {"FirstDigitDelay", "ComboFirstDigitDelay"},
    {"PreSendDelay", "ComboPreSendDelay"},
    {"ResetTime", "ComboResetTime"},
    {"PostSendDelay", "ComboPostSendDelay"},
    {"PauseTime", "ComboPauseTime"},
    {"Sidetone", "CheckSidetone"},
    {"SendTime", "ComboSendTime"},
    {"Ani", "ComboAni"},
    {"PttIdMode", "ComboPttIdMode"},
};

// Two-tone controls by full field name; TwoToneEntry fields go to the grid and never reach this
// table.
const Controls kTwoToneControls = {
    {"CallFormat", "ComboCallFormat"}, {"DecodeResponse", "ComboDecodeResponse"},
    {"Sidetone", "CheckSidetone"},     {"Time1", "ComboTime1"},
    {"Time2", "ComboTime2"},           {"Time3", "ComboTime3"},
    {"Time4", "ComboTime4"},           {"Time5", "ComboTime5"},
    {"ToneA", "TextTone_0"},           {"ToneB", "TextTone_1"},
    {"ToneC", "TextTone_2"},           {"ToneD", "TextTone_3"},
};

// Five-tone controls by full field name. Each Digits/Length pair names one text box, so either
// finding focuses the same control. The InfoCodes controls are reached through the selector that
// TargetOf sets.
const Controls kFiveToneControls = {
    {"OwnId", "TextOwnId"},
    {"IdLength", "TextOwnId"},
    {"Standard", "ComboStandard"},
    {"DecodeResponse", "ComboDecodeResponse"},
    {"TonePeriod", "ComboTonePeriod"},
    {"Delay1", "ComboDelay1"},
    {"Delay2", "ComboDelay2"},
    {"Seconds", "ComboSeconds"},
    {"Number", "ComboNumber"},
    {"FirstDigitDelay", "ComboFirstDigitDelay"},
    {"PauseTime", "ComboPauseTime"},
    {"PauseCode", "ComboPauseCode"},
    {"Sidetone", "CheckSidetone"},
    {"PttIdBegin.Digits", "TextPttIdBegin"},
    {"PttIdBegin.Length", "TextPttIdBegin"},
    {"PttIdBegin.Standard", "ComboPttStandardBegin"},
    {"PttIdBegin.TonePeriod", "ComboPttPeriodBegin"},
    {"PttIdEnd.Digits", "TextPttIdEnd"},
    {"PttIdEnd.Length", "TextPttIdEnd"},
    {"PttIdEnd.Standard", "ComboPttStandardEnd"},
    {"PttIdEnd.TonePeriod", "ComboPttPeriodEnd"},
    {"InfoCodes.Function", "ComboInfoFunction"},
    {"InfoCodes.Response", "ComboInfoResponse"},
    {"InfoCodes.Digits", "TextInfoDigits"},
    {"InfoCodes.Length", "TextInfoDigits"},
    {"InfoCodes.Name", "TextInfoName"},
};

// Returns an empty name when the field is not in the table. TargetOf keeps that empty control
// except for the channels, which fall back to Text1_0.
const char* ControlOf(const Controls& controls, const std::string& field) {
  const auto it = controls.find(field);
  return it == controls.end() ? "" : it->second;
}

// The part of a field path before its first point ("Codes.Length" -> "Codes").
std::string Head(const std::string& field) {
  // find gives npos when there is no point, and substr then keeps the whole string, so "OwnId"
  // stays "OwnId".
  return field.substr(0, field.find('.'));
}

}  // namespace

// The window starts as the finding's area; only the DTMF send time is moved elsewhere. A missing
// record becomes -1, which the grid cases store as row -1, so FocusTarget does not pick a cell.
FindingTarget TargetOf(const Finding& f) {
  FindingTarget t;
  t.window = f.area;
  const int record = f.record.value_or(-1);
  switch (f.area) {
    case CheckArea::Channels: {
      // A record outside 1..kChannelSlots returns a target with no window, so nothing is opened.
      // For record 5 and field Power the result is control Combo1_2, gridRow 5, gridColumn 7.
      if (record < 1 || record > kChannelSlots) return {};
      t.control = ControlOf(kChannelControls, f.field);
      if (t.control.isEmpty()) t.control = "Text1_0";
      t.gridRow = record;
      const auto column = kChannelColumns.find(f.field);
      t.gridColumn = column == kChannelColumns.end() ? 1 : column->second;
      return t;
    }
    case CheckArea::Options:
      // The DTMF send time is stored with the options but edited in the DTMF window.
      if (f.field == "SendTime") {
        t.window = CheckArea::Dtmf;
        t.control = "ComboSendTime";
        return t;
      }
      // Each BLE option is one combo numbered from 30 plus the record: record 2 gives Combo1_32.
      t.control = f.field == "BleOptions" ? QString("Combo1_%1").arg(30 + record)
                                          : QString(ControlOf(kOptionControls, f.field));
      return t;
    case CheckArea::Scan:
      t.control = ControlOf(kScanControls, f.field);
      return t;
    case CheckArea::Alert:
      t.control = ControlOf(kAlertControls, f.field);
      return t;
    case CheckArea::Fm:
    case CheckArea::Am:
      // FM and AM entries sit in column 1 of the window's grid, at the record's row.
      t.control = "MSFlexGrid1";
      t.row = record;
      t.column = 1;
      return t;
    case CheckArea::Book:
      t.control = "MSFlexGrid1";
      t.row = record;
      // Book entries: the name goes to column 2, every other field to column 1.
      t.column = f.field == "EntryName" ? 2 : 1;
      return t;
    case CheckArea::Dtmf:
      // Numbered codes go to a text box one below the record: record 3 gives TextCode_2. Other
      // fields are looked up by their head, so all parts of PttIdEnd land on TextCode_17.
      t.control = Head(f.field) == "Codes" ? QString("TextCode_%1").arg(record - 1)
                                           : QString(ControlOf(kDtmfControls, Head(f.field)));
      return t;
    case CheckArea::TwoTone:
      if (Head(f.field) == "TwoToneEntry") {
        t.control = "MSFlexGrid1";
        t.row = record;
        // Name goes to column 3, RxTone2 to column 2, and any other entry field to column 1.
        t.column = f.field == "TwoToneEntry.Name" ? 3 : f.field == "TwoToneEntry.RxTone2" ? 2 : 1;
      } else {
        t.control = ControlOf(kTwoToneControls, f.field);
      }
      return t;
    case CheckArea::FiveTone:
      if (Head(f.field) == "Codes") {
        t.control = "MSFlexGrid1";
        t.row = record;
        // Code grid columns: Name 5, TonePeriod 4, Standard 3, and the digits or any other part 2.
        t.column = f.field == "Codes.Name"         ? 5
                   : f.field == "Codes.TonePeriod" ? 4
                   : f.field == "Codes.Standard"   ? 3
                                                   : 2;
      } else {
        t.control = ControlOf(kFiveToneControls, f.field);
        // Information codes share one set of controls. The selector index is the record less one,
        // so record 1 selects item 0. A record below 1 leaves no selector.
        if (Head(f.field) == "InfoCodes" && record >= 1) {
          t.selector = "ComboInfoSelect";
          t.selectorIndex = record - 1;
        }
      }
      return t;
    case CheckArea::TestData:
      // Test values are one text box per record number: record 4 gives Text1_4.
      t.control = QString("Text1_%1").arg(record);
      return t;
  }
  // Reached only for an area value outside the cases above; the target then holds just the window.
  return t;
}

// The selector comes first so the window shows the record before the control is looked up.
// activated is emitted by hand because setCurrentIndex alone emits only currentIndexChanged, and a
// handler tied to the user's choice would otherwise not run.
void FocusTarget(QWidget& window, const FindingTarget& target) {
  if (!target.selector.isEmpty())
    if (auto* selector = window.findChild<QComboBox*>(target.selector)) {
      selector->setCurrentIndex(target.selectorIndex);
      emit selector->activated(target.selectorIndex);
    }
  // The control is found by objectName among all descendants of the window. If there is no match,
  // the call ends with only the selector changed.
  QWidget* control = window.findChild<QWidget*>(target.control);
  if (!control) return;
  // Bring every tab page on the way up to the front.
  for (QWidget* w = control; w && w != &window; w = w->parentWidget()) {
    // A QTabWidget keeps its pages in an inner QStackedWidget. A widget whose parent is such a
    // stack under a tab widget is therefore a tab page, and making each such ancestor current
    // opens nested tabs from the inside out.
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr)
      tabs->setCurrentWidget(w);
  }
  // For a grid with a row, the cell is made current and scrolled into view. With row -1 the grid
  // falls through and is only focused.
  if (auto* table = qobject_cast<QTableWidget*>(control); table && target.row >= 0) {
    table->setFocus(Qt::OtherFocusReason);
    table->setCurrentCell(target.row, target.column);
    table->scrollToItem(table->item(target.row, target.column));
    return;
  }
  control->setFocus(Qt::OtherFocusReason);
  // Selecting a line edit's whole text lets the user type the corrected value straight over it.
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
}

namespace {

// Waits for the window's first showing, then lets its own opening finish before moving the
// focus.
class ShowWatcher : public QObject {
 public:
  // Parenting the watcher to the window deletes it along with the window if the window is
  // destroyed before it is ever shown.
  ShowWatcher(QWidget& window, FindingTarget target)
      : QObject(&window), window_(&window), target_(std::move(target)) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only the first Show matters. The filter is removed at once, so later showings do not move
    // the focus again.
    if (watched == window_ && event->type() == QEvent::Show) {
      window_->removeEventFilter(this);
      QPointer<QWidget> window = window_;
      const FindingTarget target = target_;
      // A zero timer runs after the events already queued, which lets the window's own show
      // handling set its focus first. QPointer skips the call if the window is gone by then.
      // Window and target are copied because the watcher is deleted before the timer fires.
      QTimer::singleShot(0, window_, [window, target] {
        if (window) FocusTarget(*window, target);
      });
      deleteLater();
    }
    // Returning false lets the Show event reach the window as usual.
    return false;
  }

 private:
  QWidget* window_;
  FindingTarget target_;
};

}  // namespace

// The watcher is owned by the window, so nothing here keeps or frees it.
void FocusWhenShown(QWidget& window, const FindingTarget& target) {
  new ShowWatcher(window, target);
}

}  // namespace kvx
