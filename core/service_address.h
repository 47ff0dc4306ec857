#pragma once

#include <string>
#include <string_view>

namespace core {

// The one web host every fixed address of the client lies on, as "http://host[:port]".
struct ServiceAddress {
  std::string origin;

  std::string url(std::string_view path) const { return origin + std::string(path); }
  // The host part, as the site is named to the user.
  std::string siteName() const;
};

}  // namespace core
