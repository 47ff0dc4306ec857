/*
 * Allows a call once a full second has passed since the last allowed one; refused calls do not
 * restart the second.
 */
#include "hand_off_limit.h"

namespace plat::qt::web {

bool HandOffLimit::allow(Clock::time_point now) {
  if (last_ && now - *last_ < std::chrono::seconds(1)) return false;
  last_ = now;
  return true;
}

}  // namespace plat::qt::web
