#pragma once

#include <functional>
#include <string>

#include "core/context.h"
#include "platform/services.h"

namespace mainwindow {

// The tray icon's menu: show the window, the TV's sound off or on, start at log-in, and
// close the program. Each entry's caption says what choosing it does now.
class TrayMenu {
 public:
  struct Actions {
    std::function<void()> show;   // as the icon's double-click
    std::function<void()> close;  // as the title bar's close button
  };
  TrayMenu(core::Context& ctx, const plat::TrayIconRecord& record, Actions actions);

  // Gives the icon the menu as things stand now.
  void refresh();

 private:
  void toggleSound();
  void toggleAutostart();
  plat::TrayMenuItem item(std::string text, std::function<void()> action);

  core::Context& ctx_;
  const plat::TrayIconRecord& record_;
  Actions actions_;
};

// The desktop entry that starts the program at log-in, hidden in the tray, and its
// file name in the autostart directory.
extern const char* const kAutostartFileName;
extern const char* const kAutostartEntry;

}  // namespace mainwindow
