#pragma once

#include <QByteArray>

namespace plat::qt::web {

// The web engine's command-line switches of the program's own, on top of the user's
// in QTWEBENGINE_CHROMIUM_FLAGS. The engine reads that variable once, as it starts
// with the first profile: an instance held across the making of that profile puts the
// switches there, and puts the variable back as it was when it goes, so that the
// programs this one starts (the user's browser) do not inherit them.
class EngineSwitches {
 public:
  EngineSwitches();
  ~EngineSwitches();
  EngineSwitches(const EngineSwitches&) = delete;
  EngineSwitches& operator=(const EngineSwitches&) = delete;

  // flags with the program's switches added. The engine heeds only the last of a
  // repeated switch: a list of (Blink) features the user turned off gets ours added.
  static QByteArray withProgramSwitches(const QByteArray& flags);

 private:
  bool wasSet_;
  QByteArray before_;
};

}  // namespace plat::qt::web
