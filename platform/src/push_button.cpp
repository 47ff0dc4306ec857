#include "platform/push_button.h"

#include <algorithm>

#include "platform/application.h"
#include "platform/control.h"
#include "platform/form.h"

namespace plat {

namespace {

// Whether above lies over below: windowed controls over windowless ones, and within
// each group the control listed earlier.
bool liesAbove(const Control& above, const Control& below, const Form& form) {
  const bool aboveWindowed = isWindowed(above.kind());
  if (aboveWindowed != isWindowed(below.kind())) return aboveWindowed;
  const auto& controls = form.controls();
  const auto index = [&controls](const Control& c) {
    return std::find_if(controls.begin(), controls.end(), [&c](const auto& p) { return p.get() == &c; });
  };
  return index(above) < index(below);
}

bool covers(const Control& top, const Control& c) {
  return top.left() <= c.left() && top.top() <= c.top() && top.left() + top.width() >= c.left() + c.width() &&
         top.top() + top.height() >= c.top() + c.height();
}

bool loaded(const Form& form) {
  const auto& forms = form.app().loadedForms();
  return std::find(forms.begin(), forms.end(), &form) != forms.end();
}

}  // namespace

bool seenAtItsPlace(const Control& control) {
  if (!control.visible()) return false;
  const Form& form = control.form();
  for (const auto& other : form.controls()) {
    if (other.get() == &control || other->container() != control.container() || !other->visible()) continue;
    if (covers(*other, control) && liesAbove(*other, control, form)) return false;
  }
  return true;
}

void pressButton(Control& control) {
  Form& form = control.form();
  Application& app = form.app();
  // One outer dispatch: the form and its controls stay in memory until it returns,
  // even when a handler unloads the form.
  app.dispatch([&] {
    if (control.onDblClick) {
      app.dispatch([&control] {
        if (auto h = control.onDblClick) h();
      });
      return;
    }
    const MouseEvent middle{.button = kLeftButton, .x = control.width() / 2, .y = control.height() / 2};
    app.dispatch([&control, middle] {
      if (auto h = control.onMouseDown) h(middle);
    });
    if (!loaded(form)) return;
    app.dispatch([&control, middle] {
      if (auto h = control.onMouseUp) h(middle);
    });
    if (!loaded(form)) return;
    app.dispatch([&control] {
      if (auto h = control.onClick) h();
    });
  });
}

}  // namespace plat
