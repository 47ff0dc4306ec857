#pragma once

#include "core/context.h"
#include "platform/application.h"
#include "platform/form.h"
#include "settings/message_list.h"

namespace settings {

// The settings window: the two options as check boxes, and the message list.
//
// The options are read from the file once, when the window loads. Coming back to the
// window from another one of the program keeps what the user has ticked and not saved
// yet, so there is no activation handler.
class Ayarlar final : public plat::Form {
 public:
  explicit Ayarlar(core::Context& ctx);

  void Form_Load() override;
  void Form_Unload() override { saveOptions(); }

  // Writes the check boxes into the settings file.
  void saveOptions();

 private:
  void loadOptions();
  void Timer1_Timer();

  core::Context& ctx_;
  MessageList list_;
};

// Shut-down ends the program without unloading the other windows: an open settings
// window still saves its options, as its own closing would.
void saveOptionsIfOpen(plat::FormSlot<Ayarlar>& slot);

}  // namespace settings
