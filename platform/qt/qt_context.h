#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>
#include <functional>
#include <memory>
#include <string>

namespace plat {
class Application;
class SystemBrowser;
}  // namespace plat

namespace plat::qt {

class MouseRouter;

namespace web {
class Engine;
}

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

  // What the web views share, with the user's browser where their addresses leave
  // the program. Made once, before the first view.
  void makeWebEngine(SystemBrowser& browser);
  web::Engine& webEngine();

  // An image for display, from the program's resources (":/...") or a file; loaded
  // once and kept. Throws plat::FileNotFound when it cannot be read.
  QPixmap pixmap(const std::string& path);

 private:
  Application* app_ = nullptr;
  std::unique_ptr<MouseRouter> mouse_;
  std::unique_ptr<web::Engine> web_;
  QHash<QString, QPixmap> pixmaps_;
};

}  // namespace plat::qt
