#pragma once

#include <string>
#include <string_view>

namespace core {

// The address a browser view may open for a page that the service's text named
// (windows-1254 bytes): web addresses only, as UTF-8; anything else (file:,
// javascript:, data:, relative …) gives "about:blank".
std::string pageAddress(std::string_view link);

}  // namespace core
