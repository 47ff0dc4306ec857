#include "settings/message_list.h"

#include <algorithm>
#include <optional>

#include "core/cp1254.h"
#include "core/file_error.h"
#include "core/message_store.h"
#include "core/page_address.h"

namespace settings {

namespace {

// Title - State, blanks that push the rest out of sight in the fixed-pitch font, then
// ";record;link". Windows-1254 bytes.
std::string lineBytes(std::string_view title, std::string_view state, long record, std::string_view link) {
  std::string line;
  line.append(title).append(" - ").append(state);
  line.append(23, ' ').append(";").append(std::to_string(record)).append(";").append(link);
  return line;
}

}  // namespace

MessageList::MessageList(core::Context& ctx, plat::Form& window)
    : ctx_(ctx),
      List1_(window.control("List1")),
      Onizleme_(window.control("Onizleme")),
      Timer1_(window.control("Timer1")) {}

void MessageList::clear() {
  List1_.clear();
  entries_.clear();
}

void MessageList::fill() {
  clear();
  core::Module1& m = ctx_.m;
  const core::MessageRecord& r = m.MessageBuffer;
  std::vector<std::string> lines;
  std::optional<core::MessageRecord> oldest;
  // Record 1 is the placeholder and is never listed; only whole records are messages.
  // One pass reads from the oldest record to the newest; a read that fails ends it.
  try {
    core::MessageStore(m).readRecords(2, [&](long n) {
      if (!oldest) oldest = r;
      m.MessageTitle = std::string(r.Title.trimmed());
      const std::string_view link = r.Link.trimmed();
      lines.push_back(core::cp1254ToUtf8(lineBytes(m.MessageTitle, r.State.trimmed(), n, link)));
      entries_.push_back({n, core::pageAddress(link)});
    });
  } catch (const core::FileError&) {
  }
  // Newest first, and the shared values as a fill from the newest down leaves them.
  std::reverse(lines.begin(), lines.end());
  std::reverse(entries_.begin(), entries_.end());
  if (oldest) {
    m.MessageBuffer = *oldest;
    m.MessageTitle = std::string(oldest->Title.trimmed());
  }
  List1_.addItems(std::move(lines));
}

void MessageList::List1_DblClick() {
  const int index = List1_.listIndex();
  if (index < 0 || index >= static_cast<int>(entries_.size())) return;
  const Entry entry = entries_[index];
  Onizleme_.navigate(entry.previewUrl);
  core::MessageStore(ctx_.m).markRead(entry.record);
  // The refill two seconds later shows the new state.
  Timer1_.setEnabled(true);
}

void MessageList::Command1_Click() {
  core::MessageStore(ctx_.m).deleteAll();
  clear();
}

}  // namespace settings
