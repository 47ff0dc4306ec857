#pragma once

#include <string>
#include <string_view>

namespace demo {

// The service's log line for a request: "METHOD PATH STATUS", one line whatever the
// request held. Tests count these lines, so a path may not forge another: control
// bytes, spaces and '%' in the (decoded) method and path are written as %XX; other
// bytes, UTF-8 letters included, stay as they are.
std::string requestLogLine(std::string_view method, std::string_view path, int status);

}  // namespace demo
