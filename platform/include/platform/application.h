#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services.h"

namespace plat {

class Form;

// The program's event discipline: every event handler runs through dispatch, one at a
// time on the user-interface thread. An error that escapes a handler is reported in a
// message box and ends the program. Forms unloaded during a handler are destroyed once
// the outermost handler has returned.
class Application {
 public:
  explicit Application(Services services);
  ~Application();

  Services& services() { return services_; }

  void dispatch(const std::function<void()>& handler);

  // Ends the program at once: no unload handler of any form runs, no further event is
  // dispatched, every window goes away with the process.
  void end(int exitCode = 0);
  // Reports a fatal condition with the critical icon, then ends the program.
  void fatal(const std::string& messageUtf8);
  bool ended() const { return ended_; }

  // Called by the backends when one of the program's windows becomes active. The form's
  // Form_Activate runs when the active window of the program changes to it; coming
  // back from another application to the same window does not count.
  void formActivated(Form& form);

  // Called by FormSlot.
  void formLoaded(Form& form);
  void release(std::unique_ptr<Form> form);
  const std::vector<Form*>& loadedForms() const { return loaded_; }

 private:
  void collect();

  Services services_;
  bool ended_ = false;
  int depth_ = 0;
  Form* lastActive_ = nullptr;
  std::vector<Form*> loaded_;
  std::vector<std::unique_ptr<Form>> released_;
};

// The one instance of a form: created and loaded on first reference, destroyed by its
// unload, loaded afresh on the next reference.
template <class T>
class FormSlot {
 public:
  using Factory = std::function<std::unique_ptr<T>()>;
  FormSlot(Application& app, Factory factory) : app_(app), factory_(std::move(factory)) {}
  FormSlot(const FormSlot&) = delete;
  FormSlot& operator=(const FormSlot&) = delete;

  // A reference to the form, loading it first when it is not loaded.
  T& operator()() {
    if (!form_) {
      form_ = factory_();
      form_->setUnloader([this] { unload(); });
      app_.formLoaded(*form_);
      form_->Form_Load();
    }
    return *form_;
  }
  T* loaded() const { return form_.get(); }

  void unload() {
    if (!form_ || unloading_) return;
    unloading_ = true;
    form_->Form_Unload();
    std::unique_ptr<T> form = std::move(form_);
    unloading_ = false;
    form->destroyView();
    app_.release(std::move(form));
  }

 private:
  Application& app_;
  Factory factory_;
  std::unique_ptr<T> form_;
  bool unloading_ = false;
};

}  // namespace plat
