#include "qt_context.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickWindow>
#include <QWebEngineProfile>
#include <stdexcept>

#include "graphics_card.h"
#include "mouse_router.h"
#include "platform/application.h"
#include "platform/errors.h"
#include "web/engine_switches.h"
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
    // How the web views draw, chosen by what the machine has; must come before the
    // first view. With a graphics card (see graphicsCardUsable) Qt Quick's default,
    // OpenGL, stays: the web engine then composes its pages and, where its build offers
    // it, decodes video on the card. Without one (a virtual display such as Xvfb, a
    // plain virtual machine) OpenGL would run on the processor: there the views draw
    // through Qt Quick's software renderer, and the web engine, seeing it, composes in
    // software as well. Setting up OpenGL composition in software takes about a tenth of
    // a second at a window's first showing, which holds up the first page's request,
    // and tens of megabytes. A scene graph chosen in the environment (QT_QUICK_BACKEND,
    // QSG_RHI_BACKEND) is left to Qt, so either path can be forced.
    const bool chosenInEnvironment =
        qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
    if (!chosenInEnvironment && !graphicsCardUsable()) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    const web::EngineSwitches switches;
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
