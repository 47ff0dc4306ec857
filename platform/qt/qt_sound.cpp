#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include "qt_convert.h"
#include "qt_services.h"

namespace plat::qt {

void QtSound::playAsync(const std::string& path) {
  const QFileInfo file(qs(path));  // a relative path is taken from the working directory
  if (!file.isFile() || !file.isReadable()) {
    QApplication::beep();
    return;
  }
  // Each sound lives until it has played, failed, or (without any audio output that
  // ever reports the end) a minute has passed.
  auto* effect = new QSoundEffect(&owner_);
  QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
    if (effect->status() == QSoundEffect::Error) {
      QApplication::beep();
      effect->deleteLater();
    }
  });
  QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
    if (!effect->isPlaying()) effect->deleteLater();
  });
  QTimer::singleShot(60'000, effect, &QObject::deleteLater);
  effect->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
  effect->play();
}

}  // namespace plat::qt
