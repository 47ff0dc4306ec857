#pragma once

#include <cstddef>
#include <string>

#include "core/context.h"
#include "notifier/haberci.h"
#include "platform/application.h"
#include "service/news_text.h"
#include "service/stored_keys.h"

namespace service {

// The main window's regular poll of the service: re-reads the two options, fetches the
// text file, and announces and stores every news item that the message store does not
// hold yet, at most kMostNewItems a tick: a text of very many items is taken in that
// many at a time, in its order, at the next ticks. Every step that fails is left out
// silently and the poll goes on.
class NewsPoll {
 public:
  static constexpr std::size_t kMostNewItems = 50;

  NewsPoll(core::Context& ctx, plat::FormSlot<notifier::Haberci>& haberci)
      : ctx_(ctx), haberci_(haberci), fetch_(ctx), storedKeys_(ctx.m) {}

  // A tick that comes while the last tick's fetch is still under way is skipped.
  void online_Timer();

 private:
  void readOptions();
  void scan(const std::string& text);

  core::Context& ctx_;
  plat::FormSlot<notifier::Haberci>& haberci_;
  NewsTextFetch fetch_;
  StoredKeys storedKeys_;
};

}  // namespace service
