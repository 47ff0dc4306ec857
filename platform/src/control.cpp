/*
 * Keeps a control's state for its form. Each setter stores its value, then reports the changed
 * property through notifyControlChanged, and navigate reports the address through notifyNavigate.
 * An enabled Timer with a positive interval holds a timer from the application's service, and its
 * ticks reach onTimer through dispatch.
 */
#include "platform/control.h"

#include "platform/application.h"
#include "platform/form.h"

namespace plat {

namespace {
// The shared counter is raised before it is returned, so successive controls get 0x104, 0x108 and
// so on.
std::uint32_t nextHandle() {
  static std::uint32_t handle = 0x100;
  return handle += 4;
}
}  // namespace

// Only a Timer whose spec enables it starts with enabled_ set, so restartTimer does nothing for
// any other kind.
Control::Control(Form& form, const ControlSpec& spec, Control* container)
    : form_(form),
      spec_(spec),
      container_(container),
      left_(spec.left),
      top_(spec.top),
      width_(spec.width),
      height_(spec.height),
      visible_(spec.visible),
      caption_(spec.caption),
      toolTip_(spec.toolTip),
      foreColor_(spec.foreColor.value_or(0x00000000)),
      interval_(spec.interval),
      enabled_(spec.kind == ControlKind::Timer && spec.enabled),
      handle_(nextHandle()) {
  restartTimer();
}

Control::~Control() = default;

void Control::changed(ControlProp prop) { form_.notifyControlChanged(*this, prop); }

void Control::setLeft(float v) {
  left_ = v;
  changed(ControlProp::Geometry);
}
void Control::setTop(float v) {
  top_ = v;
  changed(ControlProp::Geometry);
}
void Control::setWidth(float v) {
  width_ = v;
  changed(ControlProp::Geometry);
}
void Control::setHeight(float v) {
  height_ = v;
  changed(ControlProp::Geometry);
}

void Control::setVisible(bool v) {
  visible_ = v;
  changed(ControlProp::Visible);
}

void Control::setCaption(const std::string& utf8) {
  caption_ = utf8;
  changed(ControlProp::Caption);
}

void Control::setToolTip(const std::string& utf8) {
  toolTip_ = utf8;
  changed(ControlProp::ToolTip);
}

void Control::setForeColor(std::uint32_t bgr) {
  foreColor_ = bgr;
  changed(ControlProp::ForeColor);
}

void Control::setValue(int v) {
  value_ = v;
  changed(ControlProp::Value);
}

void Control::addItem(const std::string& utf8) {
  items_.push_back(utf8);
  changed(ControlProp::Items);
}

void Control::addItems(std::vector<std::string> utf8Lines) {
  items_.insert(items_.end(), std::make_move_iterator(utf8Lines.begin()), std::make_move_iterator(utf8Lines.end()));
  changed(ControlProp::Items);
}

void Control::clear() {
  items_.clear();
  // The selection is dropped together with the items, so selectedText never reads an item that is
  // gone.
  listIndex_ = -1;
  changed(ControlProp::Items);
}

void Control::setListIndex(int index) {
  // An index outside the items selects nothing: with three items, 3 gives -1.
  listIndex_ = (index >= 0 && index < static_cast<int>(items_.size())) ? index : -1;
  changed(ControlProp::Selection);
}

std::string Control::selectedText() const { return listIndex_ >= 0 ? items_[listIndex_] : std::string(); }

void Control::setInterval(int ms) {
  interval_ = ms;
  // The running timer is dropped first, because restartTimer leaves an existing one alone.
  timer_.reset();
  restartTimer();
}

void Control::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (!on) timer_.reset();
  restartTimer();
  changed(ControlProp::Enabled);
}

void Control::restartTimer() {
  if (kind() != ControlKind::Timer || !enabled_ || interval_ <= 0 || timer_) return;
  Application& app = form_.app();
  // Ticks run through dispatch, so an exception in onTimer is fatal, and no tick runs after the
  // application has ended.
  timer_ = app.services().timers.start(interval_, [this, &app] {
    app.dispatch([this] {
      if (onTimer) onTimer();
    });
  });
}

void Control::navigate(const std::string& url) {
  url_ = url;
  form_.notifyNavigate(*this, url);
}

}  // namespace plat
