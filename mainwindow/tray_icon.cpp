#include "mainwindow/tray_icon.h"

#include <cmath>
#include <string_view>
#include <utility>

namespace mainwindow {

namespace {

constexpr std::uint32_t kRecordSize = 88;
constexpr std::uint32_t kIconId = 1;
constexpr std::uint32_t kFlags = 7;              // message, icon and tip are set
constexpr std::uint32_t kCallbackMessage = 512;  // a mouse move over the receiving window
// The main window's icon is the program's first icon resource.
constexpr std::uint32_t kMainWindowIcon = 1;

}  // namespace

TrayIcon::TrayIcon(core::Context& ctx, plat::Form& window, std::function<void()> close)
    : ctx_(ctx), window_(window), menu_(ctx, record_, {.show = [this] { bringBack(); }, .close = std::move(close)}) {}

void TrayIcon::fill() {
  record_.cbSize = kRecordSize;
  record_.hWnd = window_.control("image2").handle();
  record_.uID = kIconId;
  record_.uFlags = kFlags;
  record_.uCallbackMessage = kCallbackMessage;
  record_.hIcon = kMainWindowIcon;
  // The tip is a 64-character field padded with spaces after its terminating NUL.
  constexpr std::string_view tip("SuvraTV Zezi 2.1\0", 17);
  record_.szTip.fill(' ');
  tip.copy(record_.szTip.data(), tip.size());
}

void TrayIcon::add() {
  // Once the program has ended dispatch runs nothing, so a message that comes after the
  // window's unload never reaches it.
  plat::Application& app = ctx_.app;
  ctx_.services().tray.add(
      record_, [&app, this](plat::TrayMessage message) { app.dispatch([this, message] { deliver(message); }); });
  menu_.refresh();
}

void TrayIcon::remove() {
  record_.cbSize = kRecordSize;
  record_.uID = kIconId;
  ctx_.services().tray.remove(record_);
}

void TrayIcon::deliver(plat::TrayMessage message) {
  plat::Control& target = window_.control("image2");
  if (!target.onMouseMove) return;
  plat::MouseEvent e;
  e.x = static_cast<float>(plat::messageNumber(message)) * ctx_.services().screen.twipsPerPixelX();
  target.onMouseMove(e);
}

void TrayIcon::image2_MouseMove(const plat::MouseEvent& e) {
  lastMessage_ = static_cast<std::int32_t>(std::lrint(e.x / ctx_.services().screen.twipsPerPixelX()));
  // Showing the window can bring further icon messages in before it returns.
  if (busy_) return;
  busy_ = true;
  if (lastMessage_ == plat::messageNumber(plat::TrayMessage::LeftDoubleClick)) bringBack();
  busy_ = false;
}

void TrayIcon::bringBack() { window_.show(); }

void TrayIcon::simge_MouseDown(const plat::MouseEvent&) { window_.control("simge").setVisible(false); }

void TrayIcon::simge_MouseUp(const plat::MouseEvent&) {
  window_.control("simge").setVisible(true);
  toTray();
}

void TrayIcon::toTray() {
  // The icon normally exists already, and adding it then changes nothing; this brings it
  // back where the tray host lost it.
  add();
  if (!ctx_.services().tray.available()) {
    // Nobody would see the icon, nor could double-click it: the window goes to the
    // taskbar instead, where the user finds it again.
    window_.minimizeToTaskList();
    return;
  }
  window_.hide();
  window_.hideFromTaskList();
}

}  // namespace mainwindow
