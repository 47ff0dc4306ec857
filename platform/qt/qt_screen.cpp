/*
 * Reports the primary screen's size in twips, from its geometry in device-independent pixels.
 */
#include <QGuiApplication>
#include <QScreen>

#include "platform/units.h"
#include "qt_services.h"

namespace plat::qt {

namespace {
QSize screenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the size is empty, so both dimensions come from 0 pixels.
  return screen ? screen->geometry().size() : QSize();
}
}  // namespace

float QtScreen::widthTwips() { return pixelsToTwips(screenSize().width()); }
float QtScreen::heightTwips() { return pixelsToTwips(screenSize().height()); }
float QtScreen::twipsPerPixelX() { return kTwipsPerPixel; }

}  // namespace plat::qt
