// The settings window: its two options and how it opens and closes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "support/headless_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::HeadlessProgram;
using testing_support::readFile;
using testing_support::TempWorkDir;
using testing_support::writeFile;

// Each option is a record of 10 characters ("on" padded with 8 blanks, "off" with 7). The file
// holds Check1's record, then Check2's.
const std::string kOn = "on" + std::string(8, ' ');
const std::string kOff = "off" + std::string(7, ' ');

// The client in a directory of its own, with the user's ways to the settings window.
struct SettingsClient {
  // A fatal assertion here returns only from start(). The test goes on unless it checks again.
  void start() {
    client.program.start();
    ASSERT_FALSE(platform.processEnded());
  }
  plat::Control& titleBar(const char* name) { return client.program.mainWindow()().control(name); }
  // The press and the release are dispatched separately, as a real click sends them.
  void click(const char* name) {
    plat::Control& button = titleBar(name);
    client.app.dispatch([&] { button.onMouseDown({.button = plat::kLeftButton}); });
    client.app.dispatch([&] { button.onMouseUp({.button = plat::kLeftButton}); });
  }
  void openSettings() { click("ayarlar_1"); }
  // loaded() is dereferenced, so this is only valid while the settings window is loaded.
  settings::Ayarlar& window() { return *client.program.ayarlar().loaded(); }
  plat::Control& control(const char* name) { return window().control(name); }
  void setCheck(const char* name, int value) {
    client.app.dispatch([&] { control(name).setValue(value); });
  }
  // The save button and the close box are the two ways a user closes the window.
  void closeBy(bool saveButton) {
    if (saveButton) {
      client.app.dispatch([&] { control("kaydet").onClick(); });
    } else {
      client.app.dispatch([&] { window().unload(); });  // the window's close box
    }
  }

  // The directory is declared first, so it exists for the client's whole life and is removed only
  // after the client.
  TempWorkDir dir;
  HeadlessProgram client;
  plat::headless::HeadlessPlatform& platform = client.platform;
};

class SettingsWindow : public ::testing::Test, protected SettingsClient {};

// On a 1280x1024 screen the left is (19200 - 7215) / 2 = 5992.5 and the top is (15360 - 4365) / 2
// = 5497.5.
TEST_F(SettingsWindow, OpensCentredOnceAndBlanksItsPreviewEachTime) {
  platform.setScreenPixels(1280, 1024);
  start();
  openSettings();
  openSettings();
  EXPECT_EQ(platform.callsTo("Ayarlar", "create").size(), 1u);
  EXPECT_TRUE(window().visible());
  EXPECT_FLOAT_EQ(window().left(), (1280 * 15 - 7215) / 2.0f);
  EXPECT_FLOAT_EQ(window().top(), (1024 * 15 - 4365) / 2.0f);
  std::vector<std::string> shown;
  for (const auto& c : platform.calls())
    if (c.target == "Ayarlar" || c.target == "Ayarlar.Onizleme") shown.push_back(c.op + " " + c.detail);
  // The second open shows the existing window again, and the preview goes to about:blank on each
  // show, not only on the first.
  EXPECT_EQ(shown,
            (std::vector<std::string>{"create ", "show ", "navigate about:blank", "show ", "navigate about:blank"}));
  closeBy(true);
  openSettings();
  EXPECT_EQ(platform.callsTo("Ayarlar", "create").size(), 2u) << "a closed window opens afresh";
}

TEST_F(SettingsWindow, OptionsAreShownFromTheFileAndWrittenBackOnEitherWayOfClosing) {
  struct Case {
    const char* what;
    std::optional<std::string> file;
    int check1, check2;
    std::string saved;
  } cases[] = {
      {"first run, no file", std::nullopt, 0, 0, kOff + kOff},
      {"empty file", "", 0, 0, kOff + kOff},
      {"sound on, popup off", kOn + kOff, 1, 0, kOn + kOff},
      {"sound off, popup on", kOff + kOn, 0, 1, kOff + kOn},
      {"blanks around the words", "  on      " + std::string(" off      "), 1, 0, kOn + kOff},
      {"unknown text and capitals", "On        yes       ", 0, 0, kOff + kOff},
      {"shorter than a record", "on", 0, 0, kOff + kOff},
  };
  start();
  // The program starts once, and each case removes the file and opens a new window, so each window
  // reads only its own case's file.
  for (bool saveButton : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (saveButton ? ", Kaydet ve Kapat" : ", close box"));
      std::filesystem::remove("ayarlar.svr");
      if (c.file) writeFile("ayarlar.svr", *c.file);
      openSettings();
      EXPECT_EQ(control("Check1").value(), c.check1);
      EXPECT_EQ(control("Check2").value(), c.check2);
      closeBy(saveButton);
      EXPECT_EQ(client.program.ayarlar().loaded(), nullptr);
      // Either way of closing writes both records in full, whatever the file held.
      EXPECT_EQ(readFile("ayarlar.svr"), c.saved);
    }
  }
  EXPECT_FALSE(platform.processEnded());
}

TEST_F(SettingsWindow, WhatTheUserTicksIsSaved) {
  writeFile("ayarlar.svr", kOff + kOn);
  start();
  openSettings();
  setCheck("Check1", 1);
  setCheck("Check2", 0);
  closeBy(true);
  EXPECT_EQ(readFile("ayarlar.svr"), kOn + kOff);
}

TEST_F(SettingsWindow, ComingBackToTheWindowKeepsUnsavedChanges) {
  writeFile("ayarlar.svr", kOff + kOff);
  start();
  openSettings();
  setCheck("Check1", 1);
  // The user goes to the main window and back, once by clicking the other window and
  // once through the settings button again.
  client.app.formActivated(client.program.mainWindow()());
  client.app.formActivated(window());
  EXPECT_EQ(control("Check1").value(), 1);
  openSettings();
  EXPECT_EQ(control("Check1").value(), 1);
  // Only closing writes the file, and the close box saves too.
  EXPECT_EQ(readFile("ayarlar.svr"), kOff + kOff) << "nothing is saved before the window closes";
  closeBy(false);
  EXPECT_EQ(readFile("ayarlar.svr"), kOn + kOff);
}

TEST_F(SettingsWindow, ClosingTheMainWindowSavesTheOpenSettingsWindowsOptions) {
  writeFile("ayarlar.svr", kOff + kOff);
  start();
  openSettings();
  setCheck("Check2", 1);
  click("kapat");
  ASSERT_TRUE(platform.processEnded());
  EXPECT_EQ(platform.exitCode(), 0);
  EXPECT_EQ(readFile("ayarlar.svr"), kOff + kOn);
  // The options are saved at shut-down without the settings window being destroyed.
  EXPECT_TRUE(platform.callsTo("Ayarlar", "destroy").empty()) << "no other window is unloaded";
}

TEST_F(SettingsWindow, ClosingTheMainWindowWithoutASettingsWindowWritesNoSettings) {
  start();
  click("kapat");
  ASSERT_TRUE(platform.processEnded());
  // With no window opened, nothing writes the file, so it is never created.
  EXPECT_FALSE(std::filesystem::exists("ayarlar.svr"));
}

TEST(SettingsFile, ThatCannotBeUsedEndsTheProgramWithAMessageNamingIt) {
  // A directory in place of the file makes the read or the write fail.
  auto replaceByDirectory = [] {
    std::filesystem::remove("ayarlar.svr");
    std::filesystem::create_directory("ayarlar.svr");
  };
  struct Case {
    const char* what;
    std::function<void(SettingsClient&)> run;
  } cases[] = {
      {"reading at load",
       [&](SettingsClient& c) {
         replaceByDirectory();
         c.openSettings();
       }},
      {"writing at close",
       [&](SettingsClient& c) {
         c.openSettings();
         replaceByDirectory();
         c.closeBy(true);
       }},
      {"writing at shut-down",
       [&](SettingsClient& c) {
         c.openSettings();
         replaceByDirectory();
         c.click("kapat");
       }},
  };
  // Each case uses a new client and directory, so one case's ended program cannot affect the next.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    SettingsClient c;
    c.start();
    test.run(c);
    ASSERT_TRUE(c.platform.processEnded());
    EXPECT_EQ(c.platform.exitCode(), 1);
    // Exactly one critical message box is shown, and it names the file that failed.
    const auto boxes = c.platform.callsTo("messageBox", "critical");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].detail.find("ayarlar.svr"), std::string::npos);
  }
}

}  // namespace
