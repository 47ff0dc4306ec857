#pragma once

#include <cstddef>
#include <string>

#include "platform/services.h"

namespace plat {

struct FetchLimits {
  long connectTimeoutMs = 10'000;
  long totalTimeoutMs = 20'000;
  std::size_t maxBodyBytes = 1 << 20;
};

// A plain HTTP GET through libcurl, blocking the calling thread. Only http and https
// are spoken, redirects are not followed, and anything but a whole 2xx body within
// the limits is a failure. Safe to call from several threads at once.
FetchResult fetchBlocking(const std::string& url, const FetchLimits& limits = {});

}  // namespace plat
