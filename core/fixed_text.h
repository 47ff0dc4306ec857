#pragma once

#include <array>
#include <string>
#include <string_view>

namespace core {

// Leading and trailing spaces (0x20) removed, and nothing else: tabs, carriage returns
// and NUL characters stay.
std::string_view trimSpaces(std::string_view text);

// A fixed-width text field of a record: Width windows-1254 bytes. A field that was never
// stored holds NUL bytes; storing pads with spaces on the right or cuts to the width.
template <std::size_t Width>
class FixedText {
 public:
  static constexpr std::size_t kWidth = Width;

  void store(std::string_view bytes) {
    const std::size_t n = bytes.size() < Width ? bytes.size() : Width;
    bytes_.fill(' ');
    bytes.copy(bytes_.data(), n);
  }
  std::string_view raw() const { return {bytes_.data(), Width}; }
  std::string_view trimmed() const { return trimSpaces(raw()); }

  void copyTo(char* out) const { raw().copy(out, Width); }
  void copyFrom(const char* in) { std::copy(in, in + Width, bytes_.begin()); }

  bool operator==(const FixedText&) const = default;

 private:
  std::array<char, Width> bytes_{};
};

}  // namespace core
