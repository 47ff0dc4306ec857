#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/control.h"
#include "platform/form_view.h"
#include "platform/layout.h"
#include "platform/region.h"

namespace plat {

class Application;

// A top-level window built from its layout. Behaviour code derives from it and assigns
// the controls' event handlers; the form's own events are the virtual handlers below.
// Instances are created and loaded through a FormSlot, which also unloads them.
class Form {
 public:
  Form(Application& app, const FormSpec& spec);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  Application& app() const { return app_; }
  const FormSpec& spec() const { return spec_; }
  const std::string& name() const { return spec_.name; }

  Control& control(std::string_view name) const;
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& utf8);
  float left() const { return left_; }
  float top() const { return top_; }
  float width() const { return width_; }
  float height() const { return height_; }
  void setLeft(float v);
  void setTop(float v);
  void setWidth(float v);
  void setHeight(float v);
  void move(float left, float top);

  bool visible() const { return visible_; }
  void show();
  void hide();

  void setRegion(const Region& region);
  void setTopmost(bool topmost);
  void hideFromTaskList();
  void minimizeToTaskList();
  bool startSystemMove();

  // Unloads this form (runs Form_Unload, then destroys the window). The object itself
  // stays valid until the current event handler has returned.
  void unload();

  virtual void Form_Load() {}
  virtual void Form_Activate() {}
  virtual void Form_Unload() {}

  // Called by the owning slot and the backends.
  FormView& view() const { return *view_; }
  void setUnloader(std::function<void()> unloader) { unloader_ = std::move(unloader); }
  void notifyControlChanged(Control& control, ControlProp prop);
  void notifyNavigate(Control& browser, const std::string& url);
  void destroyView();

 private:
  void changed(FormProp prop);

  Application& app_;
  FormSpec spec_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::unique_ptr<FormView> view_;
  std::function<void()> unloader_;
  std::string caption_;
  float left_, top_, width_, height_;
  bool visible_ = false;
};

}  // namespace plat
