#pragma once

#include <string_view>

namespace plat {

// The one rule for which addresses may leave the program's own pages: a web address,
// "http://" or "https://" (the scheme in any letter case) and a host that is not
// empty. Whatever a page or the service names otherwise (file:, smb:, javascript:,
// mailto:, a relative path, "http://" alone …) is opened nowhere.
bool isWebAddress(std::string_view url);

// The host of a web address as written there, without user, password and port; empty
// for anything that is not a web address.
std::string_view webHost(std::string_view url);

}  // namespace plat
