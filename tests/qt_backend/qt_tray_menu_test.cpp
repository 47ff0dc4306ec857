// The tray icon's menu on Qt.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTest>

#include "support.h"

using namespace qtest_support;

namespace {

// The tray menus the program has, shown or not.
QList<QMenu*> menus() {
  // A tray menu is recognised as a top-level QMenu whose first entry reads "Göster", the first
  // entry every menu in this test has.
  QList<QMenu*> found;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* menu = qobject_cast<QMenu*>(w);
    if (menu && !menu->actions().isEmpty() && menu->actions()[0]->text() == "Göster") found.push_back(menu);
  }
  return found;
}

QStringList texts(const QMenu& menu) {
  QStringList out;
  for (const QAction* a : menu.actions())
    out << (a->isCheckable() ? (a->isChecked() ? "[x] " : "[ ] ") : "") + a->text();
  return out;
}

TEST(QtTray, TheMenuIsTheIconsOnARightClickAndChangesInPlace) {
  Harness h;
  plat::Tray& tray = h.app.services().tray;
  plat::TrayIconRecord record{.hWnd = 0x104, .uID = 1};
  std::vector<std::string> chosen;
  // Three entries, with only the middle text changing. Each handler appends its own text to
  // chosen, so a trigger shows which version of the menu answered. Only the last entry is
  // checkable.
  auto items = [&](const std::string& sound, bool autostart) {
    std::vector<plat::TrayMenuItem> list;
    for (const std::string& text : {std::string("Göster"), sound, std::string("Oturum açılınca başlat")}) {
      list.push_back({.textUtf8 = text, .onChosen = [&chosen, text] { chosen.push_back(text); }});
    }
    list.back().checkable = true;
    list.back().checked = autostart;
    return list;
  };

  // Set before the icon is there: the icon gets it when it comes.
  tray.setMenu(record, items("Sesi kapat", false));
  tray.add(record, [](plat::TrayMessage) {});
  ASSERT_EQ(menus().size(), 1);
  QMenu* menu = menus()[0];
  EXPECT_EQ(texts(*menu), QStringList({"Göster", "Sesi kapat", "[ ] Oturum açılınca başlat"}));
  const QList<QAction*> actions = menu->actions();

  tray.setMenu(record, items("Sesi aç", true));
  EXPECT_EQ(menus(), QList<QMenu*>{menu}) << "the same menu";
  // A second setMenu keeps the same QMenu and the same QAction objects, changing only their texts,
  // check marks and handlers.
  EXPECT_EQ(menu->actions(), actions) << "the same entries, changed";
  EXPECT_EQ(texts(*menu), QStringList({"Göster", "Sesi aç", "[x] Oturum açılınca başlat"}));
  menu->actions()[1]->trigger();
  EXPECT_EQ(chosen, std::vector<std::string>{"Sesi aç"}) << "the handler of the menu as it is now";

  const bool host = QSystemTrayIcon::isSystemTrayAvailable();
  // A real right click is tried only when a notification area is available and xdotool is
  // installed.
  if (host && !QStandardPaths::findExecutable("xdotool").isEmpty()) {
    // The icon's own window inside the notification area.
    QWidget* icon = waitForEmbeddedTrayIcon();
    ASSERT_NE(icon, nullptr);
    // xdotool puts the pointer 5,5 pixels into the icon's window and clicks button 3, the right
    // button.
    QProcess::execute("xdotool", {"mousemove", "--window", QString::number(icon->winId()), "5", "5", "click", "3"});
    const bool opened = waitFor([&] { return menu->isVisible(); }, 10000);
    // The menu is hidden before the check, so that a failure does not leave it open for later
    // tests.
    menu->hide();
    EXPECT_TRUE(opened) << "a right click on the embedded icon opens the menu";
  }

  // An icon added again has its menu again.
  EXPECT_TRUE(tray.remove(record));
  tray.add(record, [](plat::TrayMessage) {});
  menu->actions()[0]->trigger();
  EXPECT_EQ(chosen.back(), "Göster");
  EXPECT_TRUE(tray.remove(record));
  QTest::qWait(50);
}

}  // namespace
