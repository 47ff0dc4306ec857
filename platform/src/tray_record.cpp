/*
 * Serializes a tray icon record into 88 bytes: each 32-bit field is little-endian at its own
 * offset, and the tip is copied as raw bytes from offset 24.
 */
#include <cstring>

#include "platform/services.h"

namespace plat {

namespace {
void putU32(unsigned char* at, std::uint32_t v) {
  // Lowest byte first, so 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
}  // namespace

std::array<unsigned char, 88> TrayIconRecord::bytes() const {
  std::array<unsigned char, 88> out{};
  putU32(&out[0], cbSize);
  putU32(&out[4], hWnd);
  putU32(&out[8], uID);
  putU32(&out[12], uFlags);
  putU32(&out[16], uCallbackMessage);
  putU32(&out[20], hIcon);
  std::memcpy(&out[24], szTip.data(), szTip.size());
  return out;
}

}  // namespace plat
