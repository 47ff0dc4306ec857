#include "web_page.h"

#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>

#include "address_kinds.h"
#include "web_permissions.h"

namespace plat::qt::web {

WebPage::WebPage(QWebEngineProfile* profile, SystemBrowser& browser, const std::optional<ServiceSite>& site,
                 QObject* parent)
    : QWebEnginePage(profile, parent), handOff_(browser), site_(site) {
  refusePermissions(*this);
  // The view makes no window of its own (createWindow gives none): the request comes
  // here, and is left unhandled, so that the engine drops the new page.
  connect(this, &QWebEnginePage::newWindowRequested, this,
          [this](QWebEngineNewWindowRequest& request) { openNewWindow(request); });
  // The engine gives a page's refreshes and its scripts' navigations while loading the
  // same type as a server's redirect (QtWebEngine 6.4, NavigationTypeRedirect); what
  // tells them apart is whether a document came in between. A new document changes the
  // address or the title (reset to the address at first), and its load ends.
  const auto documentCame = [this] { awaitingDocument_ = false; };
  connect(this, &QWebEnginePage::urlChanged, this, documentCame);
  connect(this, &QWebEnginePage::titleChanged, this, documentCame);
  connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus) awaitingDocument_ = false;
  });
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  if (!isMainFrame) return isWebAddress(url) || isInternalAddress(url);
  switch (type) {
    case NavigationTypeTyped:  // the program's own loads
      awaitingDocument_ = true;
      return true;
    case NavigationTypeReload:
    case NavigationTypeBackForward:  // what the view has shown already
      awaitingDocument_ = true;
      return isWebAddress(url) || isInternalAddress(url);
    case NavigationTypeRedirect:
      if (awaitingDocument_) return true;
      break;
    default: break;
  }
  if (isInternalAddress(url)) return true;
  if (!staysInView(url)) {
    handOff_.open(url);
    return false;
  }
  awaitingDocument_ = true;
  return true;
}

bool WebPage::staysInView(const QUrl& url) const {
  if (!isWebAddress(url)) return false;
  return !site_ || site_->contains(url.toString(QUrl::FullyEncoded).toStdString());
}

void WebPage::openNewWindow(QWebEngineNewWindowRequest& request) {
  if (!request.isUserInitiated()) return;
  handOff_.open(request.requestedUrl());
}

}  // namespace plat::qt::web
