#pragma once

#include <string>
#include <string_view>

namespace core {

// The data files and the service's text file hold single-byte windows-1254 text. The
// program keeps such text as its bytes and converts only where it is shown or navigated.
std::string cp1254ToUtf8(std::string_view bytes);
// Characters that windows-1254 cannot hold become '?'. Malformed UTF-8 bytes too.
std::string utf8ToCp1254(std::string_view utf8);

}  // namespace core
