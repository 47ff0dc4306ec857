#include <QCoreApplication>
#include <QEvent>
#include <QQuickWindow>
#include <QWebEngineProfile>

#include "engine_switches.h"
#include "graphics_card.h"
#include "web_profile.h"
#include "web_view.h"

namespace plat::qt::web {

Engine::~Engine() {
  // Views hand their windows to deleteLater; let those go before the profile, which
  // must outlive every page made with it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (*views_ == 0) delete profile_;
  // Otherwise a page still uses the profile: leaving it is the lesser harm.
}

QWebEngineProfile* Engine::profile() {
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
    const EngineSwitches switches;
    profile_ = new QWebEngineProfile(QStringLiteral("suvratv"));
    applyProfilePolicy(*profile_);
  }
  return profile_;
}

void Engine::track(QObject* view) {
  ++*views_;
  QObject::connect(view, &QObject::destroyed, [count = views_] { --*count; });
}

}  // namespace plat::qt::web
