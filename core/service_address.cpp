#include "core/service_address.h"

namespace core {

std::string ServiceAddress::siteName() const {
  std::string_view rest = origin;
  if (const auto scheme = rest.find("://"); scheme != std::string_view::npos) rest.remove_prefix(scheme + 3);
  return std::string(rest.substr(0, rest.find('/')));
}

}  // namespace core
