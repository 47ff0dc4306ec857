#include <QAction>
#include <QApplication>
#include <QMenu>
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
  for (auto& [key, menu] : menus_) delete menu.menu;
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
  // With a menu the icon offers it on a right click and, on a StatusNotifierItem panel,
  // publishes it there (DBusMenu): lxqt-panel 1.2 loses the click after a right click
  // on an item without one.
  if (auto menu = menus_.find(key); menu != menus_.end()) icon->setContextMenu(menu->second.menu);
  icon->show();
  return available();
}

void QtTray::setMenu(const TrayIconRecord& record, std::vector<TrayMenuItem> items) {
  const std::uint64_t key = keyOf(record);
  Menu& menu = menus_[key];
  if (!menu.menu) menu.menu = new QMenu;
  // The entries are changed in place where they are the same in number, so that a panel
  // showing the menu sees its entries change rather than a new menu.
  QList<QAction*> actions = menu.menu->actions();
  if (actions.size() != static_cast<qsizetype>(items.size())) {
    menu.menu->clear();
    actions.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
      QAction* action = menu.menu->addAction(QString());
      QObject::connect(action, &QAction::triggered, menu.menu, [handlers = &menu.handlers, i] {
        // A copy: the handler may set a new menu, replacing the handlers.
        const std::function<void()> handler = (*handlers)[i];
        if (handler) handler();
      });
      actions.push_back(action);
    }
  }
  menu.handlers.clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    QAction* action = actions[static_cast<qsizetype>(i)];
    action->setText(QString::fromStdString(items[i].textUtf8));
    action->setCheckable(items[i].checkable);
    action->setChecked(items[i].checked);
    menu.handlers.push_back(std::move(items[i].onChosen));
  }
  if (auto icon = icons_.find(key); icon != icons_.end() && icon->second->contextMenu() != menu.menu) {
    icon->second->setContextMenu(menu.menu);
  }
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
