#include "app/program.h"

namespace app {

Program::Program(plat::Application& app, core::ServiceAddress service)
    : ctx_{app, m_, std::move(service)},
      mainWindow_(app, [this] { return std::make_unique<SuvraTVDuze>(ctx_); }) {}

void Program::start() {
  ctx_.app.dispatch([this] { mainWindow_().show(); });
}

}  // namespace app
