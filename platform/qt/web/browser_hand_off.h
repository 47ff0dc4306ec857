#pragma once

#include "hand_off_limit.h"

class QUrl;

namespace plat {
class SystemBrowser;
}

namespace plat::qt::web {

// The one way from a view to the user's browser (new windows, links that leave the
// service's site, the context menu): web addresses only, at most one a second
// (HandOffLimit); anything else, and whatever comes sooner, is dropped.
class BrowserHandOff {
 public:
  explicit BrowserHandOff(SystemBrowser& browser) : browser_(browser) {}

  void open(const QUrl& url);

 private:
  SystemBrowser& browser_;
  HandOffLimit limit_;
};

}  // namespace plat::qt::web
