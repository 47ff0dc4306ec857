#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

class QMouseEvent;

namespace plat {
class Control;
}

namespace plat::qt {

// Turns Qt's mouse events into the controls' mouse events. One application-wide filter
// sees every mouse event, finds the control under it and remembers the control that
// took a press: that control keeps the mouse until the last button is up, even when
// it was hidden in its own handler or the button is released outside of it.
class MouseRouter final : public QObject {
 public:
  MouseRouter();
  ~MouseRouter() override;

  // Makes w (and the plain widgets inside it) report to control. With nativeClick the
  // widget raises the control's click itself (buttons, check boxes); otherwise a
  // press and release of the left button on it is a click. A null control makes a
  // widget whose mouse events belong to no control (a browser).
  void bind(QWidget* w, Control* control, bool nativeClick);
  void unbind(QWidget* w);

  // The press under way is finished elsewhere (the window manager moves the window):
  // no mouse-up follows it.
  void forgetPress();
  // Moves window with the mouse until the left button is released, for where the
  // window manager offers no move of its own; moved runs after each step. False when
  // the button is not down.
  bool startManualMove(QWidget* window, std::function<void()> moved);
  // The window is going away: a manual move of it ends.
  void stopMoving(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Binding {
    Control* control;
    bool nativeClick;
  };
  enum class Kind { Down, Up, Move, Click, DblClick };

  // The bound widget that w belongs to, or null.
  QWidget* boundAncestor(QWidget* w) const;
  // Where event is, in target's coordinates. Taken through the window's own coordinates,
  // which hold even while Qt is wrong about where the window lies on the screen.
  static QPointF localPos(QWidget* target, QObject* receiver, const QMouseEvent* event);
  void deliver(QWidget* target, Kind kind, QObject* receiver, const QMouseEvent* event);
  void release(QObject* receiver, const QMouseEvent* event);
  bool manualMove(QEvent* event);

  QHash<QWidget*, Binding> bindings_;
  QPointer<QWidget> pressed_;
  bool pressWasDouble_ = false;  // the release that ends a double click is no click
  QPoint lastPress_;             // global position of the latest press
  QPointer<QWidget> moving_;
  std::function<void()> moved_;
  QPoint moveOffset_;
};

}  // namespace plat::qt
