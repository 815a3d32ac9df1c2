/*
 * Checks and parses print item numbers against kPrintItems.
 */
#include "print/PrintItems.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace kvx {

bool IsPrintItem(int item) {
  return std::find(kPrintItems.begin(), kPrintItems.end(), item) != kPrintItems.end();
}

bool ParsePrintItems(const std::string& list, std::vector<int>& items, std::string& error) {
  items.clear();
  std::string text = list;
  // Commas become blanks, so "0,3 7" and "0, 3,7" split into the same words.
  std::replace(text.begin(), text.end(), ',', ' ');
  std::istringstream in(text);
  std::string word;
  bool any = false;
  while (in >> word) {
    any = true;
    if (word == "all") {
      items.insert(items.end(), kPrintItems.begin(), kPrintItems.end());
      continue;
    }
    const bool digits =
        std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); });
    // Only words of one or two digits reach stoi, so a long number cannot throw: "03" gives 3,
    // while "007" and "-1" are rejected.
    const int item = digits && word.size() <= 2 ? std::stoi(word) : -1;
    if (!IsPrintItem(item)) {
      error = "\"" + word + "\" is no print item (0, 3, 4, 5, 6, 7, 8, 9 or all)";
      return false;
    }
    items.push_back(item);
  }
  if (!any) {
    error = "the list of print items is empty";
    return false;
  }
  // The result is sorted and has no duplicates: "7,0,all" gives 0, 3, 4, 5, 6, 7, 8, 9.
  std::sort(items.begin(), items.end());
  items.erase(std::unique(items.begin(), items.end()), items.end());
  return true;
}

}  // namespace kvx
