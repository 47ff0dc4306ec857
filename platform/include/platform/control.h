#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/layout.h"

namespace plat {

class Form;
class TimerToken;

// Which property of a control changed, so that a backend can mirror it.
enum class ControlProp { Geometry, Visible, Caption, ToolTip, ForeColor, Items, Selection, Value, Enabled };

// A control of a form: the retained state of one entry of the form's layout. Setters
// tell the form's view what changed; event handlers are plain callbacks that the form's
// behaviour code assigns.
class Control {
 public:
  Control(Form& form, const ControlSpec& spec, Control* container);
  ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  Form& form() const { return form_; }
  const std::string& name() const { return spec_.name; }
  ControlKind kind() const { return spec_.kind; }
  const ControlSpec& spec() const { return spec_; }
  Control* container() const { return container_; }

  float left() const { return left_; }
  float top() const { return top_; }
  float width() const { return width_; }
  float height() const { return height_; }
  void setLeft(float v);
  void setTop(float v);
  void setWidth(float v);
  void setHeight(float v);

  bool visible() const { return visible_; }
  void setVisible(bool v);

  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& utf8);
  const std::string& toolTip() const { return toolTip_; }
  void setToolTip(const std::string& utf8);
  std::uint32_t foreColor() const { return foreColor_; }
  void setForeColor(std::uint32_t bgr);

  // Check box: 0 unchecked, 1 checked.
  int value() const { return value_; }
  void setValue(int v);

  // List box. listIndex is -1 when no line is selected.
  const std::vector<std::string>& items() const { return items_; }
  void addItem(const std::string& utf8);
  // Appends many lines at once; the view hears of them once.
  void addItems(std::vector<std::string> utf8Lines);
  void clear();
  int listIndex() const { return listIndex_; }
  void setListIndex(int index);
  std::string selectedText() const;

  // Timer: while enabled, onTimer runs every interval milliseconds. Enabling a timer
  // that already runs keeps its phase; changing the interval of a running timer restarts it.
  int interval() const { return interval_; }
  void setInterval(int ms);
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);

  // Browser: every navigation starts a page load, even to the current address.
  void navigate(const std::string& url);
  const std::string& locationUrl() const { return url_; }

  // A small number that identifies the control to the platform (a window handle).
  std::uint32_t handle() const { return handle_; }

  std::function<void(const MouseEvent&)> onMouseDown, onMouseUp, onMouseMove;
  std::function<void()> onClick, onDblClick, onTimer;

 private:
  void changed(ControlProp prop);
  void restartTimer();

  Form& form_;
  ControlSpec spec_;
  Control* container_;
  float left_, top_, width_, height_;
  bool visible_;
  std::string caption_, toolTip_;
  std::uint32_t foreColor_;
  int value_ = 0;
  std::vector<std::string> items_;
  int listIndex_ = -1;
  int interval_;
  bool enabled_;
  std::unique_ptr<TimerToken> timer_;
  std::string url_;
  std::uint32_t handle_;
};

}  // namespace plat
