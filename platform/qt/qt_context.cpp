/*
 * Holds what one platform's views share: the mouse router, the optional web engine and a cache of
 * loaded images. It also runs event dispatch through the attached application.
 */
#include "qt_context.h"

#include <stdexcept>

#include "mouse_router.h"
#include "platform/application.h"
#include "platform/errors.h"
#include "web/web_view.h"

namespace plat::qt {

Context::Context() : mouse_(std::make_unique<MouseRouter>()) {}

Context::~Context() = default;

void Context::dispatch(const std::function<void()>& handler) {
  if (app_) {
    app_->dispatch(handler);
  } else {
    handler();
  }
}

void Context::makeWebEngine(SystemBrowser& browser) { web_ = std::make_unique<web::Engine>(browser); }

web::Engine& Context::webEngine() {
  // Works only after makeWebEngine; otherwise it throws a logic error.
  if (!web_) throw std::logic_error("The web views have no system browser to open addresses in");
  return *web_;
}

QPixmap Context::pixmap(const std::string& path) {
  const QString key = QString::fromStdString(path);
  auto it = pixmaps_.constFind(key);
  if (it != pixmaps_.constEnd()) return *it;
  QPixmap pixmap(key);
  // Failed loads are not cached, so each later request retries and throws again.
  if (pixmap.isNull()) throw FileNotFound("Cannot load the image " + path);
  pixmaps_.insert(key, pixmap);
  return pixmap;
}

}  // namespace plat::qt
