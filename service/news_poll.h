#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "core/context.h"
#include "notifier/haberci.h"
#include "platform/application.h"
#include "service/news_text.h"

namespace service {

// The main window's regular poll of the service: re-reads the two options, fetches the
// text file, and announces and stores every news item that the message store does not
// hold yet. Every step that fails is left out silently and the poll goes on.
class NewsPoll {
 public:
  NewsPoll(core::Context& ctx, plat::FormSlot<notifier::Haberci>& haberci)
      : ctx_(ctx), haberci_(haberci), fetch_(ctx) {}

  // A tick that comes while the last tick's fetch is still under way is skipped.
  void online_Timer();

 private:
  void readOptions();
  void scan(const std::string& text);
  // Those of the keys (trimmed) that a record of the store holds.
  std::unordered_set<std::string> storedAmong(const std::vector<std::string>& keys);

  core::Context& ctx_;
  plat::FormSlot<notifier::Haberci>& haberci_;
  NewsTextFetch fetch_;
};

}  // namespace service
