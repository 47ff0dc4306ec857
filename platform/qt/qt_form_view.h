#pragma once

#include <QPoint>
#include <QPointer>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/form_view.h"

class QCheckBox;
class QListView;
class QObject;
class QWidget;

namespace plat::qt {

namespace web {
class View;
}

class Context;
class FormWindow;
class ListModel;
class PictureWidget;
class Pressable;

// One form as a real top-level window, its controls as child widgets. Built from the
// form's layout and the controls' current state, then kept in step with every change.
class QtFormView final : public FormView {
 public:
  // Throws plat::FileNotFound when an image that must be shown cannot be loaded.
  QtFormView(Context& ctx, Form& form);
  ~QtFormView() override;

  void formChanged(FormProp prop) override;
  void controlChanged(Control& control, ControlProp prop) override;
  void navigate(Control& browser, const std::string& url) override;
  void setRegion(const Region& region) override;
  void setTopmost(bool topmost) override;
  void hideFromTaskList() override;
  void minimizeToTaskList() override;
  bool startSystemMove() override;

  // The form's window and a control's widget (null for timers and fetches).
  QWidget* window() const;
  QWidget* widgetOf(const Control& control) const;

 private:
  struct Entry {
    QWidget* widget = nullptr;
    PictureWidget* picture = nullptr;
    Pressable* pressable = nullptr;  // an image or a label that acts as a push button
    bool imageLoaded = false;
    ListModel* list = nullptr;
    QListView* listView = nullptr;
    QCheckBox* check = nullptr;
    web::View* browser = nullptr;
    bool navigated = false;
  };

  void build();
  void teardown();
  void createControl(Control& control);
  void stackControls();
  // Which buttons are seen, for the keyboard and screen readers; the focus on a button
  // that is no longer seen moves to the one seen at its place.
  void showButtons(QWidget* focused);
  void focusFirstPage();
  void loadImage(Control& control, Entry& entry);
  void applyGeometry();
  void placeWindow();
  void rememberRequest(QPoint at);
  void applyVisibility();
  void applyCaption();
  void applyControlText(Control& control, Entry& entry);
  void applyForeColor(Control& control, Entry& entry);
  void applyValue(Control& control, Entry& entry);
  void applySelection(Control& control, Entry& entry);
  // A dialog framed by the window manager, whose position is its frame's.
  bool framedByWindowManager() const;
  void windowMoved();
  void learnMapOffset(QPoint asked);
  void followWindow();

  Context& ctx_;
  Form& form_;
  QPointer<FormWindow> window_;
  std::unordered_map<const Control*, Entry> entries_;
  // Context of every signal connection: they end with the view, not with its widgets.
  std::unique_ptr<QObject> connections_;
  bool syncing_ = false;  // mirroring the model: widgets' own signals are not events
  // Positions lately asked of the window system: its late reports of them are echoes,
  // not moves by the user.
  std::deque<QPoint> requested_;
  // Where the window manager puts the window when it maps it, against where it was
  // asked: i3 4.22 ignores the window's static gravity and places the window as if by
  // a frame it then does not draw (2 px right, 18 px down). Asking for the form's place
  // less this offset maps the window at its place, tray round trip after round trip.
  QPoint mapOffset_;
  std::optional<QPoint> mapping_;  // asked for the mapping under way, until it is exposed
};

class QtFormViews final : public FormViews {
 public:
  explicit QtFormViews(Context& ctx) : ctx_(ctx) {}
  std::unique_ptr<FormView> create(Form& form) override;

 private:
  Context& ctx_;
};

}  // namespace plat::qt
