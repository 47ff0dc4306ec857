#pragma once

#include <chrono>
#include <deque>

namespace plat::qt::web {

using Milliseconds = std::chrono::milliseconds;

// The wait before trying again a page that could not be reached, after `failures`
// failed loads in a row (1 or more): 5 s, doubling each time, at most 60 s.
Milliseconds unreachableRetryDelay(int failures);

// When to reload a page whose process died. The first deaths come back at once; from
// the fourth death within a minute the wait doubles from 5 s up to 60 s, so that a page
// that kills its process at every load does not keep the machine busy. The waits stay
// long as long as the page dies within a minute of coming back; a page that lives a
// minute starts afresh.
class CrashBackoff {
 public:
  using Clock = std::chrono::steady_clock;

  // The wait before reloading the page after a death at `now`.
  Milliseconds delayAfterDeath(Clock::time_point now);

 private:
  std::deque<Clock::time_point> deaths_;  // within the last minute
  Clock::time_point reloadAt_;            // when the last reload was due
  int heldBack_ = 0;                      // reloads held back in the present crash loop
};

}  // namespace plat::qt::web
