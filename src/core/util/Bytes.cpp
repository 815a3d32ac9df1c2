/*
 * Out-of-line byte accessors: a double as its eight bits, low byte first, and a radio name padded
 * with blanks.
 */
#include "core/util/Bytes.h"

#include <bit>
#include <cstring>

namespace kvx {

void ByteWriter::F64(double v) {
  auto bits = std::bit_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(bits >> (8 * i)));
}

double ByteReader::F64() {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(U8()) << (8 * i);
  return std::bit_cast<double>(bits);
}

void PutRadioName(Bytes out, std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = name.empty() ? 0x00 : (i < name.size() ? static_cast<uint8_t>(name[i]) : 0x20);
}

}  // namespace kvx
