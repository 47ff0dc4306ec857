// The notification-area icon of the main window, on the headless backend.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "mainwindow/tray_icon.h"
#include "support/headless_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::HeadlessProgram;
using testing_support::TempWorkDir;

// The one tray message that brings the window back.
constexpr plat::TrayMessage kDoubleClick = plat::TrayMessage::LeftDoubleClick;
// The expected tip is 16 characters of text, a NUL, then 47 spaces, 64 bytes in all.
const std::string kTip = std::string("SuvraTV Zezi 2.1") + '\0' + std::string(47, ' ');

// SetUp starts the program, so every test begins with the window up and the icon added. The
// temporary directory is declared before the client for the same reason as in the start-up tests.
class TrayIcon : public ::testing::Test {
 protected:
  void SetUp() override { client.program.start(); }
  plat::Form& window() { return client.program.mainWindow()(); }
  // A right press on simge hides it (the pressed look). The release shows it again and sends the
  // window to the tray. Both steps are dispatched through the application like real input.
  void toTray() {
    plat::Control& simge = window().control("simge");
    client.app.dispatch([&] { simge.onMouseDown({.button = plat::kRightButton}); });
    EXPECT_FALSE(simge.visible()) << "pressed look";
    client.app.dispatch([&] { simge.onMouseUp({.button = plat::kRightButton}); });
    EXPECT_TRUE(simge.visible());
  }

  TempWorkDir dir;
  HeadlessProgram client;
  plat::headless::HeadlessPlatform& platform = client.platform;
};

// Start-up must add exactly one icon whose detail is the tip, and unloading the window must take
// it away again.
TEST_F(TrayIcon, StartUpAddsOneIconWithTheProgramsTipAndShutDownRemovesIt) {
  const auto adds = platform.callsTo("tray", "add");
  ASSERT_EQ(adds.size(), 1u);
  EXPECT_EQ(adds[0].detail, kTip);
  EXPECT_EQ(platform.trayIcons(), 1u);

  client.app.dispatch([&] { window().unload(); });
  EXPECT_EQ(platform.trayIcons(), 0u);
  EXPECT_TRUE(platform.processEnded());
}

// toTray has hidden the window. Nine other messages, including a right and a middle double-click,
// leave it hidden. A left double-click shows it, and a second one on a visible window keeps it
// visible.
TEST_F(TrayIcon, OnlyALeftDoubleClickShowsTheHiddenWindow) {
  toTray();
  ASSERT_FALSE(window().visible());
  // Moves, single clicks, right and middle buttons (right double-click included).
  using enum plat::TrayMessage;
  for (const plat::TrayMessage message :
       {MouseMove, LeftDown, LeftUp, RightDown, RightUp, RightDoubleClick, MiddleDown, MiddleUp, MiddleDoubleClick}) {
    platform.trayMessage(message);
    EXPECT_FALSE(window().visible()) << plat::messageNumber(message);
  }
  platform.trayMessage(kDoubleClick);
  EXPECT_TRUE(window().visible());
  platform.trayMessage(kDoubleClick);
  EXPECT_TRUE(window().visible());
}

// Sohbet is clicked and the window moved first, so that there is state other than the default to
// restore. The calls are cleared after taking the snapshot, so the counts below cover only the
// trip to the tray. After the trip, no region call must have been made: the outline comes back
// unchanged without being set again.
TEST_F(TrayIcon, TheWindowComesBackFromTheTrayAsItWasLeft) {
  client.app.dispatch([&] { window().control("Sohbet").onClick(); });
  plat::Form& w = window();
  w.move(1200, 3400);
  const float left = w.left(), top = w.top(), height = w.height();
  const plat::Region outline = *platform.regionOf("SuvraTVDuze");
  platform.clearCalls();

  toTray();
  EXPECT_FALSE(w.visible());
  EXPECT_EQ(platform.callsTo("SuvraTVDuze", "hideFromTaskList").size(), 1u);
  platform.trayMessage(kDoubleClick);

  EXPECT_EQ(&window(), &w) << "never unloaded";
  EXPECT_TRUE(w.visible());
  EXPECT_FLOAT_EQ(w.left(), left);
  EXPECT_FLOAT_EQ(w.top(), top);
  EXPECT_FLOAT_EQ(w.height(), height);
  EXPECT_EQ(*platform.regionOf("SuvraTVDuze"), outline);
  EXPECT_FLOAT_EQ(w.control("Tv").top(), 4035);
  EXPECT_EQ(client.program.shared().ChatState, core::StateCode(1));
  EXPECT_EQ(client.program.shared().OnTopState, core::StateCode(1));
  EXPECT_TRUE(platform.callsTo("SuvraTVDuze", "region").empty());
}

// Removing a record with image2's handle and uID 1 makes the platform forget the icon. A later
// trip to the tray must add it again, while repeated trips never add a second one.
TEST_F(TrayIcon, GoingToTheTrayAgainAndAgainKeepsOneIconAndBringsBackALostOne) {
  for (int i = 0; i < 3; ++i) toTray();
  EXPECT_EQ(platform.trayIcons(), 1u);

  // The tray host forgets the icon (it restarted, say); the next trip to the tray adds it back.
  plat::TrayIconRecord same{.hWnd = window().control("image2").handle(), .uID = 1};
  platform.services().tray.remove(same);
  ASSERT_EQ(platform.trayIcons(), 0u);
  platform.trayMessage(kDoubleClick);
  toTray();
  EXPECT_EQ(platform.trayIcons(), 1u);
  platform.trayMessage(kDoubleClick);
  EXPECT_TRUE(window().visible());
}

// With no notification area, the window is minimized rather than hidden, and the icon is still
// counted. The calls are cleared once before both trips, so the minimize count stays at 1 after
// tray support returns.
TEST_F(TrayIcon, WithoutANotificationAreaToTrayMinimizesIntoTheTaskbarInstead) {
  platform.setTrayAvailable(false);
  plat::Form& w = window();
  platform.clearCalls();

  toTray();
  EXPECT_TRUE(w.visible()) << "minimized, not hidden: nothing could bring a hidden window back";
  EXPECT_EQ(platform.callsTo("SuvraTVDuze", "minimizeToTaskList").size(), 1u);
  EXPECT_TRUE(platform.callsTo("SuvraTVDuze", "hide").empty());
  EXPECT_EQ(platform.trayIcons(), 1u) << "the icon stays, for a notification area that starts later";

  // Once a notification area is there, To tray goes there again.
  platform.setTrayAvailable(true);
  toTray();
  EXPECT_FALSE(w.visible());
  EXPECT_EQ(platform.callsTo("SuvraTVDuze", "minimizeToTaskList").size(), 1u);
}

// bringBack must restore from both the hidden and the minimized state with one show call and the
// position kept. An already visible window also gets exactly one show call.
TEST_F(TrayIcon, AnotherStartBringsTheWindowBackAsTheIconDoes) {
  plat::Form& w = window();
  w.move(1200, 3400);
  for (const bool trayAvailable : {true, false}) {
    platform.setTrayAvailable(trayAvailable);
    toTray();
    platform.clearCalls();
    client.program.bringBack();
    EXPECT_TRUE(w.visible()) << trayAvailable;
    EXPECT_EQ(platform.callsTo("SuvraTVDuze", "show").size(), 1u) << "shown, and with it raised and activated";
    EXPECT_FLOAT_EQ(w.left(), 1200);
    EXPECT_FLOAT_EQ(w.top(), 3400);
  }
  // A window in view is raised and activated all the same.
  platform.clearCalls();
  client.program.bringBack();
  EXPECT_EQ(platform.callsTo("SuvraTVDuze", "show").size(), 1u);
}

// After the program has ended, bringBack must not reach the platform at all.
TEST_F(TrayIcon, AnotherStartAfterTheEndChangesNothing) {
  client.app.dispatch([&] { window().unload(); });
  platform.clearCalls();
  client.program.bringBack();
  EXPECT_TRUE(platform.calls().empty());
}

// A window with only what the icon needs, whose activation can send the icon a message
// while the double-click that showed it is still being handled.
plat::FormSpec trayHostSpec() {
  // image2 is an invisible picture box whose handle the icon record carries; simge is the image
  // the icon needs.
  plat::FormSpec spec{.name = "Host"};
  spec.controls = {
      {.name = "image2", .kind = plat::ControlKind::PictureBox, .visible = false},
      {.name = "simge", .kind = plat::ControlKind::Image},
  };
  return spec;
}

class TrayHost : public plat::Form {
 public:
  // The icon gets a callback that does nothing. Mouse moves on image2 are forwarded to the icon's
  // handler, the only link from image2 to the icon in this host.
  TrayHost(core::Context& ctx, std::function<void()> onActivate)
      : plat::Form(ctx.app, trayHostSpec()), icon(ctx, *this, [] {}), onActivate_(std::move(onActivate)) {
    control("image2").onMouseMove = [this](const plat::MouseEvent& e) { icon.image2_MouseMove(e); };
  }
  // Runs the test's callback each time the host is activated.
  void Form_Activate() override { onActivate_(); }
  mainwindow::TrayIcon icon;

 private:
  std::function<void()> onActivate_;
};

// Builds a context without a full Program: app and m are declared before ctx because ctx is built
// from them.
class TrayIconAlone : public ::testing::Test {
 protected:
  plat::headless::HeadlessPlatform platform;
  plat::Application app{platform.services()};
  core::Module1 m;
  core::Context ctx{app, m, core::ServiceAddress{"http://service.test"}};
};

// The record is read as little-endian 32-bit fields: 88 at offset 0, image2's handle at 4, 1 at 8,
// 7 at 12, 512 at 16, and a non-zero value at 20. The 64-byte tip follows from offset 24, and 24 +
// 64 = 88 bytes in all.
TEST_F(TrayIconAlone, TheRecordHasTheLayoutTheTrayExpects) {
  TrayHost host(ctx, [] {});
  host.icon.fill();
  const auto bytes = host.icon.record().bytes();
  const std::uint32_t hWnd = host.control("image2").handle();
  auto u32 = [&](size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
  };
  EXPECT_EQ(u32(0), 88u);
  EXPECT_EQ(u32(4), hWnd);
  EXPECT_EQ(u32(8), 1u);
  EXPECT_EQ(u32(12), 7u);
  EXPECT_EQ(u32(16), 512u);
  EXPECT_NE(u32(20), 0u) << "the window's icon";
  EXPECT_EQ(std::string(bytes.begin() + 24, bytes.end()), kTip);
}

TEST_F(TrayIconAlone, AMessageThatArrivesWhileTheWindowIsBeingShownIsIgnored) {
  int reentered = 0;
  // While the first double-click is being handled, activation sends a second one. reentered
  // staying at 1 and a single show call prove that the nested message was ignored.
  TrayHost host(ctx, [&] {
    ++reentered;
    platform.trayMessage(kDoubleClick);
  });
  host.icon.fill();
  host.icon.add();

  platform.trayMessage(kDoubleClick);
  EXPECT_TRUE(host.visible());
  EXPECT_EQ(reentered, 1);
  EXPECT_EQ(platform.callsTo("Host", "show").size(), 1u);

  // The flag is clear again once the double-click has been handled.
  host.hide();
  platform.trayMessage(kDoubleClick);
  EXPECT_TRUE(host.visible());
}

}  // namespace
