/*
 * Lists, for each record type of a data set, its fields as name and member pairs, in the order the
 * plan shows them. The plan writer builds each object by visiting a record, and the reader finds a
 * member's target by visiting until the name matches. Names must therefore stay unique within a
 * record, and a plan that uses a name no longer listed is refused as not a field of the record.
 * Reordering a list changes only where members appear in written plans and in diffs.
 */
#pragma once
// The fields of every record of a data set, by the names the text form of a plan gives them,
// in file order. The writer and the reader of plans both walk these tables, so that the two
// directions cannot drift apart: a field added here is written and read back.
//
// VisitFields(record, v) calls v(name, field) for each field of the record, `field` being an
// integer, a FixedText, a double (a broadcast frequency), a std::array of any of these, or
// another record (const for a const record).
#include <concepts>
#include <type_traits>

#include "core/files/SettingsRecord.h"
#include "core/image/Channels.h"

namespace kvx::plan {

// Strips const from the record only, so a const record when writing and a mutable one when reading
// pick the same overload; a derived type does not match.
template <class R, class T>
concept RecordOf = std::same_as<std::remove_const_t<R>, T>;

// Both code sizes share one field list, so a change here applies to both.
template <class R>
concept DtmfCodeRecord = RecordOf<R, DtmfCode<24>> || RecordOf<R, DtmfCode<14>>;

// Channels take their field list from VisitChannelFields; this overload lets channel records be
// visited like any other record.
template <class R, class V>
requires RecordOf<R, ChannelRecord>
void VisitFields(R& c, V&& v) {
  VisitChannelFields(c, v);
}

template <class R, class V>
requires DtmfCodeRecord<R>
void VisitFields(R& c, V&& v) {
  v("Text", c.Text);
  v("Length", c.Length);
}

template <class R, class V>
requires RecordOf<R, DtmfSettings>
void VisitFields(R& d, V&& v) {
  // Any std::array field is read entry by entry: a plan may give fewer entries than the array
  // holds, and the entries it leaves out keep the values they had before reading.
  v("Codes", d.Codes);
  v("PttIdBegin", d.PttIdBegin);
  v("PttIdEnd", d.PttIdEnd);
  v("KillCode", d.KillCode);
  v("StunCode", d.StunCode);
  v("Ani", d.Ani);
  v("SendTime", d.SendTime);
  v("PttIdMode", d.PttIdMode);
  v("OwnId", d.OwnId);
  v("Separator", d.Separator);
  v("GroupCode", d.GroupCode);
  v("DecodeResponse", d.DecodeResponse);
  v("FirstDigitDelay", d.FirstDigitDelay);
  v("PreSendDelay", d.PreSendDelay);
  v("ResetTime", d.ResetTime);
  v("PostSendDelay", d.PostSendDelay);
  v("PauseTime", d.PauseTime);
  v("Sidetone", d.Sidetone);
}

template <class R, class V>
requires RecordOf<R, TwoToneEntry>
void VisitFields(R& e, V&& v) {
  v("Empty", e.Empty);
  v("RxDivider1", e.RxDivider1);
  v("RxDivider2", e.RxDivider2);
  v("RxTone1", e.RxTone1);
  v("RxTone2", e.RxTone2);
  v("Name", e.Name);
}

template <class R, class V>
requires RecordOf<R, TwoToneSettings>
void VisitFields(R& t, V&& v) {
  // Integer fields are range-checked against their own C++ type when read, so changing a member's
  // type changes the values a plan may give.
  v("FirstTone", t.FirstTone);
  v("SecondTone", t.SecondTone);
  v("CallFormat", t.CallFormat);
  v("FirstDivider", t.FirstDivider);
  v("SecondDivider", t.SecondDivider);
  v("Time5", t.Time5);
  v("DecodeResponse", t.DecodeResponse);
  v("Sidetone", t.Sidetone);
  v("ToneA", t.ToneA);
  v("ToneB", t.ToneB);
  v("ToneC", t.ToneC);
  v("ToneD", t.ToneD);
  v("Time1", t.Time1);
  v("Time2", t.Time2);
  v("Time3", t.Time3);
  v("Time4", t.Time4);
  // The plan key is "TwoToneEntry" while the member is Entries; reading matches only the key
  // string, so changing it refuses plans that use the old one.
  v("TwoToneEntry", t.Entries);
}

template <class R, class V>
requires RecordOf<R, FiveToneCode>
void VisitFields(R& c, V&& v) {
  v("Empty", c.Empty);
  v("Spare", c.Spare);
  v("Standard", c.Standard);
  v("Length", c.Length);
  v("TonePeriod", c.TonePeriod);
  v("Digits", c.Digits);
  v("Name", c.Name);
}

template <class R, class V>
requires RecordOf<R, InfoCode>
void VisitFields(R& c, V&& v) {
  v("Function", c.Function);
  v("Response", c.Response);
  v("Length", c.Length);
  v("Digits", c.Digits);
  v("Name", c.Name);
}

template <class R, class V>
requires RecordOf<R, FiveToneSettings>
void VisitFields(R& f, V&& v) {
  // Reserved and spare members are listed as well, so they are written into a plan and read back
  // from it.
  v("Reserved", f.Reserved);
  v("DecodeResponse", f.DecodeResponse);
  v("Standard", f.Standard);
  v("IdLength", f.IdLength);
  v("TonePeriod", f.TonePeriod);
  v("OwnId", f.OwnId);
  v("Seconds", f.Seconds);
  v("Delay1", f.Delay1);
  v("Delay2", f.Delay2);
  v("Number", f.Number);
  v("FirstDigitDelay", f.FirstDigitDelay);
  v("PauseTime", f.PauseTime);
  v("PauseCode", f.PauseCode);
  v("Sidetone", f.Sidetone);
  v("SpecialCall", f.SpecialCall);
  v("InfoCodes", f.InfoCodes);
  v("PttIdBegin", f.PttIdBegin);
  v("PttIdEnd", f.PttIdEnd);
  v("Codes", f.Codes);
}

template <class R, class V>
requires RecordOf<R, OptionSettings>
void VisitFields(R& o, V&& v) {
  // The order here is not numeric (Option18 after Option5, Switch3 among the options); it is the
  // order of the written plan, and reading does not depend on it.
  v("Option0", o.Option0);
  v("Option1", o.Option1);
  v("OptionChannel", o.OptionChannel);
  v("Option3", o.Option3);
  v("Option5", o.Option5);
  v("Option18", o.Option18);
  v("Option7", o.Option7);
  v("Option8", o.Option8);
  v("ToneFrequency", o.ToneFrequency);
  v("Option10", o.Option10);
  v("Option11", o.Option11);
  v("Option12", o.Option12);
  v("Option14", o.Option14);
  v("Switch3", o.Switch3);
  v("Option15", o.Option15);
  v("Switch0", o.Switch0);
  v("Switch1", o.Switch1);
  v("Switch2", o.Switch2);
  v("Option16", o.Option16);
  v("Option17", o.Option17);
  v("Option4", o.Option4);
  v("Option6", o.Option6);
  v("Option13", o.Option13);
  v("PowerOnMessage", o.PowerOnMessage);
  v("PowerOnPasswordEnabled", o.PowerOnPasswordEnabled);
  v("PowerOnPassword", o.PowerOnPassword);
  v("AmDisplayMode", o.AmDisplayMode);
  v("BroadcastBand", o.BroadcastBand);
  v("BroadcastSwitch", o.BroadcastSwitch);
  v("FmDisplayMode", o.FmDisplayMode);
  v("FmWorkChannel", o.FmWorkChannel);
  v("AmWorkChannel", o.AmWorkChannel);
}

template <class R, class V>
requires RecordOf<R, ScanSettings>
void VisitFields(R& s, V&& v) {
  v("ScanMode", s.ScanMode);
  v("PriorityMode", s.PriorityMode);
  v("RevertChannel", s.RevertChannel);
  v("ScanBackTimeA", s.ScanBackTimeA);
  v("ScanBackTimeB", s.ScanBackTimeB);
  v("RxResumeDelay", s.RxResumeDelay);
  v("TxResumeDelay", s.TxResumeDelay);
  v("ScanType", s.ScanType);
  v("ScanEntryTone", s.ScanEntryTone);
  v("WaitTime", s.WaitTime);
  v("PriorityGroup1", s.PriorityGroup1);
  v("PriorityChannel1", s.PriorityChannel1);
  v("PriorityGroup2", s.PriorityGroup2);
  v("PriorityChannel2", s.PriorityChannel2);
}

template <class R, class V>
requires RecordOf<R, AlertSettings>
void VisitFields(R& a, V&& v) {
  v("EmergencyMode", a.EmergencyMode);
  v("IdCodeType", a.IdCodeType);
  v("IdCode", a.IdCode);
  v("AlarmTime", a.AlarmTime);
  v("TxTime", a.TxTime);
  v("RxTime", a.RxTime);
  v("ChannelSelect", a.ChannelSelect);
  v("EmergencyChannel", a.EmergencyChannel);
  v("Cycle", a.Cycle);
  v("LoneWorkerDetect", a.LoneWorkerDetect);
  v("PreAlertTime", a.PreAlertTime);
  v("LoneWorkerTime", a.LoneWorkerTime);
}

template <class R, class V>
requires RecordOf<R, BookEntry>
void VisitFields(R& e, V&& v) {
  v("EntryNo", e.EntryNo);
  v("CallId", e.CallId);
  v("EntryName", e.EntryName);
}

template <class R, class V>
requires RecordOf<R, BroadcastEntry>
void VisitFields(R& e, V&& v) {
  v("Position", e.Position);
  v("InUse", e.InUse);
  // Doubles, such as a broadcast frequency, are written as the shortest decimal text that reads
  // back the same ("87.5"), or as "0x" and 16 hex digits when not finite.
  v("Frequency", e.Frequency);
}

// The settings record's areas and single fields as they stand at the top of a plan, after
// BandCode and ChannelList (the band code and the channel count of the record are those two).
template <class R, class V>
requires RecordOf<R, SettingsRecord>
void VisitFields(R& s, V&& v) {
  // These names become top-level plan members beside format, version, BandCode, ChannelList and
  // TestDataValues, which the loader handles before looking here; a field given one of those names
  // could never be read.
  v("DtmfSettings", s.Dtmf);
  v("TwoToneSettings", s.TwoTone);
  v("FiveToneSettings", s.FiveTone);
  v("DecodeTime", s.DecodeTime);
  v("OptionSettings", s.Options);
  v("Switch4", s.Switch4);
  v("Switch5", s.Switch5);
  v("Switch6", s.Switch6);
  // BleOptions, BookEntries, FmList and AmList visit the inner arrays, not their wrapper members,
  // so each shows as a plain JSON list.
  v("BleOptions", s.Ble.bytes);
  v("ScanSettings", s.Scan);
  v("AlertSettings", s.Alert);
  v("BookEntries", s.Book.entries);
  v("FmList", s.Fm.entries);
  v("AmList", s.Am.entries);
  // Listing the spare bytes lets a plan carry them and puts them back when the plan is read.
  v("SpareBytes", s.Spare);
}

}  // namespace kvx::plan
