#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <cstring>

#include "qt_context.h"
#include "qt_services.h"

namespace plat::qt {

namespace {

std::uint64_t keyOf(const TrayIconRecord& r) { return (std::uint64_t{r.hWnd} << 32) | r.uID; }

QString tipOf(const TrayIconRecord& r) {
  const char* tip = r.szTip.data();
  const auto length = static_cast<qsizetype>(strnlen(tip, r.szTip.size()));
  return QString::fromUtf8(tip, length);
}

QIcon programIcon() {
  QIcon icon(QStringLiteral(":/skin/suvratv.ico"));
  if (!icon.isNull()) return icon;
  if (!QApplication::windowIcon().isNull()) return QApplication::windowIcon();
  // Without the program's resources (a test program): a plain disc.
  QPixmap disc(22, 22);
  disc.fill(Qt::transparent);
  QPainter painter(&disc);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x20, 0x60, 0xC0));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(1, 1, 20, 20);
  return QIcon(disc);
}

// A panel that speaks the StatusNotifierItem protocol draws the icon itself, so Qt knows
// no place of it on the screen; an icon embedded the X11 way is a window of the
// program's own, with a place.
bool onStatusNotifierPanel(const QSystemTrayIcon& icon) { return icon.geometry().isEmpty(); }

}  // namespace

QtTray::~QtTray() {
  for (auto& [key, icon] : icons_) delete icon;
}

bool QtTray::add(const TrayIconRecord& record, std::function<void(TrayMessage)> onMessage) {
  const std::uint64_t key = keyOf(record);
  if (icons_.count(key)) return false;
  auto* icon = new QSystemTrayIcon(programIcon());
  icon->setToolTip(tipOf(record));
  // The mouse messages of the notification area, in the order a click produces them.
  QObject::connect(icon, &QSystemTrayIcon::activated, icon,
                   [this, icon, onMessage = std::move(onMessage)](QSystemTrayIcon::ActivationReason reason) {
                     auto send = [&](std::initializer_list<TrayMessage> messages) {
                       for (const TrayMessage m : messages) ctx_.dispatch([&] { onMessage(m); });
                     };
                     switch (reason) {
                       case QSystemTrayIcon::Trigger:
                         // A StatusNotifierItem panel's activation (its left click) is
                         // the only click it reports: the protocol knows no double-click,
                         // so the activation stands for the one that brings the window back.
                         if (onStatusNotifierPanel(*icon)) {
                           send({TrayMessage::LeftDoubleClick});
                         } else {
                           send({TrayMessage::LeftDown, TrayMessage::LeftUp});
                         }
                         break;
                       case QSystemTrayIcon::DoubleClick: send({TrayMessage::LeftDoubleClick}); break;
                       case QSystemTrayIcon::Context: send({TrayMessage::RightDown, TrayMessage::RightUp}); break;
                       case QSystemTrayIcon::MiddleClick: send({TrayMessage::MiddleDown, TrayMessage::MiddleUp}); break;
                       case QSystemTrayIcon::Unknown: break;
                     }
                   });
  icons_[key] = icon;
  icon->show();
  return available();
}

bool QtTray::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool QtTray::remove(const TrayIconRecord& record) {
  auto it = icons_.find(keyOf(record));
  if (it == icons_.end()) return false;
  QSystemTrayIcon* icon = it->second;
  icons_.erase(it);
  icon->hide();
  // Later: the icon may be removed by a handler of its own click.
  icon->deleteLater();
  return true;
}

}  // namespace plat::qt
