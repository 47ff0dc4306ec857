// The tray icon's menu and the start in the tray, on the headless backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "mainwindow/tray_menu.h"
#include "support/headless_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::HeadlessProgram;
using testing_support::TempWorkDir;

// Joins the captions with '|' and puts "[x] " or "[ ] " before each checkable item by its check
// state, so a checked "A" followed by a plain "B" gives "[x] A|B", and an empty menu gives "".
std::string menuText(const std::vector<plat::TrayMenuItem>& items) {
  std::string text;
  for (const plat::TrayMenuItem& item : items) {
    if (!text.empty()) text += '|';
    if (item.checkable) text += item.checked ? "[x] " : "[ ] ";
    text += item.textUtf8;
  }
  return text;
}

// Each test starts the program itself. Members are built in declaration order, so dir exists
// before client is made, and client exists before platform is bound to its backend.
class TrayMenu : public ::testing::Test {
 protected:
  plat::Form& window() { return client.program.mainWindow()(); }
  std::string menu() const { return menuText(platform.trayMenu()); }
  // Sends a left press and then a left release to the "simge" control, each through client.app's
  // dispatch. The tests use this to put the window in the tray, or on the taskbar when there is no
  // tray.
  void toTray() {
    plat::Control& simge = window().control("simge");
    client.app.dispatch([&] { simge.onMouseDown({.button = plat::kLeftButton}); });
    client.app.dispatch([&] { simge.onMouseUp({.button = plat::kLeftButton}); });
  }

  TempWorkDir dir;
  HeadlessProgram client;
  plat::headless::HeadlessPlatform& platform = client.platform;
};

// Before anything is chosen, the autostart entry is shown unchecked.
TEST_F(TrayMenu, TheIconOffersShowSoundAutostartAndClose) {
  client.program.start();
  EXPECT_EQ(menu(), "Göster|Sesi kapat|[ ] Oturum açılınca başlat|Kapat");
}

TEST_F(TrayMenu, ShowBringsTheWindowBackFromTheTrayAndFromTheTaskbar) {
  client.program.start();
  // Runs once with a tray and once without, so "Göster" has to bring the window back from either
  // place.
  for (const bool trayAvailable : {true, false}) {
    platform.setTrayAvailable(trayAvailable);
    toTray();
    // Calls are cleared after toTray, so the count below covers only what choosing "Göster" did.
    platform.clearCalls();
    ASSERT_TRUE(platform.chooseTrayMenuItem("Göster"));
    EXPECT_TRUE(window().visible()) << trayAvailable;
    EXPECT_EQ(platform.callsTo("SuvraTVDuze", "show").size(), 1u) << "raised and activated as by the icon";
  }
}

TEST_F(TrayMenu, TheSoundEntryMutesAndUnmutesTheTvAndSaysWhatItDoesNext) {
  client.program.start();
  // chooseTrayMenuItem reports whether any item had that caption. The assertions depend on it.
  ASSERT_TRUE(platform.chooseTrayMenuItem("Sesi kapat"));
  EXPECT_TRUE(platform.mediaMuted());
  EXPECT_EQ(menu(), "Göster|Sesi aç|[ ] Oturum açılınca başlat|Kapat");
  // The caption changes with the mute state, so choosing the old caption no longer matches any
  // item.
  EXPECT_FALSE(platform.chooseTrayMenuItem("Sesi kapat")) << "the old caption is gone";

  ASSERT_TRUE(platform.chooseTrayMenuItem("Sesi aç"));
  EXPECT_FALSE(platform.mediaMuted());
  EXPECT_EQ(menu(), "Göster|Sesi kapat|[ ] Oturum açılınca başlat|Kapat");
}

TEST_F(TrayMenu, TheAutostartEntryComesAndGoesWithTheCheck) {
  client.program.start();
  ASSERT_TRUE(platform.chooseTrayMenuItem("Oturum açılınca başlat"));
  ASSERT_EQ(platform.autostartEntries().count(mainwindow::kAutostartFileName), 1u);
  const std::string entry = platform.autostartEntries().at(mainwindow::kAutostartFileName);
  // rfind with start position 0 only matches at the beginning, so this checks that the entry
  // starts with the header.
  EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos);
  EXPECT_NE(entry.find("\nExec=suvratv --tray\n"), std::string::npos) << "starts in the tray";
  EXPECT_EQ(menu(), "Göster|Sesi kapat|[x] Oturum açılınca başlat|Kapat");

  // Choosing the checked entry again removes the file, and the check goes off.
  ASSERT_TRUE(platform.chooseTrayMenuItem("Oturum açılınca başlat"));
  EXPECT_TRUE(platform.autostartEntries().empty());
  EXPECT_EQ(menu(), "Göster|Sesi kapat|[ ] Oturum açılınca başlat|Kapat");
}

TEST_F(TrayMenu, AnAutostartEntryThatCannotBeWrittenIsReportedAndTheProgramGoesOn) {
  client.program.start();
  // Writing the autostart file now fails. This must show one critical box carrying the system's
  // reason, and it must neither end the process nor leave the item checked.
  platform.setAutostartFails(true);
  ASSERT_TRUE(platform.chooseTrayMenuItem("Oturum açılınca başlat"));
  const auto boxes = platform.callsTo("messageBox", "critical");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].detail.find("Read-only file system"), std::string::npos) << boxes[0].detail;
  EXPECT_FALSE(platform.processEnded());
  EXPECT_EQ(menu(), "Göster|Sesi kapat|[ ] Oturum açılınca başlat|Kapat") << "the check shows the entry's absence";
}

TEST_F(TrayMenu, CloseEndsTheProgramAsTheTitleBarsCloseDoes) {
  client.program.start();
  toTray();
  ASSERT_TRUE(platform.chooseTrayMenuItem("Kapat"));
  // Closing from the tray ends the program: the icon is gone, "process end" is called once, and
  // the main window is unloaded.
  EXPECT_EQ(platform.trayIcons(), 0u) << "the main window's unload removed the icon";
  EXPECT_EQ(platform.callsTo("process", "end").size(), 1u);
  EXPECT_EQ(client.program.mainWindow().loaded(), nullptr);
}

TEST_F(TrayMenu, TheTvPageIsThePlayerPublishedBeforeItsFirstLoad) {
  client.program.start();
  const auto& calls = platform.calls();
  // Gives the index of the first recorded call that has the given target and op, so two calls can
  // be compared by order.
  auto at = [&](const std::string& target, const std::string& op) {
    return std::find_if(calls.begin(), calls.end(), [&](const auto& c) { return c.target == target && c.op == op; }) -
           calls.begin();
  };
  ASSERT_EQ(platform.callsTo("media", "publish").size(), 1u);
  EXPECT_EQ(platform.callsTo("media", "publish")[0].detail, "SuvraTVDuze.Tv|SuvraTV Zezi|suvratv");
  // The player has to be published before the TV page's first navigation.
  EXPECT_LT(at("media", "publish"), at("SuvraTVDuze.Tv", "navigate"));
}

TEST_F(TrayMenu, AStartInTheTrayLoadsTheTvWithTheWindowHiddenUntilTheIconBringsItBack) {
  // In a tray start the window is never shown, yet the TV page still navigates once. A double
  // click on the icon then shows the window.
  client.program.start(app::Program::StartMode::InTray);
  EXPECT_FALSE(window().visible());
  EXPECT_TRUE(platform.callsTo("SuvraTVDuze", "show").empty()) << "never on the screen";
  EXPECT_EQ(platform.trayIcons(), 1u);
  EXPECT_EQ(platform.callsTo("SuvraTVDuze.Tv", "navigate").size(), 1u) << "the TV plays all the same";

  platform.trayMessage(plat::TrayMessage::LeftDoubleClick);
  EXPECT_TRUE(window().visible());
}

TEST_F(TrayMenu, AStartInTheTrayWithoutANotificationAreaGoesToTheTaskbar) {
  // The tray is marked unavailable before the start, so the in-tray start has to fall back to a
  // minimized window on the taskbar.
  platform.setTrayAvailable(false);
  client.program.start(app::Program::StartMode::InTray);
  EXPECT_TRUE(window().visible()) << "minimized, where the user finds it";
  EXPECT_EQ(platform.callsTo("SuvraTVDuze", "minimizeToTaskList").size(), 1u);
}

TEST(CommandLine, OnlyTheTrayOptionIsUnderstood) {
  using Mode = app::Program::StartMode;
  // Each row pairs arguments with the mode they should give. nullopt means parseCommandLine
  // returns no value. A repeated "--tray" is accepted. Another case, a short form, an extra
  // argument and an empty argument are all rejected.
  const struct {
    std::vector<std::string> arguments;
    std::optional<Mode> mode;  // nothing: not understood
  } cases[] = {
      {{}, Mode::Shown},          {{"--tray"}, Mode::InTray}, {{"--tray", "--tray"}, Mode::InTray},
      {{"--Tray"}, std::nullopt}, {{"-t"}, std::nullopt},     {{"--tray", "http://elsewhere.test"}, std::nullopt},
      {{""}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto line = app::parseCommandLine(c.arguments);
    // has_value is compared first, so *c.mode is read only when both sides hold a value.
    ASSERT_EQ(line.has_value(), c.mode.has_value()) << testing::PrintToString(c.arguments);
    if (line) {
      EXPECT_EQ(line->mode, *c.mode) << testing::PrintToString(c.arguments);
    }
  }
}

}  // namespace
