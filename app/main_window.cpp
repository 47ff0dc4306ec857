#include "app/main_window.h"

#include "core/layouts.h"

namespace app {

SuvraTVDuze::SuvraTVDuze(core::Context& ctx, mainwindow::DialogSlots dialogs,
                         plat::FormSlot<notifier::Haberci>& haberci)
    : plat::Form(ctx.app, core::layouts::SuvraTVDuze(ctx.service.siteName())),
      ctx_(ctx),
      startup_(ctx, *this,
               {.addTrayIcon = [] {},
                .toggleChat = [this] { closeChatPanel(); },
                .connectCheck = [this] { connectCheck_.baglan_click(); },
                .deleteTrayIcon = [] {},
                .beforeEnd = [&ayarlar = dialogs.ayarlar] { settings::saveOptionsIfOpen(ayarlar); }}),
      chrome_(ctx, *this, dialogs),
      newsPoll_(ctx, haberci),
      connectCheck_(ctx, haberci) {
  control("baslangic").onTimer = [this] { startup_.baslangic_Timer(); };
  control("online").onTimer = [this] { newsPoll_.online_Timer(); };
}

// The short layout with the chat panel closed.
void SuvraTVDuze::closeChatPanel() {
  setHeight(5490);
  control("sol").setTop(840);
  control("sag").setTop(840);
  control("alt").setTop(5220);
  control("Tv").setTop(810);
  for (const char* name : {"golge", "chat_sag", "chat_sol", "chat_alt"}) control(name).setVisible(false);
  ctx_.m.ChatState = 3;
}

}  // namespace app
