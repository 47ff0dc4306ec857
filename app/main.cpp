// The client on a real display.
#include <unistd.h>
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "qt_platform.h"
#include "single_instance.h"
#include "x11_window.h"

int main(int argc, char** argv) {
  const auto line = app::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!line) {
    std::fprintf(stderr, "suvratv: bilinmeyen seçenek.\n%s", app::kUsage);
    return 2;
  }
  // Qt gets no option of the command line, only a program name.
  int qtArgc = 1;
  char name[] = "suvratv";
  char* qtArgv[] = {name, nullptr};
  if (const auto display = plat::qt::x11::unreachableDisplay()) {
    // Without a display Qt would abort with a report meant for developers.
    if (display->empty()) {
      std::fputs("suvratv: ekran yok (DISPLAY tanımlı değil); SuvraTV Zezi bir masaüstü oturumunda çalışır.\n", stderr);
    } else {
      std::fprintf(stderr, "suvratv: X ekranına (%s) bağlanılamadı; SuvraTV Zezi bir masaüstü oturumunda çalışır.\n",
                   display->c_str());
    }
    return 2;
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication qapp(qtArgc, qtArgv);
  QApplication::setQuitOnLastWindowClosed(false);
  // Before any window, file or request: a client running in this directory already
  // takes over instead.
  plat::qt::SingleInstance instance;
  if (!instance.claim()) return 0;

  const core::ServiceAddress service{SUVRATV_ORIGIN};
  plat::qt::QtPlatform platform;
  platform.keepViewsOnSite(service.origin);
  platform.setApplicationTitle("SuvraTV Zezi");
  plat::Application application(platform.services());
  platform.setApplication(application);
  app::Program program(application, service);
  instance.onHandOver = [&program] { program.bringBack(); };
  program.start(line->mode);

  const int code = application.ended() ? platform.exitCode() : QApplication::exec();
  // Ending is immediate: no window's unload runs and nothing is torn down.
  std::fflush(nullptr);
  ::_exit(code);
}
