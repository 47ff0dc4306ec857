#include <QDesktopServices>
#include <QUrl>

#include "platform/web_address.h"
#include "qt_convert.h"
#include "qt_services.h"

namespace plat::qt {

void QtSystemBrowser::open(const std::string& url) {
  if (!isWebAddress(url)) {
    qWarning("Not opening %s: only web addresses are opened", url.c_str());
    return;
  }
  // Qt hands the address to the desktop's opener (xdg-open on X11), which starts the
  // user's default browser.
  if (!QDesktopServices::openUrl(QUrl(qs(url)))) qWarning("Could not hand %s to the browser", url.c_str());
}

}  // namespace plat::qt
