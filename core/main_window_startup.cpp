#include "core/main_window_startup.h"

#include "core/message_store.h"

namespace core {

MainWindowStartup::MainWindowStartup(Context& ctx, plat::Form& window, StartupSteps steps)
    : ctx_(ctx), window_(window), steps_(std::move(steps)) {}

void MainWindowStartup::Form_Load() {
  window_.control("simge").setVisible(true);
  steps_.addTrayIcon();
  window_.hideFromTaskList();
  Module1& m = ctx_.m;
  // The names come before InitMainWindow, which opens the message file by its name.
  m.MessageFileName = "kayit.svr";
  m.SettingsFileName = "ayarlar.svr";
  m.SoundFileName = "type.wav";
  InitMainWindow();
  steps_.toggleChat();
}

void MainWindowStartup::InitMainWindow() {
  Module1& m = ctx_.m;
  m.NewMessageState = 2;
  window_.control("chat_html").navigate("about:blank");
  m.OnTopState = 1;
  m.ChatState = 1;
  m.ChatPageState = 2;
  m.ClientVersion = "duze 2,1";
  window_.control("Tv").navigate(ctx_.service.url("/program/tv.php"));
  m.ScreenHeight = ctx_.services().screen.heightTwips();
  m.ScreenWidth = ctx_.services().screen.widthTwips();
  // The fetch control speaks plain HTTP to the service's own port; there is nothing to
  // set up beyond the service's address.
  window_.control("baslangic").setEnabled(true);
  MessageStore(m).ensurePlaceholder();
}

void MainWindowStartup::baslangic_Timer() {
  steps_.connectCheck();
  window_.control("baslangic").setEnabled(false);
}

void MainWindowStartup::Form_Unload() {
  steps_.deleteTrayIcon();
  if (steps_.beforeEnd) steps_.beforeEnd();
  ctx_.app.end(0);
}

}  // namespace core
