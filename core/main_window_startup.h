#pragma once

#include <functional>

#include "core/context.h"
#include "platform/form.h"

namespace core {

// The steps that start-up and shut-down take from the main window's other parts.
struct StartupSteps {
  std::function<void()> addTrayIcon;     // fill the icon record and add the icon
  std::function<void()> toggleChat;      // the chat panel's toggle
  std::function<void()> connectCheck;    // the one-shot update check
  std::function<void()> deleteTrayIcon;  // remove the icon at shut-down
  std::function<void()> beforeEnd;       // last words of the other windows, may be empty
};

// Start-up and shut-down of the main window.
class MainWindowStartup {
 public:
  MainWindowStartup(Context& ctx, plat::Form& window, StartupSteps steps);

  void Form_Load();
  void InitMainWindow();
  void baslangic_Timer();
  void Form_Unload();

 private:
  Context& ctx_;
  plat::Form& window_;
  StartupSteps steps_;
};

}  // namespace core
