/*
 * Owns every Qt service in one Impl and hands them out together as a Services bundle. The other
 * calls pass settings on to the context, the message boxes and the process.
 */
#include "qt_platform.h"

#include "media/qt_media_controls.h"
#include "platform/xdg_autostart.h"
#include "qt_context.h"
#include "qt_form_view.h"
#include "qt_services.h"
#include "web/web_view.h"

namespace plat::qt {

struct QtPlatform::Impl {
  // The context first: everything else uses it, and goes before it.
  Context ctx;
  QtFormViews views{ctx};
  QtTimers timers{ctx};
  QtScreen screen;
  QtHttpFetch http{ctx};
  QtSound sound;
  QtTray tray{ctx};
  QtMessageBoxes boxes;
  QtSystemBrowser browser;
  QtProcess process;
  media::QtMediaControls media;
  XdgAutostart autostart;
};

// The web engine is made only once every member exists, since it is handed the browser member.
QtPlatform::QtPlatform() : impl_(std::make_unique<Impl>()) { impl_->ctx.makeWebEngine(impl_->browser); }

QtPlatform::~QtPlatform() = default;

Services QtPlatform::services() {
  Impl& i = *impl_;
  return {i.views, i.timers, i.screen, i.http, i.sound, i.tray, i.boxes, i.browser, i.process, i.media, i.autostart};
}

void QtPlatform::setApplication(Application& app) { impl_->ctx.setApplication(app); }

void QtPlatform::keepViewsOnSite(const std::string& serviceOrigin) {
  impl_->ctx.webEngine().setServiceSite(ServiceSite(serviceOrigin));
}

void QtPlatform::setApplicationTitle(const std::string& titleUtf8) { impl_->boxes.setApplicationTitle(titleUtf8); }

// Stays 0 until Process::end has stored a code, as exitCode_ starts at 0.
int QtPlatform::exitCode() const { return impl_->process.exitCode(); }

}  // namespace plat::qt
