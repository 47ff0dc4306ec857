#include "service/news_poll.h"

#include <optional>
#include <unordered_set>

#include "core/file_error.h"
#include "core/message_store.h"
#include "core/page_address.h"
#include "core/records.h"
#include "core/settings_store.h"
#include "notifier/notice.h"

namespace service {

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

// An item is stored when any record holds its key, not only the newest one; the store
// is read once for all the blocks of the text (and not at all while it is unchanged
// since the last tick) and the keys appended meanwhile are remembered, so a block
// repeated in the same text is stored once.
void NewsPoll::scan(const std::string& text) {
  core::Module1& m = ctx_.m;
  const auto lines = splitLines(text);
  std::vector<NewsBlock> blocks;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (const auto block = newsBlockAt(lines, i)) blocks.push_back(*block);
  }
  if (blocks.empty()) return;
  std::vector<std::string> keys;
  for (const NewsBlock& block : blocks) keys.push_back(core::MessageRecord::asStoredKey(block.key));

  // An unreadable store leaves NewMessageState as it was.
  std::optional<std::unordered_set<std::string>> stored;
  try {
    stored = storedKeys_.among(keys);
  } catch (const core::FileError&) {
  }
  std::size_t taken = 0;
  for (std::size_t b = 0; b < blocks.size() && taken < kMostNewItems; ++b) {
    const NewsBlock& block = blocks[b];
    const std::string& key = keys[b];
    if (stored) m.NewMessageState = stored->contains(key) ? 1 : 2;
    if (!m.NewMessageState.is(2)) continue;

    m.MessageText = block.text;
    m.MessageKey = block.key;
    m.MessageTitle = block.title;
    ++taken;
    notifier::raiseNotice(haberci_, core::pageAddress(block.link));
    try {
      core::MessageStore(m).appendMessage(block.link);
      m.NewMessageState = 1;
      if (stored) stored->insert(key);
    } catch (const core::FileError&) {
    }
  }
}

}  // namespace service
