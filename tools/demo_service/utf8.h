#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace demo {

// Decodes the UTF-8 sequence starting at text[i] and advances i past it.
// A malformed sequence (cut short, overlong, a surrogate, beyond U+10FFFF)
// gives nullopt; i then skips at least its first byte.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& i);

}  // namespace demo
