#pragma once

#include <QWebEnginePage>

namespace plat {
class SystemBrowser;
}

namespace plat::qt::web {

// A page that stays inside its view: it navigates itself only to web addresses (and to
// what the engine makes itself), and a new window it asks for from a click opens in the
// user's browser, for a web address only. No window of the program is ever made for it.
class WebPage final : public QWebEnginePage {
 public:
  WebPage(QWebEngineProfile* profile, SystemBrowser& browser, QObject* parent);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

 private:
  void openNewWindow(QWebEngineNewWindowRequest& request);

  SystemBrowser& browser_;
};

// Hands a web address to the user's browser; anything else is refused.
void openInBrowser(SystemBrowser& browser, const QUrl& url);

}  // namespace plat::qt::web
