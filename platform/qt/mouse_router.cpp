#include "mouse_router.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

#include "platform/application.h"
#include "platform/control.h"
#include "platform/form.h"
#include "platform/units.h"

namespace plat::qt {

namespace {

int buttonBits(Qt::MouseButtons buttons) {
  int bits = 0;
  if (buttons & Qt::LeftButton) bits |= kLeftButton;
  if (buttons & Qt::RightButton) bits |= kRightButton;
  if (buttons & Qt::MiddleButton) bits |= kMiddleButton;
  return bits;
}

int shiftBits(Qt::KeyboardModifiers modifiers) {
  int bits = 0;
  if (modifiers & Qt::ShiftModifier) bits |= 1;
  if (modifiers & Qt::ControlModifier) bits |= 2;
  if (modifiers & Qt::AltModifier) bits |= 4;
  return bits;
}

}  // namespace

MouseRouter::MouseRouter() { qApp->installEventFilter(this); }

MouseRouter::~MouseRouter() {
  if (moving_) moving_->releaseMouse();
  if (qApp) qApp->removeEventFilter(this);
}

void MouseRouter::bind(QWidget* w, Control* control, bool nativeClick) {
  bindings_.insert(w, {control, nativeClick});
  // A control's mouse events end at the control: they never bubble up to the control
  // or form beneath, which has events of its own.
  w->setAttribute(Qt::WA_NoMousePropagation);
  w->setMouseTracking(true);
}

void MouseRouter::unbind(QWidget* w) {
  bindings_.remove(w);
  if (pressed_ == w) pressed_ = nullptr;
}

void MouseRouter::forgetPress() { pressed_ = nullptr; }

bool MouseRouter::startManualMove(QWidget* window, std::function<void()> moved) {
  if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) return false;
  pressed_ = nullptr;
  moving_ = window;
  moved_ = std::move(moved);
  moveOffset_ = lastPress_ - window->pos();
  window->grabMouse();
  return true;
}

void MouseRouter::stopMoving(QWidget* window) {
  if (!moving_ || moving_ != window) return;
  moving_ = nullptr;
  moved_ = nullptr;
  window->releaseMouse();
}

QWidget* MouseRouter::boundAncestor(QWidget* w) const {
  for (QWidget* p = w; p; p = p->parentWidget()) {
    if (bindings_.contains(p)) return p;
    if (p->isWindow()) break;
  }
  return nullptr;
}

QPointF MouseRouter::localPos(QWidget* target, QObject* receiver, const QMouseEvent* event) {
  QWidget* top = target->window();
  if (receiver->isWindowType()) {
    if (top->windowHandle() == receiver) return target->mapFrom(top, event->position());
  } else if (auto* w = static_cast<QWidget*>(receiver); w->window() == top) {
    return target->mapFrom(top, w->mapTo(top, event->position()));
  }
  return target->mapFromGlobal(event->globalPosition());
}

void MouseRouter::deliver(QWidget* target, Kind kind, QObject* receiver, const QMouseEvent* event) {
  auto it = bindings_.constFind(target);
  if (it == bindings_.constEnd() || !it->control) return;
  Control* control = it->control;

  MouseEvent m;
  const QPointF local = localPos(target, receiver, event);
  m.x = static_cast<float>(local.x()) * kTwipsPerPixel;
  m.y = static_cast<float>(local.y()) * kTwipsPerPixel;
  m.button = buttonBits(kind == Kind::Move ? event->buttons() : Qt::MouseButtons(event->button()));
  m.shift = shiftBits(event->modifiers());

  control->form().app().dispatch([control, kind, m] {
    // Copies: a handler may replace itself while it runs.
    switch (kind) {
      case Kind::Down:
        if (auto h = control->onMouseDown) h(m);
        break;
      case Kind::Up:
        if (auto h = control->onMouseUp) h(m);
        break;
      case Kind::Move:
        if (auto h = control->onMouseMove) h(m);
        break;
      case Kind::Click:
        if (auto h = control->onClick) h();
        break;
      case Kind::DblClick:
        if (auto h = control->onDblClick) h();
        break;
    }
  });
}

bool MouseRouter::manualMove(QEvent* event) {
  auto* me = static_cast<QMouseEvent*>(event);
  if (event->type() == QEvent::MouseMove) {
    moving_->move(me->globalPosition().toPoint() - moveOffset_);
    if (moved_) moved_();
  } else if (event->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
    stopMoving(moving_);
  }
  event->accept();
  return true;
}

bool MouseRouter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick &&
      type != QEvent::MouseMove)
    return false;
  auto* me = static_cast<QMouseEvent*>(event);

  // Every mouse event reaches its top-level QWindow first, and then, maybe, a widget.
  // Qt gives the moves and the release of a press to the widget pressed, and to nobody
  // once that widget is hidden: they are taken here, at the window, instead.
  if (watched->isWindowType()) {
    if (moving_) return manualMove(event);
    if (type == QEvent::MouseMove && pressed_) {
      deliver(pressed_, Kind::Move, watched, me);
    } else if (type == QEvent::MouseButtonRelease && pressed_) {
      release(watched, me);
    }
    return false;
  }
  if (!watched->isWidgetType() || moving_) return false;

  // Presses, double clicks and the moves of a free mouse, at the widget Qt found under
  // the mouse (a double click's second press comes only as a double click).
  QWidget* hit = boundAncestor(static_cast<QWidget*>(watched));
  switch (type) {
    case QEvent::MouseButtonPress: {
      lastPress_ = me->globalPosition().toPoint();
      // While a button is held, the control holding the mouse gets the other buttons too.
      const bool otherButtonsHeld = (me->buttons() & ~me->button()) != Qt::NoButton;
      QWidget* target = (pressed_ && otherButtonsHeld) ? pressed_.data() : hit;
      if (!target) return false;
      pressed_ = target;
      pressWasDouble_ = false;
      deliver(target, Kind::Down, watched, me);
      return false;
    }
    case QEvent::MouseButtonDblClick:
      lastPress_ = me->globalPosition().toPoint();
      if (!hit) return false;
      pressed_ = hit;
      pressWasDouble_ = true;
      if (me->button() == Qt::LeftButton) deliver(hit, Kind::DblClick, watched, me);
      return false;
    case QEvent::MouseMove:
      if (!pressed_ && hit) deliver(hit, Kind::Move, watched, me);
      return false;
    default: return false;
  }
}

void MouseRouter::release(QObject* receiver, const QMouseEvent* event) {
  QWidget* target = pressed_;
  if (event->buttons() == Qt::NoButton) pressed_ = nullptr;
  const bool inside = target->isVisible() && target->rect().contains(localPos(target, receiver, event).toPoint());
  deliver(target, Kind::Up, receiver, event);
  auto it = bindings_.constFind(target);  // the mouse-up may have unloaded the form
  if (event->button() == Qt::LeftButton && inside && !pressWasDouble_ && it != bindings_.constEnd() && !it->nativeClick)
    deliver(target, Kind::Click, receiver, event);
}

}  // namespace plat::qt
