#pragma once
// The fields a units table may give each radio of a fleet, named by their path as kvx50-cli dump
// names them, and setting one from a text by the rules its window applies to a typed value:
//
//   FiveToneSettings.OwnId         five digits; the codes that carry the own ID follow it
//   DtmfSettings.OwnId             one to three digits, completed with "0" to three; the ANI and
//                                  PTT ID codes that carry the own ID follow it
//   OptionSettings.PowerOnMessage  up to 7 characters, codes 32-125 except "\"
//   OptionSettings.PowerOnPassword up to 6 digits
//   OptionSettings.PowerOnPasswordEnabled  0 or 1
//   ChannelList[#N].Name           the name of the channel numbered N (up to 7 characters, no
//                                  "\", "~" or control characters; CALL and VFO have none)
//   ChannelList[I].Name            the same for the I-th channel of the list, from 0, as dump
//                                  lists them
//   BookEntries[I].CallId          up to 5 digits, entry I from 0 (as the book window numbers
//                                  them)
//   BookEntries[I].EntryName       up to 7 characters: digits, blank and "A"-"Z" ("a"-"z" made
//                                  upper case); BookEntries[I].Name means the same
//
// Values are UTF-8; record texts are single bytes (Latin-1). An empty value is never set: the
// plan's value stays.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/SettingsRecord.h"
#include "core/image/Channels.h"

namespace kvx {

// A path understood, with the item it names.
struct UnitField {
  enum class Kind {
    FiveToneOwnId,
    DtmfOwnId,
    PowerOnMessage,
    PowerOnPassword,
    PowerOnPasswordEnabled,
    ChannelName,  // `index` is a channel number (byChannelNumber) or a list position
    BookCallId,   // `index` is the entry
    BookEntryName,
  };
  Kind kind = Kind::FiveToneOwnId;
  int index = 0;
  bool byChannelNumber = false;
};

// The path's field, or nullopt with `why` for a path that names none of the fields above.
std::optional<UnitField> ParseUnitFieldPath(std::string_view path, std::string& why);

// The value as the field would hold it once typed into its window ("5" for the DTMF own ID
// gives "500", "abc" for a book name "ABC"), or nullopt with `why` (English, one line) when the
// window would not take it. `channels` is the plan's list (a channel must be in it).
std::optional<std::string> CheckUnitValue(const UnitField& field, std::string_view value,
                                          const ChannelList& channels, std::string& why);

// Sets the field to a value CheckUnitValue returned, with what the window does beside it (the
// codes that carry an own ID follow the new one).
void ApplyUnitValue(const UnitField& field, const std::string& value, SettingsRecord& settings,
                    ChannelList& channels);

// The paths a units table can use, as help texts list them.
std::vector<std::string> UnitFieldPathForms();

}  // namespace kvx
