/*
 * Converts between windows-1254 bytes and UTF-8 by way of code points. toCodePoint maps a byte
 * through the 0x80 to 0x9F table, six Turkish letters, or otherwise the byte's own value.
 * fromCodePoint inverts it, searching all the high bytes when the code point is neither ASCII nor
 * a kept Latin-1 one.
 */
#include "core/cp1254.h"

#include <array>
#include <cstdint>

namespace core {

namespace {

// Code points of the bytes 0x80 to 0x9F; the five bytes that the code page leaves
// unassigned map to the C1 control of the same number, as the system conversion does.
constexpr std::array<char32_t, 32> kHigh80 = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x008E, 0x008F,
                                              0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178};

char32_t toCodePoint(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return kHigh80[b - 0x80];
  switch (b) {
    case 0xD0: return 0x011E;  // Ğ
    case 0xDD: return 0x0130;  // İ
    case 0xDE: return 0x015E;  // Ş
    case 0xF0: return 0x011F;  // ğ
    case 0xFD: return 0x0131;  // ı
    case 0xFE: return 0x015F;  // ş
    default: return b;
  }
}

// These are the Latin-1 code points of the six bytes that windows-1254 gives to Turkish letters,
// so no byte yields them.
constexpr std::array<char32_t, 6> kReplacedLatin1 = {0xD0, 0xDD, 0xDE, 0xF0, 0xFD, 0xFE};

int fromCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp >= 0xA0 && cp <= 0xFF) {
    for (char32_t taken : kReplacedLatin1)
      if (cp == taken) return -1;
    return static_cast<int>(cp);
  }
  // A scan over the 128 high bytes finds the table entries and the Turkish letters; a code point
  // that no byte yields gives -1.
  for (int b = 0x80; b <= 0xFF; ++b)
    if (toCodePoint(static_cast<unsigned char>(b)) == cp) return b;
  return -1;
}

void appendUtf8(std::string& out, char32_t cp) {
  // Three bytes suffice because every code point toCodePoint yields is below 0x10000; for example,
  // 0x011E becomes 0xC4 0x9E.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string cp1254ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) appendUtf8(out, toCodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string utf8ToCp1254(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the sequence length; a stray continuation byte or a lead above 0xF7
    // gives 0 and becomes one '?'.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    char32_t cp = 0;
    bool valid = length > 0 && i + length <= utf8.size();
    if (valid) {
      // The lead keeps its low 7 - length bits. For "é", C3 A9: 0xC3 & 0x1F is 3, then (3 << 6) |
      // 0x29 is 0xE9, which fromCodePoint keeps as byte 0xE9.
      cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
      for (int k = 1; k < length; ++k) {
        const auto cont = static_cast<unsigned char>(utf8[i + k]);
        if ((cont & 0xC0) != 0x80) {
          valid = false;
          break;
        }
        cp = (cp << 6) | (cont & 0x3F);
      }
    }
    if (!valid) {
      out += '?';
      // Only one byte is skipped, so each continuation byte left from a cut sequence then becomes
      // a '?' of its own.
      ++i;
      continue;
    }
    const int b = fromCodePoint(cp);
    out += b < 0 ? '?' : static_cast<char>(b);
    i += length;
  }
  return out;
}

}  // namespace core
