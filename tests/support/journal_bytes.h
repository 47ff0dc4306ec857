#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

// A write-ahead journal as a killed writer leaves it: the record it was writing, whole,
// with its number, length and checksum, byte for byte as the store writes one.
inline std::string journalOf(std::uint64_t record, const std::string& bytes) {
  std::string out = "SVRJNL01";
  auto put = [&out](std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  };
  put(record);
  put(bytes.size());
  out += bytes;
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : out) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  put(hash);
  return out;
}

}  // namespace testing_support
