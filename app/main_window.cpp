#include "app/main_window.h"

#include "core/layouts.h"
#include "mainwindow/window_shape.h"

namespace app {

namespace {
// packaging/suvratv.desktop, by the name the desktop knows it.
constexpr const char* kDesktopEntry = "suvratv";
}  // namespace

SuvraTVDuze::SuvraTVDuze(core::Context& ctx, mainwindow::DialogSlots dialogs,
                         plat::FormSlot<notifier::Haberci>& haberci)
    : plat::Form(ctx.app, core::layouts::SuvraTVDuze(ctx.service.siteName())),
      ctx_(ctx),
      tray_(ctx, *this, [this] { unload(); }),
      chat_(ctx, *this, [this] { mainwindow::formKes(*this, ctx_.m.ChatState); }),
      startup_(ctx, *this,
               {.addTrayIcon =
                    [this] {
                      tray_.fill();
                      tray_.add();
                    },
                .toggleChat = [this] { chat_.Sohbet_Click(); },
                .connectCheck = [this] { connectCheck_.baglan_click(); },
                .deleteTrayIcon = [this] { tray_.remove(); },
                .beforeEnd = [&ayarlar = dialogs.ayarlar] { settings::saveOptionsIfOpen(ayarlar); }}),
      chrome_(ctx, *this, dialogs),
      newsPoll_(ctx, haberci),
      connectCheck_(ctx, haberci) {
  control("baslangic").onTimer = [this] { startup_.baslangic_Timer(); };
  control("online").onTimer = [this] { newsPoll_.online_Timer(); };
  control("Sohbet").onClick = [this] { chat_.Sohbet_Click(); };
  control("Sohbet").onMouseMove = [this](const plat::MouseEvent& e) { chat_.Sohbet_MouseMove(e); };
  control("image2").onMouseMove = [this](const plat::MouseEvent& e) { tray_.image2_MouseMove(e); };
  control("simge").onMouseDown = [this](const plat::MouseEvent& e) { tray_.simge_MouseDown(e); };
  control("simge").onMouseUp = [this](const plat::MouseEvent& e) { tray_.simge_MouseUp(e); };
}

void SuvraTVDuze::Form_Load() {
  // Before the TV page's first load, so that the desktop follows it from its start.
  ctx_.services().media.publish(control("Tv"), "SuvraTV Zezi", kDesktopEntry);
  startup_.Form_Load();
}

void SuvraTVDuze::startInTray() {
  // Without a notification area the window goes to the taskbar instead, minimized, and
  // only a window that is on the screen can be minimized there.
  if (!ctx_.services().tray.available()) show();
  tray_.toTray();
}

}  // namespace app
