#include <QDesktopServices>
#include <QUrl>

#include "qt_convert.h"
#include "qt_services.h"

namespace plat::qt {

void QtSystemBrowser::open(const std::string& url) {
  const QUrl address(qs(url));
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || (scheme != "http" && scheme != "https" && scheme != "mailto")) {
    qWarning("Not opening %s: only web and mail addresses are opened", url.c_str());
    return;
  }
  QDesktopServices::openUrl(address);
}

}  // namespace plat::qt
