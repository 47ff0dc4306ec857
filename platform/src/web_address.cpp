#include "platform/web_address.h"

namespace plat {

bool isWebAddress(std::string_view url) { return url.starts_with("http://") || url.starts_with("https://"); }

}  // namespace plat
