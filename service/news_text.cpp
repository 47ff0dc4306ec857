/*
 * Cuts the service's text into lines, picks news and update blocks out of them, and fetches the
 * text without blocking. The lines are views into the given text, so they are valid only while
 * that text lives.
 */
#include "service/news_text.h"

#include "core/fixed_text.h"

namespace service {

using core::trimSpaces;

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  if (text.empty()) return lines;
  for (;;) {
    const auto end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

std::optional<NewsBlock> newsBlockAt(const std::vector<std::string_view>& lines, std::size_t i) {
  // Needs four lines after the marker: with five lines, i = 0 yields a block (4 < 5) and i = 1
  // does not (5 >= 5).
  if (trimSpaces(lines[i]) != "h_update=1" || i + 4 >= lines.size()) return std::nullopt;
  return NewsBlock{trimSpaces(lines[i + 1]), trimSpaces(lines[i + 2]), trimSpaces(lines[i + 3]),
                   trimSpaces(lines[i + 4])};
}

std::optional<UpdateBlock> updateBlockAt(const std::vector<std::string_view>& lines, std::size_t i) {
  if (lines[i] != "tv_update=1" || i + 2 >= lines.size()) return std::nullopt;
  return UpdateBlock{trimSpaces(lines[i + 1]), trimSpaces(lines[i + 2])};
}

void NewsTextFetch::start(std::function<void(const std::string&)> then) {
  busy_ = true;
  ctx_.services().http.get(ctx_.service.url("/tvupdate/tvupdate.txt"),
                           [this, then = std::move(then)](plat::FetchResult result) {
                             ctx_.app.dispatch([&] {
                               // busy_ is cleared before then runs, so then may start the next
                               // fetch itself.
                               busy_ = false;
                               then(result.ok ? result.body : std::string());
                             });
                           });
}

}  // namespace service
