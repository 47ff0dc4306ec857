#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"

namespace service {

// The service's text file of news items and update notices, windows-1254 bytes.
//
// Lines are cut at line feeds only: a carriage return stays at the end of its line, an
// empty text has no lines and a final line feed gives a last, empty line. A news block
// is a line that reads "h_update=1" once spaces are trimmed, followed by the title, the
// page address, the key and the text. An update block is a line that is exactly
// "tv_update=1", followed by the version and the page address. A block cut short by the
// end of the text is no block.
std::vector<std::string_view> splitLines(std::string_view text);

// The lines of a block, trimmed of spaces.
struct NewsBlock {
  std::string_view title, link, key, text;
};
struct UpdateBlock {
  std::string_view version, link;
};

std::optional<NewsBlock> newsBlockAt(const std::vector<std::string_view>& lines, std::size_t i);
std::optional<UpdateBlock> updateBlockAt(const std::vector<std::string_view>& lines, std::size_t i);

// Fetches the text file without holding up the user-interface thread. A handler owns
// one and starts at most one fetch at a time.
class NewsTextFetch {
 public:
  explicit NewsTextFetch(core::Context& ctx) : ctx_(ctx) {}

  bool busy() const { return busy_; }
  // then runs as an event handler once the fetch has finished; a failed fetch gives an
  // empty text.
  void start(std::function<void(const std::string& text)> then);

 private:
  core::Context& ctx_;
  bool busy_ = false;
};

}  // namespace service
