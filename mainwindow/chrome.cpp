/*
 * Wires the main window's title-bar controls to handlers by control name and carries out each
 * press: dragging, the stay-on-top toggle, the pressed look of the image buttons, opening the
 * About and Settings dialogs, and closing. Each handler is a lambda that captures this, so this
 * object has to stay alive as long as those controls can fire events. OnTopState is the state that
 * the two stay-on-top buttons pass back and forth.
 */
#include "mainwindow/chrome.h"

#include "platform/units.h"

namespace mainwindow {

Chrome::Chrome(core::Context& ctx, plat::Form& window, DialogSlots dialogs)
    : ctx_(ctx), window_(window), dialogs_(dialogs) {
  // A short alias for window.control, so each assignment below names only the control and its
  // event.
  auto on = [&window](const char* name) -> plat::Control& { return window.control(name); };
  // Both the caption strip baslik and the logo Image1 start a drag, and Image1 also opens the
  // service's site on a double-click.
  on("baslik").onMouseDown = [this](const plat::MouseEvent& e) { startDrag(e); };
  on("Image1").onMouseDown = [this](const plat::MouseEvent& e) { startDrag(e); };
  on("baslik").onMouseMove = [this](const plat::MouseEvent&) { baslik_MouseMove(); };
  on("Image1").onDblClick = [this] { Image1_DblClick(); };
  on("ustte").onMouseDown = [this](const plat::MouseEvent&) { ustte_MouseDown(); };
  on("ustte2").onMouseDown = [this](const plat::MouseEvent&) { ustte2_MouseDown(); };
  on("bilgi").onMouseDown = [this](const plat::MouseEvent&) { bilgi_MouseDown(); };
  on("bilgi").onMouseUp = [this](const plat::MouseEvent&) { bilgi_MouseUp(); };
  on("ayarlar_1").onMouseDown = [this](const plat::MouseEvent&) { ayarlar_1_MouseDown(); };
  on("ayarlar_1").onMouseUp = [this](const plat::MouseEvent&) { ayarlar_1_MouseUp(); };
  on("kapat").onMouseDown = [this](const plat::MouseEvent&) { kapat_MouseDown(); };
  on("kapat").onMouseUp = [this](const plat::MouseEvent&) { kapat_MouseUp(); };
}

void Chrome::ustte_kal() { window_.setTopmost(true); }

void Chrome::altta_kal() { window_.setTopmost(false); }

// baslik_MouseDown and Image1_MouseDown. Only the left button drags; the window manager
// moves the window, or the backend does where it offers no move of its own.
void Chrome::startDrag(const plat::MouseEvent& e) {
  // Any other button, such as a right press, leaves the window where it is.
  if (e.button == plat::kLeftButton) window_.startSystemMove();
}

void Chrome::baslik_MouseMove() { window_.control("Sohbet").setForeColor(plat::kWhite); }

void Chrome::Image1_DblClick() { ctx_.services().browser.open(ctx_.service.url("/")); }

// ustte hides itself and uncovers its twin ustte2, which stands for the kept-on-top state.
void Chrome::ustte_MouseDown() {
  window_.control("ustte").setVisible(false);
  // A repeated press changes nothing. Only from state 1 does it set topmost and move to 2; in any
  // other state the button just hides.
  if (ctx_.m.OnTopState.is(1)) {
    ustte_kal();
    ctx_.m.OnTopState = 2;
  }
}

void Chrome::ustte2_MouseDown() {
  window_.control("ustte").setVisible(true);
  // This mirrors ustte_MouseDown. Only state 2 drops topmost and returns to 1, while ustte is
  // shown again either way.
  if (ctx_.m.OnTopState.is(2)) {
    altta_kal();
    ctx_.m.OnTopState = 1;
  }
}

// About opens on the press, Settings on the release.
void Chrome::bilgi_MouseDown() {
  // The button hides while it is held down, which gives the pressed look; bilgi_MouseUp shows it
  // again.
  window_.control("bilgi").setVisible(false);
  dialogs_.hakkinda().show();
}

void Chrome::bilgi_MouseUp() { window_.control("bilgi").setVisible(true); }

// ayarlar_1 and ayarlar_2 are the released and pressed images of the Settings button, swapped for
// as long as the press lasts.
void Chrome::ayarlar_1_MouseDown() {
  window_.control("ayarlar_1").setVisible(false);
  window_.control("ayarlar_2").setVisible(true);
}

void Chrome::ayarlar_1_MouseUp() {
  window_.control("ayarlar_2").setVisible(false);
  window_.control("ayarlar_1").setVisible(true);
  settings::Ayarlar& ayarlar = dialogs_.ayarlar();
  ayarlar.show();
  // Each time the dialog opens, its Onizleme browser is reset to a blank page.
  ayarlar.control("Onizleme").navigate("about:blank");
}

void Chrome::kapat_MouseDown() { window_.control("kapat").setVisible(false); }

void Chrome::kapat_MouseUp() {
  window_.control("kapat").setVisible(true);
  // The window unloads only on release, after the button has been restored.
  window_.unload();
}

}  // namespace mainwindow
