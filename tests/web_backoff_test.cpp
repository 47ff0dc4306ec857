// The waits of the web views' recovery: when a page that could not be reached is tried
// again, and when a page whose process died is loaded again.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "web/backoff.h"

using plat::qt::web::CrashBackoff;
using plat::qt::web::unreachableRetryDelay;
using std::chrono::seconds;

TEST(WebRecoverySchedule, AnUnreachablePageIsTriedAgainAfterDoublingWaitsOfAtMostAMinute) {
  const int expected[] = {5, 10, 20, 40, 60, 60, 60};
  for (int failures = 1; failures <= 7; ++failures) {
    EXPECT_EQ(unreachableRetryDelay(failures), seconds(expected[failures - 1])) << failures << " failures";
  }
}

TEST(WebRecoverySchedule, ADeadPageComesBackAtOnceUntilItDiesInALoop) {
  // Each death comes `alive` seconds after the page came back (after the last wait).
  struct Death {
    int alive;
    int wait;
  };
  const struct {
    const char* name;
    std::vector<Death> deaths;
  } cases[] = {
      {"a crash loop is held back, up to a minute",
       {{0, 1}, {2, 1}, {2, 1}, {2, 5}, {2, 10}, {2, 20}, {2, 40}, {2, 60}, {2, 60}, {2, 60}}},
      {"deaths more than a minute apart always come back at once", {{0, 1}, {70, 1}, {61, 1}, {90, 1}, {65, 1}}},
      {"three deaths spread over more than a minute do not count as a loop",
       {{0, 1}, {25, 1}, {25, 1}, {25, 1}, {25, 1}}},
      {"a page that lives a minute after a loop starts afresh",
       {{0, 1}, {1, 1}, {1, 1}, {1, 5}, {1, 10}, {60, 1}, {1, 1}, {1, 1}, {1, 5}}},
      {"a page that keeps dying within the minute stays held back",
       {{0, 1}, {1, 1}, {1, 1}, {1, 5}, {1, 10}, {1, 20}, {1, 40}, {1, 60}, {59, 60}, {59, 60}}},
  };
  for (const auto& c : cases) {
    CrashBackoff backoff;
    auto now = CrashBackoff::Clock::time_point() + std::chrono::hours(1);
    int number = 0;
    for (const Death& death : c.deaths) {
      now += seconds(death.alive);
      const auto wait = backoff.delayAfterDeath(now);
      EXPECT_EQ(wait, seconds(death.wait)) << c.name << ", death " << ++number;
      now += wait;
    }
  }
}
