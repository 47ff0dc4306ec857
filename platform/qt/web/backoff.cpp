#include "backoff.h"

#include <algorithm>

namespace plat::qt::web {

namespace {

using std::chrono::seconds;

constexpr Milliseconds kFirstRetry = seconds(5);
constexpr Milliseconds kLongestWait = seconds(60);
constexpr Milliseconds kQuickReload = seconds(1);
constexpr auto kCrashWindow = seconds(60);
constexpr std::size_t kQuickDeaths = 3;

// 5 s, 10 s, 20 s, ... for steps 0, 1, 2, ..., at most 60 s.
Milliseconds doubling(int step) {
  Milliseconds wait = kFirstRetry;
  for (int i = 0; i < step && wait < kLongestWait; ++i) wait *= 2;
  return std::min(wait, kLongestWait);
}

}  // namespace

Milliseconds unreachableRetryDelay(int failures) { return doubling(std::max(failures, 1) - 1); }

Milliseconds CrashBackoff::delayAfterDeath(Clock::time_point now) {
  if (!deaths_.empty() && now - reloadAt_ >= kCrashWindow) {
    // The page lived a minute since it came back: whatever came before is over.
    deaths_.clear();
    heldBack_ = 0;
  }
  while (!deaths_.empty() && now - deaths_.front() >= kCrashWindow) deaths_.pop_front();
  deaths_.push_back(now);

  Milliseconds wait = kQuickReload;
  if (heldBack_ > 0 || deaths_.size() > kQuickDeaths) wait = doubling(heldBack_++);
  reloadAt_ = now + wait;
  return wait;
}

}  // namespace plat::qt::web
