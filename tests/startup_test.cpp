// Start-up and shut-down of the client, on the headless backend.
#include <gtest/gtest.h>

#include "core/file_error.h"
#include "support/headless_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::HeadlessProgram;
using testing_support::readFile;
using testing_support::TempWorkDir;
using testing_support::writeFile;

// The temporary directory is declared before the client, so it is already the current directory
// when the client is built and outlives it. The two references point into client, which is
// initialized before them.
class Startup : public ::testing::Test {
 protected:
  TempWorkDir dir;
  HeadlessProgram client;
  core::Module1& m = client.program.shared();
  plat::headless::HeadlessPlatform& platform = client.platform;
};

// Store layout checked: one 260-byte record; bytes 0–49 and 150–249 are the text padded with
// spaces, and bytes 250–259 are the state field. Bytes 50–149 are not checked. No settings file
// appears on a first run.
TEST_F(Startup, FirstRunInAnEmptyDirectoryWritesOnlyThePlaceholder) {
  client.program.start();
  const std::string store = readFile("kayit.svr");
  ASSERT_EQ(store.size(), 260u);
  EXPECT_EQ(store.substr(0, 50), "SuvraTV Zezi" + std::string(38, ' '));
  EXPECT_EQ(store.substr(150, 100), "SuvraTV Zezi" + std::string(88, ' '));
  EXPECT_EQ(store.substr(250), "bos       ");
  EXPECT_FALSE(std::filesystem::exists("ayarlar.svr"));
}

// The screen size is set before start, because start reads it. The shared width and height are 15
// times the pixel counts, so 1280 gives 19200.
TEST_F(Startup, SharedValuesHoldTheirStartValues) {
  platform.setScreenPixels(1280, 1024);
  client.program.start();
  EXPECT_EQ(m.ChatState, core::StateCode(3));
  EXPECT_EQ(m.OnTopState, core::StateCode(1));
  EXPECT_EQ(m.ChatPageState, core::StateCode(2));
  EXPECT_EQ(m.NewMessageState, core::StateCode(2));
  EXPECT_FALSE(m.UpdateNoticeState.isSet());
  EXPECT_FALSE(m.SoundOption.isSet());
  EXPECT_FALSE(m.PopupOption.isSet());
  EXPECT_EQ(m.ClientVersion, "duze 2,1");
  EXPECT_EQ(m.MessageFileName, "kayit.svr");
  EXPECT_EQ(m.SettingsFileName, "ayarlar.svr");
  EXPECT_EQ(m.SoundFileName, "type.wav");
  EXPECT_FLOAT_EQ(m.ScreenWidth, 1280 * 15);
  EXPECT_FLOAT_EQ(m.ScreenHeight, 1024 * 15);
}

// The expected left edge is centred: (15360 − 8235) / 2 = 3562.5.
TEST_F(Startup, TheWindowComesUpShortCentredAndShownAfterItsPagesWereRequested) {
  platform.setScreenPixels(1024, 768);
  client.program.start();
  auto& w = client.program.mainWindow()();
  EXPECT_TRUE(w.visible());
  EXPECT_EQ(w.caption(), "SuvraTV Zezi");
  EXPECT_FLOAT_EQ(w.width(), 8235);
  EXPECT_FLOAT_EQ(w.height(), 5490);
  EXPECT_FLOAT_EQ(w.left(), (1024 * 15 - 8235) / 2.0f);
  EXPECT_EQ(w.control("Tv").locationUrl(), "http://service.test/program/tv.php");
  EXPECT_EQ(w.control("chat_html").locationUrl(), "about:blank");
  EXPECT_FLOAT_EQ(w.control("Tv").top(), 810);
  EXPECT_FLOAT_EQ(w.control("sol").top(), 840);
  EXPECT_FLOAT_EQ(w.control("alt").top(), 5220);
  EXPECT_FALSE(w.control("golge").visible());
  EXPECT_TRUE(w.control("simge").visible());

  // The order of what start-up asked of the platform: the chat view is blanked before
  // the TV page is requested, and the window is shown last.
  std::vector<std::string> order;
  // Keeps every navigate call, but only the show and hideFromTaskList calls made on the main
  // window, so the order test ignores all other traffic.
  for (const auto& c : platform.calls())
    if (c.op == "navigate" || (c.target == "SuvraTVDuze" && (c.op == "show" || c.op == "hideFromTaskList")))
      order.push_back(c.target + " " + c.op);
  EXPECT_EQ(order, (std::vector<std::string>{"SuvraTVDuze hideFromTaskList", "SuvraTVDuze.chat_html navigate",
                                             "SuvraTVDuze.Tv navigate", "SuvraTVDuze show"}));
}

// The start timer is still enabled at 4999 ms and off at exactly 5000 ms.
TEST_F(Startup, TheStartTimerTicksOnceAfterFiveSeconds) {
  client.program.start();
  auto& baslangic = client.program.mainWindow()().control("baslangic");
  EXPECT_TRUE(baslangic.enabled());
  platform.advance(4999);
  EXPECT_TRUE(baslangic.enabled());
  platform.advance(1);
  EXPECT_FALSE(baslangic.enabled());
}

// 300 bytes is longer than one record and not a multiple of 260; start must leave such a store
// byte for byte as it was.
TEST_F(Startup, AStoreOfAWholeRecordOrMoreIsNotTouched) {
  const std::string odd(300, 'q');
  writeFile("kayit.svr", odd);
  client.program.start();
  EXPECT_EQ(readFile("kayit.svr"), odd);
}

// A directory with the store's name makes creating the file fail. The program must then end with
// code 1, show exactly one critical box naming both the file and the working directory, and never
// show the window.
TEST_F(Startup, AStoreThatCannotBeCreatedEndsTheProgramWithAMessageNamingIt) {
  std::filesystem::create_directory("kayit.svr");
  client.program.start();
  ASSERT_TRUE(platform.processEnded());
  EXPECT_EQ(platform.exitCode(), 1);
  const auto boxes = platform.callsTo("messageBox", "critical");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].detail.find("kayit.svr"), std::string::npos);
  EXPECT_NE(boxes[0].detail.find(dir.path().string()), std::string::npos);
  EXPECT_TRUE(platform.callsTo("SuvraTVDuze", "show").empty());
}

// After the unload, advancing 70 seconds must add no platform calls at all, which proves that no
// timer of the client is left running.
TEST_F(Startup, ClosingTheMainWindowEndsTheProgramAndNoTimerTicksAfterwards) {
  client.program.start();
  client.app.dispatch([&] { client.program.mainWindow()().unload(); });
  ASSERT_TRUE(platform.processEnded());
  EXPECT_EQ(platform.exitCode(), 0);
  const size_t before = platform.calls().size();
  platform.advance(70'000);
  EXPECT_EQ(platform.calls().size(), before);
}

}  // namespace
