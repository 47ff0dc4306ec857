/*
 * Runs the program's handlers under one guard. dispatch counts nesting and turns any exception
 * into a fatal message that ends the process. Released forms are freed only when no handler is
 * running. Once end or fatal has run, no further dispatch or activation happens.
 */
#include "platform/application.h"

#include <algorithm>
#include <exception>

#include "platform/form.h"

namespace plat {

Application::Application(Services services) : services_(services) {}

Application::~Application() = default;

void Application::dispatch(const std::function<void()>& handler) {
  if (ended_) return;
  ++depth_;
  try {
    handler();
  } catch (const std::exception& e) {
    fatal(e.what());
  } catch (...) {
    fatal("Unknown error");
  }
  --depth_;
  // Only the outermost dispatch collects, so a form released inside its own handler lives until
  // that handler has returned.
  if (depth_ == 0) collect();
}

void Application::end(int exitCode) {
  if (ended_) return;
  ended_ = true;
  services_.process.end(exitCode);
}

void Application::fatal(const std::string& messageUtf8) {
  if (ended_) return;
  // Nothing else may run while the message is up: the program is over.
  ended_ = true;
  services_.messageBoxes.show(messageUtf8, MessageIcon::Critical, "");
  services_.process.end(1);
}

void Application::formActivated(Form& form) {
  // Activating the form that is already the last active one fires Form_Activate only once.
  if (ended_ || lastActive_ == &form) return;
  lastActive_ = &form;
  dispatch([&form] { form.Form_Activate(); });
}

void Application::formLoaded(Form& form) { loaded_.push_back(&form); }

void Application::release(std::unique_ptr<Form> form) {
  loaded_.erase(std::remove(loaded_.begin(), loaded_.end(), form.get()), loaded_.end());
  if (lastActive_ == form.get()) lastActive_ = nullptr;
  released_.push_back(std::move(form));
  if (depth_ == 0) collect();
}

void Application::collect() { released_.clear(); }

}  // namespace plat
