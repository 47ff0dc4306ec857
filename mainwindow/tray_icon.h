#pragma once

#include <cstdint>

#include "core/context.h"
#include "mainwindow/tray_menu.h"
#include "platform/events.h"
#include "platform/form.h"
#include "platform/services.h"

namespace mainwindow {

// The main window's notification-area icon and the way back from it. The icon's mouse
// messages arrive at the picture box image2 as mouse moves whose x, in twips, carries the
// message number.
class TrayIcon {
 public:
  // close is the program's close path, which the icon's menu offers.
  TrayIcon(core::Context& ctx, plat::Form& window, std::function<void()> close);

  void fill();
  // Adds the icon, with its menu.
  void add();
  void remove();

  void image2_MouseMove(const plat::MouseEvent& e);
  void simge_MouseDown(const plat::MouseEvent& e);
  void simge_MouseUp(const plat::MouseEvent& e);
  // Shows the window again, raised and active, from the tray or from the taskbar.
  void bringBack();
  // Puts the window away as the To-tray button does.
  void toTray();

  const plat::TrayIconRecord& record() const { return record_; }

 private:
  void deliver(plat::TrayMessage message);

  core::Context& ctx_;
  plat::Form& window_;
  plat::TrayIconRecord record_;
  TrayMenu menu_;
  bool busy_ = false;
  std::int32_t lastMessage_ = 0;
};

}  // namespace mainwindow
