/*
 * Lets only web addresses through to a browser view, converted to UTF-8.
 */
#include "core/page_address.h"

#include "core/cp1254.h"
#include "platform/web_address.h"

namespace core {

std::string pageAddress(std::string_view link) {
  if (plat::isWebAddress(link)) return cp1254ToUtf8(link);
  return "about:blank";
}

}  // namespace core
