#include "full_screen.h"

#include <QCloseEvent>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineView>
#include <functional>

#include "x11_window.h"

namespace plat::qt::web {

namespace {

// A frameless window over the whole screen; closing it (or Escape) asks to leave.
class FullScreenWindow final : public QWidget {
 public:
  explicit FullScreenWindow(std::function<void()> exit)
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), exit_(std::move(exit)) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setStyleSheet(QStringLiteral("background: black"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { exit_(); });
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    exit_();
  }

 private:
  std::function<void()> exit_;
};

}  // namespace

FullScreen::FullScreen(QWebEngineView& view) : QObject(&view), view_(view) {
  QWebEnginePage* page = view.page();
  connect(page, &QWebEnginePage::fullScreenRequested, this,
          [this](QWebEngineFullScreenRequest request) { requested(std::move(request)); });
  // A page that is gone cannot ask to leave.
  connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] { leave(); });
}

FullScreen::~FullScreen() {
  if (window_) window_->deleteLater();
}

void FullScreen::requested(QWebEngineFullScreenRequest request) {
  request.accept();
  if (request.toggleOn()) {
    enter();
  } else {
    leave();
  }
}

void FullScreen::enter() {
  if (window_) return;
  parent_ = view_.parentWidget();
  geometry_ = view_.geometry();
  hidden_ = view_.isHidden();
  above_ = nullptr;
  if (parent_) {
    const QObjectList& siblings = parent_->children();
    for (qsizetype i = siblings.indexOf(&view_) + 1; i < siblings.size(); ++i) {
      auto* sibling = qobject_cast<QWidget*>(siblings[i]);
      if (sibling && !sibling->isWindow()) {
        above_ = sibling;
        break;
      }
    }
  }
  QScreen* screen = view_.window()->screen();

  auto* window = new FullScreenWindow([this] {
    // The page is told, and the view comes back at once, whether or not it answers.
    view_.page()->triggerAction(QWebEnginePage::ExitFullScreen);
    leave();
  });
  window_ = window;
  window->setWindowTitle(view_.title());
  window->layout()->addWidget(&view_);
  view_.show();
  if (parent_) {
    // The form's window goes away while the view is out of it: the view goes with it.
    connect(parent_, &QObject::destroyed, window, &QObject::deleteLater);
  }
  if (screen) window->setGeometry(screen->geometry());
  window->winId();
  x11::addSkipTaskbar(window);
  x11::leadOwnGroup(window);
  // The form's window leaves the band above other windows while the view is out of it.
  form_ = parent_ ? parent_->window() : nullptr;
  formAbove_ = form_ && x11::keptAbove(form_);
  if (formAbove_) x11::keepAbove(form_, false);
  window->showFullScreen();
  window->raise();
  window->activateWindow();
  view_.setFocus();
}

void FullScreen::leave() {
  if (!window_) return;
  QWidget* window = window_;
  window_ = nullptr;
  if (parent_) {
    view_.setParent(parent_);
    view_.setGeometry(geometry_);
    if (above_ && above_->parentWidget() == parent_) {
      view_.stackUnder(above_);
    } else {
      view_.raise();
    }
    view_.setVisible(!hidden_);
  }
  if (form_ && formAbove_) x11::keepAbove(form_, true);
  window->hide();
  // Later: this may run inside one of the window's own event handlers.
  window->deleteLater();
  // The keyboard comes back with the page: window managers leave the focus on a window
  // of their own when the full-screen window goes, so the form's window is activated.
  QWidget* form = view_.window();
  if (form != window && form->isVisible() && view_.isVisible()) {
    view_.setFocus(Qt::OtherFocusReason);
    x11::activate(form);
  }
}

}  // namespace plat::qt::web
