#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>
#include <functional>
#include <memory>
#include <string>

class QObject;
class QWebEngineProfile;

namespace plat {
class Application;
class SystemBrowser;
}  // namespace plat

namespace plat::qt {

class MouseRouter;

// What the services and views of one QtPlatform share.
class Context {
 public:
  Context();
  ~Context();

  void setApplication(Application& app) { app_ = &app; }
  // Runs an event handler through the application's dispatch, or directly while no
  // application is attached.
  void dispatch(const std::function<void()>& handler);

  MouseRouter& mouse() { return *mouse_; }

  // Where the web views send the addresses that open in the user's browser.
  void setSystemBrowser(SystemBrowser& browser) { browser_ = &browser; }
  SystemBrowser& systemBrowser();

  // The one browser profile of the program, made on first use.
  QWebEngineProfile* webProfile();
  // Counts a browser widget made with the profile until it is destroyed.
  void trackBrowser(QObject* view);

  // An image for display, from the program's resources (":/...") or a file; loaded
  // once and kept. Throws plat::FileNotFound when it cannot be read.
  QPixmap pixmap(const std::string& path);

 private:
  Application* app_ = nullptr;
  SystemBrowser* browser_ = nullptr;
  std::unique_ptr<MouseRouter> mouse_;
  QWebEngineProfile* profile_ = nullptr;
  std::shared_ptr<int> browsers_ = std::make_shared<int>(0);
  QHash<QString, QPixmap> pixmaps_;
};

}  // namespace plat::qt
