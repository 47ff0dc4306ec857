#pragma once

#include <memory>
#include <string>

#include "platform/services.h"

namespace plat {
class Application;
}

namespace plat::qt {

// The platform on a Qt desktop: real windows for the forms and the services behind
// them. Construct it once the QApplication exists; it must outlive every form.
class QtPlatform {
 public:
  QtPlatform();
  ~QtPlatform();
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  Services services();
  // The application whose dispatch every event from the tray, the timers and the
  // network goes through. Until it is set they call their handlers directly.
  void setApplication(Application& app);
  // The service whose site the web views keep to, by its origin ("http://host[:port]"):
  // a page's own navigations to other hosts go to the user's browser instead.
  void keepViewsOnSite(const std::string& serviceOrigin);
  // The title of a message box shown without one of its own.
  void setApplicationTitle(const std::string& titleUtf8);
  // The code the program ended with, once Process::end has run.
  int exitCode() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat::qt
