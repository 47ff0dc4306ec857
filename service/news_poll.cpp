#include "service/news_poll.h"

#include <optional>

#include "core/file_error.h"
#include "core/message_store.h"
#include "core/page_address.h"
#include "core/settings_store.h"
#include "notifier/notice.h"

namespace service {

namespace {

// A key as the store holds it: cut to the field's width, trimmed.
std::string asStoredKey(std::string_view key) {
  decltype(core::MessageRecord::Key) field;
  field.store(key);
  return std::string(field.trimmed());
}

}  // namespace

void NewsPoll::online_Timer() {
  if (fetch_.busy()) return;
  readOptions();
  fetch_.start([this](const std::string& text) { scan(text); });
}

void NewsPoll::readOptions() {
  core::Module1& m = ctx_.m;
  try {
    core::SettingsStore(m).read();
  } catch (const core::FileError&) {
    return;
  }
  core::SettingsStore::decodeOption(m.SettingsBuffer.Sound, m.SoundOption);
  core::SettingsStore::decodeOption(m.SettingsBuffer.Popup, m.PopupOption);
}

std::set<std::string> NewsPoll::storedKeys() {
  core::MessageStore store(ctx_.m);
  std::set<std::string> keys;
  // Only whole records are messages; a partial one at the end is not a key.
  const long count = static_cast<long>(store.recordCount());
  for (long j = 1; j <= count; ++j) {
    store.readRecord(j);
    keys.insert(std::string(ctx_.m.MessageBuffer.Key.trimmed()));
  }
  return keys;
}

// An item is stored when any record holds its key, not only the newest one; the store
// is read once and the keys appended meanwhile are remembered, so a block repeated in
// the same text is stored once.
void NewsPoll::scan(const std::string& text) {
  core::Module1& m = ctx_.m;
  const auto lines = splitLines(text);
  std::optional<std::set<std::string>> stored;
  bool storeRead = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto block = newsBlockAt(lines, i);
    if (!block) continue;

    // An unreadable store leaves NewMessageState as it was.
    if (!storeRead) {
      storeRead = true;
      try {
        stored = storedKeys();
      } catch (const core::FileError&) {
      }
    }
    const std::string key = asStoredKey(block->key);
    if (stored) m.NewMessageState = stored->contains(key) ? 1 : 2;
    if (!m.NewMessageState.is(2)) continue;

    m.MessageText = block->text;
    m.MessageKey = block->key;
    m.MessageTitle = block->title;
    notifier::raiseNotice(haberci_, core::pageAddress(block->link));
    try {
      core::MessageStore(m).appendMessage(block->link);
      m.NewMessageState = 1;
      if (stored) stored->insert(key);
    } catch (const core::FileError&) {
    }
  }
}

}  // namespace service
