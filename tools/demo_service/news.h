#pragma once

#include "options.h"

#include <ctime>
#include <string>

namespace demo {

struct NewsItem {
  std::string title;  // UTF-8
  std::string text;   // UTF-8
};

// Number of the news slot that `now` falls in: seconds since the epoch
// divided by the period.
long long newsSlot(std::time_t now, long period);

// The item shown for slot n; the titles rotate with n.
const NewsItem& newsItem(long long slot);

// Body of /tvupdate/tvupdate.txt as UTF-8, every line ending in "\n":
// optionally "tv_update=1", version text, update page address; then
// "h_update=1", title, item page address, key, text.
std::string updateFeedUtf8(const ServiceOptions& options, std::time_t now);

// The same body as served: windows-1254 bytes.
std::string updateFeed(const ServiceOptions& options, std::time_t now);

}  // namespace demo
