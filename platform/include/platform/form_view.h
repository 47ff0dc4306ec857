#pragma once

#include <string>

#include "platform/control.h"
#include "platform/region.h"

namespace plat {

class Form;

enum class FormProp { Geometry, Visible, Caption };

// The backend's side of one form: real windows, or a recorder in the headless backend.
// Created once the form's controls exist; told of every change afterwards.
class FormView {
 public:
  virtual ~FormView() = default;
  virtual void formChanged(FormProp prop) = 0;
  virtual void controlChanged(Control& control, ControlProp prop) = 0;
  virtual void navigate(Control& browser, const std::string& url) = 0;
  // Replaces the window's outline; the view owns the region from then on.
  virtual void setRegion(const Region& region) = 0;
  // Joins or leaves the topmost band without moving, resizing or activating the window.
  virtual void setTopmost(bool topmost) = 0;
  // Keeps the window out of the system's list of running applications.
  virtual void hideFromTaskList() = 0;
  // Minimizes the window into the list of running applications, where the user finds it
  // again; once it is back, it is kept out of that list again. Showing the form brings
  // it back as well.
  virtual void minimizeToTaskList() = 0;
  // Hands the window to the window manager's own move, as a press on a caption would.
  // Returns false where the window manager offers none.
  virtual bool startSystemMove() = 0;
};

class FormViews {
 public:
  virtual ~FormViews() = default;
  virtual std::unique_ptr<FormView> create(Form& form) = 0;
};

}  // namespace plat
