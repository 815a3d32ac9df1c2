#pragma once
// The items of the print-out by their numbers in the selection dialog and on the CLI.
#include <array>
#include <string>
#include <vector>

namespace kvx {

// The print items, printed in this order.
enum PrintItem : int {
  kPrintChannels = 0,
  kPrintOption = 3,
  kPrintDtmf = 4,
  kPrintTwoTone = 5,
  kPrintFiveTone = 6,
  kPrintBook = 7,
  kPrintRadioInfo = 8,
  kPrintAlert = 9,
};
inline constexpr std::array<int, 8> kPrintItems = {kPrintChannels,  kPrintOption,   kPrintDtmf,
                                                   kPrintTwoTone,   kPrintFiveTone, kPrintBook,
                                                   kPrintRadioInfo, kPrintAlert};
bool IsPrintItem(int item);

// Parses a list of item numbers ("0,3,7" or "0 3 7"; "all" for every item). False with
// `error` set for an unknown number or a malformed list.
bool ParsePrintItems(const std::string& list, std::vector<int>& items, std::string& error);

}  // namespace kvx
