#pragma once

#include <string_view>

namespace plat {

// The one rule for which addresses may leave the program's own pages: a web address,
// "http://" or "https://" and what follows. Whatever a page or the service names
// otherwise (file:, smb:, javascript:, a relative path …) is opened nowhere.
bool isWebAddress(std::string_view url);

}  // namespace plat
