#include "cp1254.h"
#include "utf8.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace demo {
namespace {

// Positions 0x80..0xFF of windows-1254 that differ from Latin-1 (whose code
// points equal their byte values): the C1 block holds typographic marks and
// six Latin-1 letters are replaced by Turkish ones.
constexpr std::array<std::pair<char32_t, unsigned char>, 31> kSpecial{{
    {U'\u20AC', 0x80}, {U'\u201A', 0x82}, {U'\u0192', 0x83}, {U'\u201E', 0x84}, {U'\u2026', 0x85}, {U'\u2020', 0x86},
    {U'\u2021', 0x87}, {U'\u02C6', 0x88}, {U'\u2030', 0x89}, {U'\u0160', 0x8A}, {U'\u2039', 0x8B}, {U'\u0152', 0x8C},
    {U'\u2018', 0x91}, {U'\u2019', 0x92}, {U'\u201C', 0x93}, {U'\u201D', 0x94}, {U'\u2022', 0x95}, {U'\u2013', 0x96},
    {U'\u2014', 0x97}, {U'\u02DC', 0x98}, {U'\u2122', 0x99}, {U'\u0161', 0x9A}, {U'\u203A', 0x9B}, {U'\u0153', 0x9C},
    {U'\u0178', 0x9F}, {U'\u011E', 0xD0},  // Ğ
    {U'\u0130', 0xDD},                     // İ
    {U'\u015E', 0xDE},                     // Ş
    {U'\u011F', 0xF0},                     // ğ
    {U'\u0131', 0xFD},                     // ı
    {U'\u015F', 0xFE},                     // ş
}};

// Latin-1 letters whose byte positions windows-1254 gives to Turkish letters.
bool displacedLatin1(char32_t cp) {
  switch (cp) {
    case 0xD0:
    case 0xDD:
    case 0xDE:
    case 0xF0:
    case 0xFD:
    case 0xFE: return true;
    default: return false;
  }
}

std::optional<unsigned char> encode(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  for (const auto& [code, byte] : kSpecial) {
    if (code == cp) return byte;
  }
  if (cp >= 0xA0 && cp <= 0xFF && !displacedLatin1(cp)) return static_cast<unsigned char>(cp);
  return std::nullopt;
}

}  // namespace

std::string utf8ToWindows1254(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto cp = nextCodePoint(utf8, i);
    const auto byte = cp ? encode(*cp) : std::nullopt;
    out.push_back(static_cast<char>(byte.value_or('?')));
  }
  return out;
}

}  // namespace demo
