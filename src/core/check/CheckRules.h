#pragma once
// What the rules of the data check share: the list the findings go into (messages looked up
// once per check in the current language), and the checks that several areas make.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/check/Finding.h"

namespace kvx {

struct Workspace;

namespace check {

// Where a value is reported.
struct Place {
  CheckArea area;
  std::optional<int> record;
};

class Findings {
 public:
  explicit Findings(const Workspace& ws) : ws_(ws) {}
  const Workspace& ws() const { return ws_; }

  // A finding whose message is the language text `textId` with %1, %2 ... filled in.
  void Add(Severity severity, CheckArea area, std::optional<int> record, std::string field,
           int textId, std::initializer_list<std::string_view> args, FixKind fix = FixKind::None,
           bool encodeFails = false);
  std::vector<Finding> Take() { return std::move(list_); }
  // When `field` at `at` already has a byte finding (CheckByte's), makes it the refused one when
  // `encodeFails` and returns true.
  bool Merge(const Place& at, std::string_view field, long value, bool encodeFails);

 private:
  const std::string& Text(int textId);

  const Workspace& ws_;
  std::map<int, std::string> texts_;
  std::vector<Finding> list_;
};

// One value's share of an image byte: the byte is the sum of the shares, and a share has its
// own bits (0 to `slotMax`). A share outside its bits runs into its neighbours; a byte outside
// 0-255 makes the encoder refuse the data.
struct ByteShare {
  std::string_view field;
  long value;  // as the record holds it, for the message
  long share;
  long slotMax;
};
// Reports each value whose share leaves its bits: an error that the encoder refuses when the
// byte does not fit, an error that still encodes (the radio reads other values) when it does.
// Returns whether every share kept to its bits.
bool CheckByte(Findings& out, const Place& at, std::initializer_list<ByteShare> shares);
// A value written as a byte of its own.
inline bool CheckByte(Findings& out, const Place& at, std::string_view field, long value) {
  return CheckByte(out, at, {{field, value, value, 255}});
}

// A warning for a value outside the list its window offers (lo to hi).
void CheckRange(Findings& out, const Place& at, std::string_view field, long value, long lo,
                long hi);

// The characters of a name or message that the radio's display cannot show (anything but the
// printable characters from the blank to "}", the backslash excepted), as the user reads them;
// empty when there are none.
std::string UnshowableCharacters(std::string_view text);
// A warning naming those characters.
void CheckShowable(Findings& out, const Place& at, std::string_view field, std::string_view text);

// The "KV-520" numbers its memory channels from 1, every other model from 0.
bool Kv520(const Workspace& ws);

// A record text as a message shows it (Latin-1 bytes to UTF-8).
std::string Shown(std::string_view recordText);

// The rules, by area group.
void CheckChannels(Findings& out);
void CheckOptionsAndLists(Findings& out);  // options, scan, alert, FM, AM, book
void CheckSignalling(Findings& out);       // DTMF, two-tone, five-tone

}  // namespace check
}  // namespace kvx
