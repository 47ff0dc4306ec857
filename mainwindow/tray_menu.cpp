/*
 * Builds the tray icon's menu from the current state and rebuilds it after each toggle, so the
 * captions and the check mark match the mute and autostart state. Choosing an item only posts its
 * action through the application's dispatch. The autostart toggle writes or removes a desktop
 * entry under a fixed file name. A failure is reported in a message box and leaves the setting
 * unchanged.
 */
#include "mainwindow/tray_menu.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace mainwindow {

const char* const kAutostartFileName = "suvratv.desktop";
const char* const kAutostartEntry =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name=SuvraTV Zezi\n"
    "Comment=Starts SuvraTV Zezi in the tray at log-in\n"
    "Comment[tr]=SuvraTV Zezi oturum açılınca sistem çekmecesinde başlar\n"
    "Exec=suvratv --tray\n"
    "Icon=suvratv\n"
    "Terminal=false\n"
    "X-GNOME-Autostart-enabled=true\n";

TrayMenu::TrayMenu(core::Context& ctx, const plat::TrayIconRecord& record, Actions actions)
    : ctx_(ctx), record_(record), actions_(std::move(actions)) {}

// Each choice is an event of its own, as a click is.
plat::TrayMenuItem TrayMenu::item(std::string text, std::function<void()> action) {
  plat::Application& app = ctx_.app;
  // The action is stored in the item, and choosing the item only posts it; nothing runs until the
  // application dispatches it.
  return {.textUtf8 = std::move(text), .onChosen = [&app, action = std::move(action)] { app.dispatch(action); }};
}

void TrayMenu::refresh() {
  plat::Services& services = ctx_.services();
  plat::TrayMenuItem autostart = item("Oturum açılınca başlat", [this] { toggleAutostart(); });
  autostart.checkable = true;
  // The check mark is read from the autostart service, not remembered, so an entry created or
  // removed elsewhere shows correctly at the next refresh.
  autostart.checked = services.autostart.enabled(kAutostartFileName);
  std::vector<plat::TrayMenuItem> items;
  items.push_back(item("Göster", actions_.show));
  // The caption names the action, not the state: while muted it offers to turn the sound on.
  items.push_back(item(services.media.muted() ? "Sesi aç" : "Sesi kapat", [this] { toggleSound(); }));
  items.push_back(std::move(autostart));
  items.push_back(item("Kapat", actions_.close));
  // The whole menu is replaced each time; items are rebuilt, never edited in place.
  services.tray.setMenu(record_, std::move(items));
}

void TrayMenu::toggleSound() {
  plat::MediaControls& media = ctx_.services().media;
  media.setMuted(!media.muted());
  // Rebuilds the menu so the sound caption flips with the new state.
  refresh();
}

void TrayMenu::toggleAutostart() {
  plat::Autostart& autostart = ctx_.services().autostart;
  // The direction is decided by reading the current state again, so choosing the item twice
  // returns it to where it began. Only std::runtime_error is caught.
  try {
    if (autostart.enabled(kAutostartFileName)) {
      autostart.disable(kAutostartFileName);
    } else {
      autostart.enable(kAutostartFileName, kAutostartEntry);
    }
  } catch (const std::runtime_error& e) {
    // The choice stays as it was, and the menu says so; the program goes on.
    ctx_.services().messageBoxes.show(std::string("Oturum açılınca başlatma ayarlanamadı.\n") + e.what(),
                                      plat::MessageIcon::Critical, "");
  }
  // This runs whether or not the change succeeded, so the check mark shows the state actually read
  // back.
  refresh();
}

}  // namespace mainwindow
