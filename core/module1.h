#pragma once

#include <string>

#include "core/records.h"
#include "core/state_code.h"

namespace core {

// The values the whole program shares for as long as it runs. Texts are windows-1254
// bytes. Every value starts unset (empty text, zero, unset code, NUL-filled buffers).
struct Module1 {
  StateCode OnTopState;    // 1 normal z-order, 2 kept on top
  float ScreenHeight = 0;  // twips
  float ScreenWidth = 0;   // twips
  int PopupTop = 0;        // how far the notifier has slid into view, twips
  std::string ClientVersion;
  StateCode NewMessageState;    // 2 the polled item is new, 1 it is stored
  StateCode UpdateNoticeState;  // 2 once an update notice was shown
  StateCode ChatState;          // 1 chat panel open, 3 closed
  StateCode ChatPageState;      // 2 chat page not loaded yet, 1 loaded
  std::string MessageKey;
  std::string MessageTitle;
  std::string MessageText;
  StateCode SoundOption;  // 2 on, 1 off
  StateCode PopupOption;  // 2 on, 1 off
  MessageRecord MessageBuffer;
  SettingsRecord SettingsBuffer;
  std::string MessageFileName;
  std::string SettingsFileName;
  std::string SoundFileName;
};

}  // namespace core
