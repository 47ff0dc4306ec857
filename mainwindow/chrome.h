#pragma once

#include "about/hakkinda.h"
#include "core/context.h"
#include "platform/application.h"
#include "platform/events.h"
#include "platform/form.h"
#include "settings/ayarlar.h"

namespace mainwindow {

// The windows that the title bar's buttons open.
struct DialogSlots {
  plat::FormSlot<settings::Ayarlar>& ayarlar;
  plat::FormSlot<about::Hakkinda>& hakkinda;
};

// The main window's title bar: dragging, the image buttons with their pressed look, the
// stay-on-top toggle and the link to the service's site. The button to the tray is not here.
class Chrome {
 public:
  // Assigns the handlers of the title bar's controls.
  Chrome(core::Context& ctx, plat::Form& window, DialogSlots dialogs);

  void ustte_kal();
  void altta_kal();

 private:
  void startDrag(const plat::MouseEvent& e);
  void baslik_MouseMove();
  void Image1_DblClick();
  void ustte_MouseDown();
  void ustte2_MouseDown();
  void bilgi_MouseDown();
  void bilgi_MouseUp();
  void ayarlar_1_MouseDown();
  void ayarlar_1_MouseUp();
  void kapat_MouseDown();
  void kapat_MouseUp();

  core::Context& ctx_;
  plat::Form& window_;
  DialogSlots dialogs_;
};

}  // namespace mainwindow
