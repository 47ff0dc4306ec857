#pragma once

#include <string>

#include "core/context.h"
#include "notifier/haberci.h"
#include "platform/application.h"
#include "service/news_text.h"

namespace service {

// The one check at start-up whether the service announces a client version other than
// this one: every update block whose version differs opens the notifier on its page,
// and from then on every notice of the run slides into view. Stores nothing.
class ConnectCheck {
 public:
  ConnectCheck(core::Context& ctx, plat::FormSlot<notifier::Haberci>& haberci)
      : ctx_(ctx), haberci_(haberci), fetch_(ctx) {}

  void baglan_click();

 private:
  void scan(const std::string& text);

  core::Context& ctx_;
  plat::FormSlot<notifier::Haberci>& haberci_;
  NewsTextFetch fetch_;
};

}  // namespace service
