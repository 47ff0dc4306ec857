#pragma once

#include "about/hakkinda.h"
#include "app/main_window.h"
#include "core/context.h"
#include "core/module1.h"
#include "notifier/haberci.h"
#include "platform/application.h"
#include "settings/ayarlar.h"

namespace app {

// The whole client on whatever platform it is given: the shared values and the one
// instance of each window.
class Program {
 public:
  Program(plat::Application& app, core::ServiceAddress service);

  enum class StartMode { Shown, InTray };
  // Loads the main window and shows it, as the program's start; or, in the tray, puts it
  // away there at once (the TV page loads and plays all the same).
  void start(StartMode mode = StartMode::Shown);
  // Brings the main window back, raised and active, as the tray icon does: another start
  // in the same directory hands over to this client.
  void bringBack();

  core::Module1& shared() { return m_; }
  core::Context& context() { return ctx_; }
  plat::FormSlot<SuvraTVDuze>& mainWindow() { return mainWindow_; }
  plat::FormSlot<settings::Ayarlar>& ayarlar() { return ayarlar_; }
  plat::FormSlot<about::Hakkinda>& hakkinda() { return hakkinda_; }
  plat::FormSlot<notifier::Haberci>& haberci() { return haberci_; }

 private:
  core::Module1 m_;
  core::Context ctx_;
  plat::FormSlot<settings::Ayarlar> ayarlar_;
  plat::FormSlot<about::Hakkinda> hakkinda_;
  plat::FormSlot<notifier::Haberci> haberci_;
  plat::FormSlot<SuvraTVDuze> mainWindow_;
};

}  // namespace app
