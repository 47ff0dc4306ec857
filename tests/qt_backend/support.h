#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/form.h"
#include "qt_form_view.h"
#include "qt_platform.h"

class QWebEngineView;

namespace qtest_support {

// Layout values are twips; the tests think in pixels.
constexpr float px(int pixels) { return static_cast<float>(pixels) * 15.0f; }

class TestForm : public plat::Form {
 public:
  using Form::Form;
  void Form_Activate() override { ++activations; }
  void Form_Unload() override { ++unloads; }
  int activations = 0;
  int unloads = 0;

  plat::qt::QtFormView& qtView() const { return dynamic_cast<plat::qt::QtFormView&>(view()); }
  QWidget* window() const { return qtView().window(); }
  QWidget* widget(const std::string& control) const { return qtView().widgetOf(this->control(control)); }
};

// Message boxes that only record: a modal box would stop a test.
class RecordingBoxes final : public plat::MessageBoxes {
 public:
  void show(const std::string& text, plat::MessageIcon, const std::string&) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

// The Qt platform and an application on it, as the client has them.
class Harness {
 public:
  Harness();
  ~Harness();
  plat::qt::QtPlatform platform;
  RecordingBoxes boxes;
  plat::Application app;

  // A form built from the given layout and loaded through a slot of its own, as the
  // client loads its forms. slot(i) is the slot of the i-th form loaded.
  TestForm& load(const plat::FormSpec& spec);
  plat::FormSlot<TestForm>& slot(size_t index) { return *slots_.at(index); }

 private:
  std::vector<std::unique_ptr<plat::FormSlot<TestForm>>> slots_;
};

plat::FormSpec formSpec(plat::BorderStyle border, int left, int top, int width, int height);
plat::ControlSpec control(std::string name, plat::ControlKind kind, int left, int top, int width, int height,
                          std::string container = {});

// A 400 × 300 borderless form holding one browser control that fills it, loaded, shown
// and exposed, as the client's windows hold their web views; `retryUnreachable` as the TV
// and chat views have it.
struct BrowserForm {
  TestForm& form;
  QWebEngineView* view;
};
BrowserForm showBrowserForm(Harness& h, const std::string& control, bool retryUnreachable = false);

// Runs the event loop until done() holds or ms have passed; returns done().
bool waitFor(const std::function<bool()>& done, int ms = 3000);
void waitExposed(QWidget* window);
// The window of a tray icon embedded in the notification area, once the area has taken
// it in and it is mapped there; null after ms without one.
QWidget* waitForEmbeddedTrayIcon(int ms = 10000);

// What xprop reports for a window's property, so that checks go through the X server.
QString xprop(QWidget* window, const char* property);

// Writes a solid-colour PNG to a fresh temporary file and returns its path.
std::string writePng(int width, int height, QColor color);

}  // namespace qtest_support
