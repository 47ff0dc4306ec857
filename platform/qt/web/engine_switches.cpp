#include "engine_switches.h"

#include <QList>

namespace plat::qt::web {

namespace {

constexpr char kVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
constexpr char kDisabledBlinkFeatures[] = "--disable-blink-features=";

// Picture-in-picture: the engine (Qt WebEngine 6.4) has no window to show it in, so
// it would answer document.pictureInPictureEnabled with true and then do nothing for
// the players' button. Without the API the players see no picture-in-picture, as in
// a browser that has none, and show no button.
constexpr char kPictureInPicture[] = "PictureInPictureAPI";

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
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    if (!it->startsWith(kDisabledBlinkFeatures)) continue;
    const QList<QByteArray> features = it->mid(sizeof(kDisabledBlinkFeatures) - 1).split(',');
    if (!features.contains(kPictureInPicture)) {
      if (!features.last().isEmpty()) it->append(',');
      it->append(kPictureInPicture);
    }
    return args.join(' ');
  }
  args.append(QByteArray(kDisabledBlinkFeatures) + kPictureInPicture);
  return args.join(' ');
}

}  // namespace plat::qt::web
