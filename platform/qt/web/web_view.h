#pragma once

// The one way into the program's web views: an Engine that every view shares, and
// makeView, which builds a view with all of its policy, recovery and full screen.

#include <QWebEngineView>
#include <memory>
#include <optional>

#include "platform/service_site.h"

class QUrl;
class QWebEngineProfile;

namespace plat {
class SystemBrowser;
}

namespace plat::qt::web {

class PageRecovery;
class WebPage;

// What all web views of the program share: the browser profile, made on first use
// with the choice of how views draw; the user's browser, where addresses leave the
// views; the service's site, where pages may go by themselves; and the count of views
// that still use the profile, which must outlive them.
class Engine {
 public:
  explicit Engine(SystemBrowser& browser) : browser_(browser) {}
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Until it is set, a page may go to any web address by itself.
  void setServiceSite(ServiceSite site) { site_ = std::move(site); }
  const std::optional<ServiceSite>& serviceSite() const { return site_; }

  SystemBrowser& browser() { return browser_; }
  QWebEngineProfile* profile();
  // Counts a view made with the profile until it is destroyed.
  void track(QObject* view);

 private:
  SystemBrowser& browser_;
  std::optional<ServiceSite> site_;
  QWebEngineProfile* profile_ = nullptr;
  std::shared_ptr<int> views_ = std::make_shared<int>(0);
};

// A browser control's view with the program's browser policy (its page's navigation,
// new windows, permissions, context menu), its recovery and its full screen. Owned by
// its parent widget.
class View final : public QWebEngineView {
 public:
  // Shows the page the program asks for; recovery brings back this one, whatever the
  // page navigates to meanwhile.
  void navigate(const QUrl& url);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  View(Engine& engine, QWidget* parent, bool retryUnreachable);
  friend View* makeView(Engine& engine, QWidget* parent, bool retryUnreachable);

  WebPage* page_;
  PageRecovery* recovery_;
};

// With `retryUnreachable`, a page that cannot be reached is tried again until it loads
// (the TV and the chat); otherwise the view only says so.
View* makeView(Engine& engine, QWidget* parent, bool retryUnreachable);

}  // namespace plat::qt::web
