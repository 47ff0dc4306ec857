#include "settings/message_list.h"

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
  core::MessageStore store(m);
  long last = 0;
  try {
    // Only whole records are messages; the program never writes a partial one.
    last = static_cast<long>(store.recordCount());
  } catch (const core::FileError&) {
    return;
  }
  // Record 1 is the placeholder and is never listed.
  for (long n = last; n >= 2; --n) {
    try {
      store.readRecord(n);
    } catch (const core::FileError&) {
      continue;
    }
    const core::MessageRecord& r = m.MessageBuffer;
    m.MessageTitle = std::string(r.Title.trimmed());
    const std::string_view link = r.Link.trimmed();
    List1_.addItem(core::cp1254ToUtf8(lineBytes(m.MessageTitle, r.State.trimmed(), n, link)));
    entries_.push_back({n, core::pageAddress(link)});
  }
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
