#pragma once

#include <functional>

#include "core/context.h"
#include "platform/events.h"
#include "platform/form.h"

namespace service {

// The live-chat panel of the main window: the label Sohbet opens and closes it, making
// the window tall or short and moving the TV view below the chat band or back up.
class ChatPanel {
 public:
  // formKes cuts the window's outline for its current height and ChatState.
  ChatPanel(core::Context& ctx, plat::Form& window, std::function<void()> formKes);

  void Sohbet_Click();
  void Sohbet_MouseMove(const plat::MouseEvent& e);

 private:
  void close();
  void open();
  void endForMissingFile();

  core::Context& ctx_;
  plat::Form& window_;
  std::function<void()> formKes_;
};

}  // namespace service
