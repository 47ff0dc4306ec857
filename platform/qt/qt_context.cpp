#include "qt_context.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWebEngineProfile>

#include "mouse_router.h"
#include "platform/application.h"
#include "platform/errors.h"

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
  if (!profile_) profile_ = new QWebEngineProfile(QStringLiteral("suvratv"));
  return profile_;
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
