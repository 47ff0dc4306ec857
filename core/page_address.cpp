#include "core/page_address.h"

#include "core/cp1254.h"

namespace core {

std::string pageAddress(std::string_view link) {
  if (link.starts_with("http://") || link.starts_with("https://")) return cp1254ToUtf8(link);
  return "about:blank";
}

}  // namespace core
