#pragma once

#include <QWebEnginePage>
#include <optional>

#include "browser_hand_off.h"
#include "platform/service_site.h"

namespace plat {
class SystemBrowser;
}

namespace plat::qt::web {

// A page that stays inside its view and on the service's site. The program's own loads
// go where the program says, with the redirects their answers ask for. A navigation the
// page makes by itself (a link, a form, a script, a refresh) in the main frame stays in
// the view for a web address on `site` only (on any web address while there is none); one to
// another host goes to the user's browser instead, as does a new window asked for from a
// click. Anything else that is not what the engine makes itself goes nowhere. Frames
// inside the page load from any web address. No window of the program is ever made.
class WebPage final : public QWebEnginePage {
 public:
  WebPage(QWebEngineProfile* profile, SystemBrowser& browser, const std::optional<ServiceSite>& site, QObject* parent);

  BrowserHandOff& handOff() { return handOff_; }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

 private:
  bool staysInView(const QUrl& url) const;
  void openNewWindow(QWebEngineNewWindowRequest& request);

  BrowserHandOff handOff_;
  const std::optional<ServiceSite>& site_;
  // A main-frame navigation was let through and its document has not come yet: a
  // redirect now is the answer of the server it went to. Once the document is there, a
  // "redirect" is the page's own (a refresh, a script while loading).
  bool awaitingDocument_ = false;
};

}  // namespace plat::qt::web
