/*
 * Converts the DTMF record to and from its bytes in the radio image, and to and from the data
 * file. EncodeDtmf writes the single-byte settings, the own ID and each code at fixed addresses in
 * a fixed order, and stops at the first value that does not fit. DecodeDtmf reads the same
 * addresses back and maps stray bytes to defaults instead of failing. Both codecs share one code
 * format: a length byte and nibble-packed digits, built by PackDtmfCode through PutCode and
 * expanded by GetCode. The remaining functions convert between the stored and display forms, and
 * rewrite codes when the dialog changes the own ID or the separator.
 */
#include "core/image/Dtmf.h"

#include <cctype>

#include "core/image/RadioImage.h"
#include "core/util/Text.h"

namespace kvx {
namespace {

// Passed to ctx.Fail by every failure path of EncodeDtmf; DecodeDtmf has no failure path.
constexpr std::string_view kFailMessage = "SetCommDataByDTMFError";

// Image addresses of the single-byte settings.
constexpr size_t kSeparatorAt = 736;
constexpr size_t kGroupCodeAt = 737;
constexpr size_t kDecodeResponseAt = 738;
constexpr size_t kPreSendDelayAt = 739;
constexpr size_t kFirstDigitDelayAt = 740;
constexpr size_t kResetTimeAt = 741;
constexpr size_t kOwnIdAt = 743;  // three bytes
constexpr size_t kSidetoneAt = 749;
constexpr size_t kPostSendDelayAt = 750;
constexpr size_t kPauseTimeAt = 751;
constexpr size_t kKillCodeAt = 752;  // digits 752-758, length 759
constexpr size_t kStunCodeAt = 760;  // digits 760-766, length 767
constexpr size_t kPttIdBeginAt = 832;
constexpr size_t kPttIdEndAt = 848;
constexpr size_t kCodeSlotSize = 16;

// Gives 0-15 for a hexadecimal digit of either case (for example 'e' gives 14) and -1 otherwise,
// which PackDtmfCode turns into a BadCharacter fault.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A number as the own-ID completion accepts it: blanks around, an optional sign, digits with
// at most one decimal point.
bool IsNumericText(std::string_view s) {
  // Examples: " 12 " and "1.5" pass, while "+" and "." fail because no digit follows. "1.5" then
  // fails in EncodeDtmf, since '.' is not a digit.
  std::string t = Trim(s);
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool digit = false, point = false;
  for (; i < t.size(); ++i) {
    if (IsDigit(t[i])) {
      digit = true;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

// Writes one byte; a value outside 0-255 is a conversion failure.
bool PutByte(RadioImage& image, size_t at, int value) {
  // The int16_t fields are not clamped here, so for example a PreSendDelay of 300 or -1 fails the
  // whole encode.
  if (value < 0 || value > 255) return false;
  image[at] = static_cast<uint8_t>(value);
  return true;
}

// One code: the length byte, then the digits packed two per byte (first digit in the high
// nibble). A length above `limit` is written as 0.
bool PutCode(RadioImage& image, size_t digitsAt, size_t lengthAt, std::string_view text, int length,
             int limit, bool lengthen) {
  const DtmfCodeImage code = PackDtmfCode(text, length, limit, lengthen);
  // BadLength (a negative length) returns before anything is written. ShortText and BadCharacter
  // still store the length byte and the pairs packed so far, then return false.
  if (code.fault == DtmfCodeFault::BadLength) return false;
  // What was packed before a bad digit is written, as the radio's own software does.
  image[lengthAt] = code.length;
  for (size_t i = 0; i < code.bytes; ++i) image[digitsAt + i] = code.digits[i];
  return code.fault == DtmfCodeFault::None;
}

// Reads the length byte, treats a length above `limit` as 0, and expands ceil(n/2) bytes into two
// uppercase hex characters each. It then cuts the text to n: a length of 5 with bytes 0x12 0x34
// 0x5E gives "12345".
template <size_t N>
void GetCode(DtmfCode<N>& code, const RadioImage& image, size_t digitsAt, size_t lengthAt,
             int limit) {
  static const char kHex[] = "0123456789ABCDEF";
  int n = image[lengthAt];
  if (n > limit) n = 0;
  code.Length = static_cast<int16_t>(n);
  std::string t;
  for (int i = 0; i < (n + 1) / 2; ++i) {
    uint8_t b = image[digitsAt + static_cast<size_t>(i)];
    t += kHex[b >> 4];
    t += kHex[b & 0x0F];
  }
  t.resize(static_cast<size_t>(n));
  if (t.size() < N) t += '\0';
  code.Text = t;
}

}  // namespace

DtmfCodeImage PackDtmfCode(std::string_view text, int length, int limit, bool lengthen) {
  DtmfCodeImage out;
  // A length above the limit is not a fault; it packs as an empty code with length byte 0, so a
  // length of 30 against 24 gives no digits.
  const int n = length > limit ? 0 : length;
  if (n < 0 || n > 255) {
    out.fault = DtmfCodeFault::BadLength;
    return out;
  }
  std::string t = CleanText(text);
  // With lengthen, text "12E" and length 5 become "12E00". The odd count then adds one more '0',
  // which packs to 0x12 0xE0 0x00 with bytes 3.
  if (lengthen)
    while (static_cast<int>(t.size()) < n) t += '0';
  if (t.size() % 2) t += '0';
  out.length = static_cast<uint8_t>(n);
  const size_t pairs = static_cast<size_t>((n + 1) / 2);
  for (size_t i = 0; i < pairs; ++i) {
    // A kill or stun text shorter than its length; or, with a limit above the field, no room.
    if (2 * i + 2 > t.size() || i >= out.digits.size()) {
      out.fault = DtmfCodeFault::ShortText;
      return out;
    }
    const int hi = HexValue(t[2 * i]);
    const int lo = HexValue(t[2 * i + 1]);
    if (hi < 0 || lo < 0) {
      out.fault = DtmfCodeFault::BadCharacter;
      return out;
    }
    out.digits[i] = static_cast<uint8_t>(hi << 4 | lo);
    out.bytes = i + 1;
  }
  return out;
}

// Examples: "5" becomes "500", "12" becomes "120" and "ab" becomes "000"; the result is not
// checked for being all digits here.
std::string CompleteDtmfOwnId(const FixedText<3>& ownId) {
  std::string id = ownId.Clean();
  if (!IsNumericText(id)) return "000";
  while (id.size() < 3) id += '0';
  return id;
}

// The file order differs from the image order: FirstDigitDelay precedes PreSendDelay here,
// although the image has PreSendDelay at 739 and FirstDigitDelay at 740. Read must keep exactly
// this sequence.
void DtmfSettings::Write(ByteWriter& w) const {
  for (const auto& c : Codes) c.Write(w);
  PttIdBegin.Write(w);
  PttIdEnd.Write(w);
  KillCode.Write(w);
  StunCode.Write(w);
  w.I16(Ani);
  w.I16(SendTime);
  w.I16(PttIdMode);
  OwnId.Write(w);
  for (int16_t v : {Separator, GroupCode, DecodeResponse, FirstDigitDelay, PreSendDelay, ResetTime,
                    PostSendDelay, PauseTime, Sidetone})
    w.I16(v);
}

void DtmfSettings::Read(ByteReader& r) {
  for (auto& c : Codes) c.Read(r);
  PttIdBegin.Read(r);
  PttIdEnd.Read(r);
  KillCode.Read(r);
  StunCode.Read(r);
  Ani = r.I16();
  SendTime = r.I16();
  PttIdMode = r.I16();
  OwnId.Read(r);
  for (int16_t* v : {&Separator, &GroupCode, &DecodeResponse, &FirstDigitDelay, &PreSendDelay,
                     &ResetTime, &PostSendDelay, &PauseTime, &Sidetone})
    *v = r.I16();
}

void ResetDtmf(DtmfSettings& s) {
  // Assigning a value-initialised record restores every member initialiser, for example OwnId
  // "000", Separator 14 and SendTime 1.
  s = DtmfSettings{};
}

std::string DtmfToDisplay(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // For example "12E4F" shows as "12*4#"; DtmfToStored reverses it.
    if (c == 'E')
      c = '*';
    else if (c == 'F')
      c = '#';
  }
  return out;
}

std::string DtmfToStored(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '*')
      c = 'E';
    else if (c == '#')
      c = 'F';
  }
  return out;
}

bool EncodeDtmf(DtmfSettings& s, RadioImage& image, const CodecContext& ctx) {
  // Bytes 742, 746-748, 845-847, 861-863 and the last three of each code memory slot belong
  // to the radio and are left as they are.
  auto fail = [&] {
    ctx.Fail(kFailMessage);
    return false;
  };
  auto inRange = [](int v, int lo, int hi) { return v >= lo && v <= hi; };

  // The separator, group code, decode response and first-digit delay are replaced rather than
  // refused when out of their ranges, for example a group code of 255 writes 0xFF. A negative
  // decode response or delay still reaches PutByte and fails.
  if (!PutByte(image, kSeparatorAt, inRange(s.Separator, 10, 15) ? s.Separator : 14)) return fail();
  if (!PutByte(image, kGroupCodeAt, inRange(s.GroupCode, 10, 15) ? s.GroupCode : 0xFF))
    return fail();
  if (!PutByte(image, kDecodeResponseAt, s.DecodeResponse > 2 ? 0 : s.DecodeResponse))
    return fail();
  if (!PutByte(image, kPreSendDelayAt, s.PreSendDelay)) return fail();
  if (!PutByte(image, kFirstDigitDelayAt, s.FirstDigitDelay > 250 ? 0 : s.FirstDigitDelay))
    return fail();
  if (!PutByte(image, kResetTimeAt, s.ResetTime)) return fail();

  // The completed own ID is kept in the record.
  s.OwnId = CompleteDtmfOwnId(s.OwnId);
  for (size_t k = 0; k < 3; ++k) {
    char c = s.OwnId.bytes[k];
    if (!IsDigit(c)) return fail();
    // Each byte holds the digit value 0-9, not the character: "507" writes 5, 0, 7.
    image[kOwnIdAt + k] = static_cast<uint8_t>(c - '0');
  }

  if (!PutByte(image, kSidetoneAt, s.Sidetone)) return fail();
  if (!PutByte(image, kPostSendDelayAt, s.PostSendDelay)) return fail();
  if (!PutByte(image, kPauseTimeAt, s.PauseTime)) return fail();

  // The length byte sits 12 bytes after the digits, for example 832-843 and 844 for the begin
  // code. Kill and stun use 7 digit bytes and a length byte at +7 with a limit of 14, and are not
  // lengthened, so a text shorter than its length fails.
  if (!PutCode(image, kPttIdBeginAt, kPttIdBeginAt + 12, s.PttIdBegin.Text.Raw(),
               s.PttIdBegin.Length, kDtmfCodeLimit, true))
    return fail();
  if (!PutCode(image, kPttIdEndAt, kPttIdEndAt + 12, s.PttIdEnd.Text.Raw(), s.PttIdEnd.Length,
               kDtmfCodeLimit, true))
    return fail();
  if (!PutCode(image, kKillCodeAt, kKillCodeAt + 7, s.KillCode.Text.Raw(), s.KillCode.Length,
               kDtmfShortLimit, false))
    return fail();
  if (!PutCode(image, kStunCodeAt, kStunCodeAt + 7, s.StunCode.Text.Raw(), s.StunCode.Length,
               kDtmfShortLimit, false))
    return fail();
  for (size_t k = 0; k < s.Codes.size(); ++k) {
    // Code memory k occupies 16 bytes from 1024: M3 (k 2) has digits 1056-1067 and length 1068.
    size_t at = kDtmfCodesAddress + kCodeSlotSize * k;
    if (!PutCode(image, at, at + 12, s.Codes[k].Text.Raw(), s.Codes[k].Length, kDtmfCodeLimit,
                 true))
      return fail();
  }

  // Reached only when every write succeeded; it registers the settings, PTT ID and code memory
  // areas under ExportArea::Dtmf.
  ctx.Mark(ExportArea::Dtmf, kDtmfSettingsAddress, 32);
  ctx.Mark(ExportArea::Dtmf, kDtmfPttIdAddress, 32);
  ctx.Mark(ExportArea::Dtmf, kDtmfCodesAddress, 256);
  return true;
}

void DecodeDtmf(DtmfSettings& s, RadioImage& image, const CodecContext&) {
  auto inRange = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  uint8_t sep = image[kSeparatorAt];
  s.Separator = inRange(sep, 10, 15) ? sep : 14;
  // 0xFF is what the encoder writes for "off"; other stray values read as "A".
  uint8_t group = image[kGroupCodeAt];
  // For example a byte of 12 stays 12, 0xFF reads as kDtmfGroupCodeOff, and 3 reads as 10.
  s.GroupCode = inRange(group, 10, 15) ? group : (group == 0xFF ? kDtmfGroupCodeOff : 10);
  // The correction is written into the image too, so the image and the record agree afterwards.
  if (image[kDecodeResponseAt] > 2) image[kDecodeResponseAt] = 0;
  s.DecodeResponse = image[kDecodeResponseAt];
  s.PreSendDelay = image[kPreSendDelayAt];
  if (image[kFirstDigitDelayAt] > 250) image[kFirstDigitDelayAt] = 0;
  s.FirstDigitDelay = image[kFirstDigitDelayAt];
  s.ResetTime = image[kResetTimeAt];

  std::string id;
  bool bad = false;
  // Each byte becomes its decimal text, and any byte above 9 turns the whole ID into "000": bytes
  // 1,2,3 give "123", while 1,12,3 give "000".
  for (size_t k = 0; k < 3; ++k) {
    uint8_t b = image[kOwnIdAt + k];
    if (b > 9) bad = true;
    id += std::to_string(b);
  }
  s.OwnId = bad ? std::string("000") : id;

  s.Sidetone = image[kSidetoneAt];
  s.PostSendDelay = image[kPostSendDelayAt];
  s.PauseTime = image[kPauseTimeAt];

  // A length byte above its limit reads as an empty code.
  GetCode(s.PttIdBegin, image, kPttIdBeginAt, kPttIdBeginAt + 12, kDtmfCodeLimit);
  GetCode(s.PttIdEnd, image, kPttIdEndAt, kPttIdEndAt + 12, kDtmfCodeLimit);
  GetCode(s.KillCode, image, kKillCodeAt, kKillCodeAt + 7, kDtmfShortLimit);
  GetCode(s.StunCode, image, kStunCodeAt, kStunCodeAt + 7, kDtmfShortLimit);
  for (size_t k = 0; k < s.Codes.size(); ++k) {
    size_t at = kDtmfCodesAddress + kCodeSlotSize * k;
    GetCode(s.Codes[k], image, at, at + 12, kDtmfCodeLimit);
  }
}

namespace {
bool AllDigits(std::string_view s) {
  for (char c : s)
    if (!IsDigit(c)) return false;
  return true;
}
}  // namespace

std::string DtmfCodeForNewOwnId(std::string_view code, std::string_view separator,
                                std::string_view newId) {
  // Only the last three digits are replaced: "123A456" with separator "A" and new ID "789" gives
  // "123A789", and "A456" gives "A789". The old digits need not match any ID.
  if (code.size() == 7 && AllDigits(code.substr(0, 3)) && AllDigits(code.substr(4, 3)) &&
      code.substr(3, 1) == separator)
    return std::string(code.substr(0, 4)) + std::string(newId);
  if (code.size() == 4 && AllDigits(code.substr(1, 3)) && code.substr(0, 1) == separator)
    return std::string(code.substr(0, 1)) + std::string(newId);
  return std::string(code);
}

std::string DtmfCodeForNewSeparator(std::string_view code, std::string_view ownId,
                                    std::string_view separator) {
  // Applies only when the trailing three digits equal ownId and the separator position holds a
  // non-digit: "123A456" with own ID "456" and separator "#" gives "123#456".
  if (code.size() == 7 && AllDigits(code.substr(0, 3)) && AllDigits(code.substr(4, 3)) &&
      code.substr(4, 3) == ownId && !IsDigit(code[3]))
    return std::string(code.substr(0, 3)) + std::string(separator) + std::string(code.substr(4));
  if (code.size() == 4 && AllDigits(code.substr(1, 3)) && code.substr(1, 3) == ownId &&
      !IsDigit(code[0]))
    return std::string(separator) + std::string(code.substr(1));
  return std::string(code);
}

}  // namespace kvx
