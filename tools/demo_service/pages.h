#pragma once

#include "options.h"

#include <ctime>
#include <string>
#include <string_view>

namespace demo {

struct Reply {
  int status = 200;
  std::string contentType;
  std::string body;
};

inline constexpr const char* kHtml = "text/html; charset=utf-8";
inline constexpr const char* kJavaScript = "text/javascript; charset=utf-8";
inline constexpr const char* kFeedType = "text/plain; charset=windows-1254";

// The reply to a GET of `path` (without the query string).
Reply respond(std::string_view path, const ServiceOptions& options, std::time_t now);

// Small HTML page for an unknown address (404) or another failed request.
std::string errorPage(int status);

}  // namespace demo
