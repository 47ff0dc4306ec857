#pragma once

#include "core/state_code.h"
#include "platform/form.h"

namespace mainwindow {

// Cuts the main window's outline from its current size: rounded corners always, and the
// two side strips beside the chat area when chatState is not 1. The chat toggle calls it
// after the new height is set and before ChatState changes, so a state other than 1
// means the panel is being opened.
void formKes(plat::Form& window, core::StateCode chatState);

}  // namespace mainwindow
