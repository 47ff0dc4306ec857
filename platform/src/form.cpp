/*
 * Holds a window's state built from a FormSpec and mirrors each change to its view. The
 * constructor makes the controls in spec order, places the form, and creates the view last. Each
 * setter stores the new value and then calls changed(), which forwards to the view. After
 * destroyView() view_ is empty, so every view call becomes a no-op while the stored state keeps
 * changing.
 */
#include "platform/form.h"

#include <stdexcept>

#include "platform/application.h"

namespace plat {

Form::Form(Application& app, const FormSpec& spec)
    : app_(app),
      spec_(spec),
      caption_(spec.caption),
      left_(spec.left),
      top_(spec.top),
      width_(spec.width),
      height_(spec.height) {
  for (const ControlSpec& c : spec_.controls) {
    // A container is looked up among the controls made so far, so it must come earlier in the
    // spec; otherwise control() throws out_of_range.
    Control* container = c.container.empty() ? nullptr : &control(c.container);
    controls_.push_back(std::make_unique<Control>(*this, c, container));
  }
  if (spec_.start == StartPosition::CenterScreen) {
    Screen& screen = app_.services().screen;
    // Example: a 15360-twip screen and a 6000-twip width give left = (15360 - 6000) / 2 = 4680.
    left_ = (screen.widthTwips() - width_) / 2;
    top_ = (screen.heightTwips() - height_) / 2;
  }
  // Made last, so the view is created from the finished controls and final position.
  view_ = app_.services().views.create(*this);
}

Form::~Form() = default;

Control& Form::control(std::string_view name) const {
  for (const auto& c : controls_)
    if (c->name() == name) return *c;
  throw std::out_of_range("form " + spec_.name + " has no control " + std::string(name));
}

void Form::changed(FormProp prop) {
  if (view_) view_->formChanged(prop);
}

void Form::notifyControlChanged(Control& control, ControlProp prop) {
  if (view_) view_->controlChanged(control, prop);
}

void Form::notifyNavigate(Control& browser, const std::string& url) {
  if (view_) view_->navigate(browser, url);
}

void Form::setCaption(const std::string& utf8) {
  caption_ = utf8;
  changed(FormProp::Caption);
}

void Form::setLeft(float v) {
  left_ = v;
  changed(FormProp::Geometry);
}
void Form::setTop(float v) {
  top_ = v;
  changed(FormProp::Geometry);
}
void Form::setWidth(float v) {
  width_ = v;
  changed(FormProp::Geometry);
}
void Form::setHeight(float v) {
  height_ = v;
  changed(FormProp::Geometry);
}
void Form::move(float left, float top) {
  left_ = left;
  top_ = top;
  changed(FormProp::Geometry);
}

void Form::show() {
  visible_ = true;
  changed(FormProp::Visible);
}

void Form::hide() {
  visible_ = false;
  changed(FormProp::Visible);
}

void Form::setRegion(const Region& region) {
  if (view_) view_->setRegion(region);
}
void Form::setTopmost(bool topmost) {
  if (view_) view_->setTopmost(topmost);
}
void Form::hideFromTaskList() {
  if (view_) view_->hideFromTaskList();
}
void Form::minimizeToTaskList() {
  if (view_) view_->minimizeToTaskList();
}
// Without a view this reports false and calls nothing.
bool Form::startSystemMove() { return view_ && view_->startSystemMove(); }

void Form::unload() {
  if (unloader_) unloader_();
}

void Form::destroyView() {
  // Stop the timers first: a destroyed form never ticks again.
  for (auto& c : controls_)
    if (c->kind() == ControlKind::Timer) c->setEnabled(false);
  view_.reset();
}

}  // namespace plat
