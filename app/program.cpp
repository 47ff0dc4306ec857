/*
 * Program holds the shared module, a context built on it, and one slot per window whose factory
 * builds that window with this context. start and bringBack hand their work to the application's
 * dispatch.
 */
#include "app/program.h"

namespace app {

// Members are built in declaration order: m_ before ctx_, which refers to it, and every other slot
// before mainWindow_, whose factory uses them.
Program::Program(plat::Application& app, core::ServiceAddress service)
    : ctx_{app, m_, std::move(service)},
      ayarlar_(app, [this] { return std::make_unique<settings::Ayarlar>(ctx_); }),
      hakkinda_(app, [this] { return std::make_unique<about::Hakkinda>(ctx_); }),
      haberci_(app, [this] { return std::make_unique<notifier::Haberci>(ctx_); }),
      mainWindow_(app, [this] {
        return std::make_unique<SuvraTVDuze>(ctx_, mainwindow::DialogSlots{ayarlar_, hakkinda_}, haberci_);
      }) {}

void Program::start(StartMode mode) {
  ctx_.app.dispatch([this, mode] {
    SuvraTVDuze& window = mainWindow_();
    // Start-up may have ended the program already, with a message of its own.
    if (ctx_.app.ended()) return;
    if (mode == StartMode::InTray) {
      window.startInTray();
    } else {
      window.show();
    }
  });
}

void Program::bringBack() {
  ctx_.app.dispatch([this] {
    // Before the main window is loaded there is nothing to bring back, so the hand-over is
    // dropped.
    if (SuvraTVDuze* window = mainWindow_.loaded()) window->bringBack();
  });
}

}  // namespace app
