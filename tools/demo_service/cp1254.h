#pragma once

#include <string>
#include <string_view>

namespace demo {

// Converts UTF-8 text to windows-1254 (Turkish) bytes. Characters the code
// page cannot hold, and malformed UTF-8 sequences, become '?'.
std::string utf8ToWindows1254(std::string_view utf8);

}  // namespace demo
