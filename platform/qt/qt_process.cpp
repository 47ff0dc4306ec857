#include <QApplication>
#include <QWidget>

#include "qt_services.h"

namespace plat::qt {

void QtProcess::end(int exitCode) {
  if (!ended_) {
    ended_ = true;
    exitCode_ = exitCode;
  }
  // The windows go at once; the process ends when the event loop has returned.
  for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
  QCoreApplication::exit(exitCode_);
}

}  // namespace plat::qt
