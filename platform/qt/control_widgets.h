#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <functional>

namespace plat {
class Control;
}

namespace plat::qt {

// The client area of a form: background colour and picture, and the window events the
// form's view turns into the form's own.
class FormWindow final : public QWidget {
 public:
  FormWindow();
  void setBackground(const QColor& color, const QPixmap& picture);

  std::function<void()> onCloseRequest;  // close box, Alt+F4
  std::function<void()> onActivated;
  std::function<void()> onMoved;    // reported by the window system
  std::function<void()> onExposed;  // the window system shows the window (again)

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QColor color_;
  QPixmap picture_;
};

// The keyboard side of an image or a label that acts as a push button: Enter or Space
// runs onPress, and while the widget has the keyboard focus a thin white line marks
// it (the title bar's skin has no focused look of its own): a ring inside an image,
// under a label's text. Whether the
// widget takes the focus at all is its focus policy, set by its form's view.
class Pressable {
 public:
  std::function<void()> onPress;

 protected:
  // True when the key was a press and onPress ran.
  bool pressKey(const QKeyEvent* event);
  enum class FocusMark { Outline, Underline };
  static void paintFocusMark(QWidget& widget, FocusMark mark);
};

// A picture box or an image control: its image unscaled at the top-left corner and
// clipped to the control, or scaled to the control. Without an image it draws
// nothing and still takes the mouse.
class PictureWidget final : public QWidget, public Pressable {
 public:
  explicit PictureWidget(QWidget* parent);
  void setPixmap(const QPixmap& pixmap, bool stretch);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPixmap pixmap_;
  bool stretch_ = false;
};

// A label control: plain text at its top-left corner, on one line.
class LabelWidget final : public QLabel, public Pressable {
 public:
  explicit LabelWidget(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// The lines of a list box, read from the control itself: a list of 10^5 lines costs
// no copy. Follows the control through sync() after every change of its lines.
class ListModel final : public QAbstractListModel {
 public:
  explicit ListModel(const Control& control, QObject* parent);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  void sync();
  // The control is going away; the model shows nothing from now on.
  void detach();

 private:
  const Control* control_;
  int rows_ = 0;
};

}  // namespace plat::qt
