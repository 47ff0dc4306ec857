/*
 * Tells whether a control kind has its own window; images, labels, timers and HTTP fetches do not.
 */
#include "platform/layout.h"

namespace plat {

bool isWindowed(ControlKind kind) {
  switch (kind) {
    case ControlKind::Image:
    case ControlKind::Label:
    case ControlKind::Timer:
    case ControlKind::HttpFetch: return false;
    default: return true;
  }
}

}  // namespace plat
