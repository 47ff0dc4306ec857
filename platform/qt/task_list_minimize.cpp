#include "task_list_minimize.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "x11_window.h"

namespace plat::qt::taskList {

namespace {

const QString kWatchName = QStringLiteral("taskListReturnWatch");

// Watches a minimized window until it is back, then takes its taskbar entry away.
class ReturnWatch final : public QObject {
 public:
  explicit ReturnWatch(QWidget* window) : QObject(window), window_(window) {
    setObjectName(kWatchName);
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::WindowStateChange && !window_->isMinimized()) {
      window_->removeEventFilter(this);
      x11::addSkipTaskbar(window_);
      setObjectName(QString());  // a minimize before the deletion gets a watch of its own
      deleteLater();
    }
    return false;
  }

 private:
  QPointer<QWidget> window_;
};

bool watched(QWidget* window) { return window->findChild<QObject*>(kWatchName, Qt::FindDirectChildrenOnly) != nullptr; }

}  // namespace

void minimize(QWidget* window) {
  if (!window->isVisible() || window->isMinimized()) return;
  if (!x11::mayMinimize(window)) {
    // Off the screen all the same; the program's next start brings it back.
    window->hide();
    return;
  }
  x11::removeSkipTaskbar(window);
  if (!watched(window)) new ReturnWatch(window);
  window->setWindowState(window->windowState() | Qt::WindowMinimized);
}

void restore(QWidget* window) {
  if (!window->isMinimized() || !watched(window)) return;
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
}

}  // namespace plat::qt::taskList
