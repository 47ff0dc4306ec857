#pragma once

#include <chrono>
#include <optional>

namespace plat::qt::web {

// At most one hand-off to the user's browser a second: a page that asks again and
// again (key repeats, a loop of clicks) starts the browser once a second at most.
class HandOffLimit {
 public:
  using Clock = std::chrono::steady_clock;

  // Whether a hand-off at `now` may go; one that may counts as the last.
  bool allow(Clock::time_point now);

 private:
  std::optional<Clock::time_point> last_;
};

}  // namespace plat::qt::web
