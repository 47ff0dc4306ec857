#include "qt_context.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickWindow>
#include <QWebEngineProfile>
#include <stdexcept>

#include "mouse_router.h"
#include "platform/application.h"
#include "platform/errors.h"
#include "web/web_profile.h"

namespace plat::qt {

Context::Context() : mouse_(std::make_unique<MouseRouter>()) {}

Context::~Context() {
  // Views hand their windows to deleteLater; let those go before the profile, which
  // must outlive every page made with it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (*browsers_ == 0) delete profile_;
  // Otherwise a page still uses the profile: leaving it is the lesser harm.
}

void Context::dispatch(const std::function<void()>& handler) {
  if (app_) {
    app_->dispatch(handler);
  } else {
    handler();
  }
}

QWebEngineProfile* Context::webProfile() {
  if (!profile_) {
    // The web views draw through Qt Quick's software renderer, not OpenGL: the views
    // are small, while setting up OpenGL composition for a window that holds one takes
    // about a tenth of a second at its first showing (in software, without a graphics
    // card), which holds up the first page's request, and tens of megabytes. Must come
    // before the first view.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    profile_ = new QWebEngineProfile(QStringLiteral("suvratv"));
    web::applyProfilePolicy(*profile_);
  }
  return profile_;
}

SystemBrowser& Context::systemBrowser() {
  if (!browser_) throw std::logic_error("The web views have no system browser to open addresses in");
  return *browser_;
}

void Context::trackBrowser(QObject* view) {
  ++*browsers_;
  QObject::connect(view, &QObject::destroyed, [count = browsers_] { --*count; });
}

QPixmap Context::pixmap(const std::string& path) {
  const QString key = QString::fromStdString(path);
  auto it = pixmaps_.constFind(key);
  if (it != pixmaps_.constEnd()) return *it;
  QPixmap pixmap(key);
  if (pixmap.isNull()) throw FileNotFound("Cannot load the image " + path);
  pixmaps_.insert(key, pixmap);
  return pixmap;
}

}  // namespace plat::qt
