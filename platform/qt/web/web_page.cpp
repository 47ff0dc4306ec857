#include "web_page.h"

#include <QWebEngineNewWindowRequest>

#include "platform/services.h"
#include "web_address.h"
#include "web_permissions.h"

namespace plat::qt::web {

WebPage::WebPage(QWebEngineProfile* profile, SystemBrowser& browser, QObject* parent)
    : QWebEnginePage(profile, parent), browser_(browser) {
  refusePermissions(*this);
  // The view makes no window of its own (createWindow gives none): the request comes
  // here, and is left unhandled, so that the engine drops the new page.
  connect(this, &QWebEnginePage::newWindowRequested, this,
          [this](QWebEngineNewWindowRequest& request) { openNewWindow(request); });
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool) {
  // The program's own loads go where the program says.
  if (type == NavigationTypeTyped) return true;
  return isWebAddress(url) || isInternalAddress(url);
}

void WebPage::openNewWindow(QWebEngineNewWindowRequest& request) {
  if (!request.isUserInitiated()) return;
  openInBrowser(browser_, request.requestedUrl());
}

void openInBrowser(SystemBrowser& browser, const QUrl& url) {
  if (isWebAddress(url)) browser.open(url.toString(QUrl::FullyEncoded).toStdString());
}

}  // namespace plat::qt::web
