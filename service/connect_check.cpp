/*
 * Runs the start-up update check: reads the sound option, then fetches the service's text and
 * raises a notice for every update block naming another version.
 */
#include "service/connect_check.h"

#include "core/file_error.h"
#include "core/fixed_text.h"
#include "core/page_address.h"
#include "core/settings_store.h"
#include "notifier/notice.h"

namespace service {

void ConnectCheck::baglan_click() {
  // A check still waiting for its fetch is not started again.
  if (fetch_.busy()) return;
  core::Module1& m = ctx_.m;
  try {
    core::SettingsStore(m).read();
    core::SettingsStore::decodeOption(m.SettingsBuffer.Sound, m.SoundOption);
  } catch (const core::FileError&) {
  }
  fetch_.start([this](const std::string& text) { scan(text); });
}

void ConnectCheck::scan(const std::string& text) {
  core::Module1& m = ctx_.m;
  const auto lines = splitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto block = updateBlockAt(lines, i);
    if (!block || block->version == core::trimSpaces(m.ClientVersion)) continue;
    notifier::raiseNotice(haberci_, core::pageAddress(block->link));
    m.UpdateNoticeState = 2;
  }
}

}  // namespace service
