#include "engine_switches.h"

#include <QList>

namespace plat::qt::web {

namespace {

constexpr char kVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
constexpr char kDisabledBlinkFeatures[] = "--disable-blink-features=";
constexpr char kDisabledFeatures[] = "--disable-features=";

// Picture-in-picture: the engine (Qt WebEngine 6.4) has no window to show it in, so
// it would answer document.pictureInPictureEnabled with true and then do nothing for
// the players' button. Without the API the players see no picture-in-picture, as in
// a browser that has none, and show no button.
constexpr char kPictureInPicture[] = "PictureInPictureAPI";
// The engine's media keys, and with them the desktop media player (MPRIS) it publishes
// for each playing page, named after the page and tied to no desktop entry: the
// program publishes the TV as a player of its own instead.
constexpr char kEngineMediaPlayer[] = "HardwareMediaKeyHandling";

// Adds value to the last switch of the list switch `prefix` in args, or adds that switch.
void addToList(QList<QByteArray>& args, const char* prefix, const char* value) {
  const QByteArray start(prefix);
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    if (!it->startsWith(start)) continue;
    const QList<QByteArray> values = it->mid(start.size()).split(',');
    if (!values.contains(value)) {
      if (!values.last().isEmpty()) it->append(',');
      it->append(value);
    }
    return;
  }
  args.append(start + value);
}

}  // namespace

EngineSwitches::EngineSwitches() : wasSet_(qEnvironmentVariableIsSet(kVariable)), before_(qgetenv(kVariable)) {
  qputenv(kVariable, withProgramSwitches(before_));
}

EngineSwitches::~EngineSwitches() {
  if (wasSet_) {
    qputenv(kVariable, before_);
  } else {
    qunsetenv(kVariable);
  }
}

QByteArray EngineSwitches::withProgramSwitches(const QByteArray& flags) {
  QList<QByteArray> args = flags.simplified().split(' ');
  args.removeAll(QByteArray());
  addToList(args, kDisabledBlinkFeatures, kPictureInPicture);
  addToList(args, kDisabledFeatures, kEngineMediaPlayer);
  return args.join(' ');
}

}  // namespace plat::qt::web
