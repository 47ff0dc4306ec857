// The main window's title bar: image buttons, stay on top, dragging, the site link.
#include <gtest/gtest.h>

#include <functional>

#include "platform/push_button.h"
#include "platform/units.h"
#include "support/headless_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::HeadlessProgram;
using testing_support::TempWorkDir;

// Runs start and checks that the program is still running before each test.
class TitleBar : public ::testing::Test {
 protected:
  void SetUp() override {
    client.program.start();
    ASSERT_FALSE(platform.processEnded());
  }
  plat::Form& window() { return client.program.mainWindow()(); }
  plat::Control& control(const char* name) { return window().control(name); }
  // Calls the handler only when one is set, so a press on a control without it does nothing
  // instead of failing.
  void down(const char* name, int button = plat::kLeftButton) {
    // The control is looked up outside dispatch, and the lambda captures it by reference.
    plat::Control& c = control(name);
    client.app.dispatch([&] {
      if (c.onMouseDown) c.onMouseDown({.button = button});
    });
  }
  void up(const char* name, int button = plat::kLeftButton) {
    plat::Control& c = control(name);
    client.app.dispatch([&] {
      if (c.onMouseUp) c.onMouseUp({.button = button});
    });
  }
  // Which of the given images are visible, as a string of 0 and 1.
  std::string visible(std::initializer_list<const char*> names) {
    std::string out;
    for (const char* n : names) out += control(n).visible() ? '1' : '0';
    return out;
  }

  TempWorkDir dir;
  HeadlessProgram client;
  plat::headless::HeadlessPlatform& platform = client.platform;
};

// About shows on the press and Settings on the release, with any of the three buttons. After the
// release, About's image and its twin are both visible, while the Settings button shows only its
// normal image.
TEST_F(TitleBar, AboutOpensOnThePressAndSettingsOnTheReleaseWithEitherMouseButton) {
  struct Case {
    const char* button;
    const char* twin;
    const char* form;
    bool opensOnPress;
    bool twinAfterRelease;
  } cases[] = {
      {"bilgi", "bilgi2", "Hakkinda", true, true},
      {"ayarlar_1", "ayarlar_2", "Ayarlar", false, false},
  };
  for (int mouse : {plat::kLeftButton, plat::kRightButton, plat::kMiddleButton}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.button) + " with button " + std::to_string(mouse));
      const size_t shown = platform.callsTo(c.form, "show").size();
      down(c.button, mouse);
      EXPECT_EQ(visible({c.button, c.twin}), "01");
      EXPECT_EQ(platform.callsTo(c.form, "show").size(), shown + (c.opensOnPress ? 1 : 0));
      up(c.button, mouse);
      EXPECT_EQ(visible({c.button, c.twin}), c.twinAfterRelease ? "11" : "10");
      EXPECT_EQ(platform.callsTo(c.form, "show").size(), shown + 1);
    }
    // Both windows are unloaded after each mouse button, so that the next round's press or release
    // loads and shows them again.
    client.app.dispatch([&] {
      client.program.hakkinda().loaded()->unload();
      client.program.ayarlar().loaded()->unload();
    });
  }
  EXPECT_FALSE(platform.processEnded());
}

// A right-button release is enough to close. Closing ends with code 0, removes every tray icon
// that was added, and shows no box.
TEST_F(TitleBar, CloseActsOnTheReleaseOfAnyMouseButtonAndEndsTheProgram) {
  down("kapat", plat::kRightButton);
  EXPECT_EQ(visible({"kapat", "kapat2"}), "01");
  EXPECT_FALSE(platform.processEnded());
  up("kapat", plat::kRightButton);
  ASSERT_TRUE(platform.processEnded());
  EXPECT_EQ(platform.exitCode(), 0);
  EXPECT_EQ(platform.callsTo("tray", "remove").size(), platform.callsTo("tray", "add").size());
  EXPECT_TRUE(platform.callsTo("messageBox").empty());
}

// ustte sets state 2, makes the window topmost and hides itself, which leaves ustte2 showing;
// ustte2 brings back state 1. The third and fifth rows repeat a press in the state it would set:
// the count of topmost calls stays put, so no platform call is made. The right button acts like
// the left.
TEST_F(TitleBar, StayOnTopAndStayBelowFollowTheState) {
  struct Step {
    const char* press;
    int mouse;
    bool usttheShown;
    int onTopState;
    bool topmost;
    size_t topmostCalls;
  } steps[] = {
      {"ustte", plat::kLeftButton, false, 2, true, 1},
      {"ustte2", plat::kLeftButton, true, 1, false, 2},
      // ustte2 pressed again in the normal state only shows ustte.
      {"ustte2", plat::kLeftButton, true, 1, false, 2},
      {"ustte", plat::kRightButton, false, 2, true, 3},
      {"ustte", plat::kLeftButton, false, 2, true, 3},
      {"ustte2", plat::kRightButton, true, 1, false, 4},
  };
  // The program starts in state 1, not kept on top.
  ASSERT_TRUE(client.program.shared().OnTopState.is(1));
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.press) + " then state " + std::to_string(s.onTopState));
    down(s.press, s.mouse);
    up(s.press, s.mouse);
    EXPECT_EQ(control("ustte").visible(), s.usttheShown);
    EXPECT_TRUE(control("ustte2").visible());
    EXPECT_TRUE(client.program.shared().OnTopState.is(s.onTopState));
    EXPECT_EQ(platform.topmost("SuvraTVDuze"), s.topmost);
    EXPECT_EQ(platform.callsTo("SuvraTVDuze", "topmost").size(), s.topmostCalls);
  }
}

// Only the left button, on the title bar or the logo, starts a system move. The right and middle
// buttons do nothing at all.
TEST_F(TitleBar, OnlyTheLeftButtonOnTheTitleBarOrTheLogoDragsTheWindow) {
  struct Case {
    const char* where;
    int mouse;
    size_t moves;
  } cases[] = {
      {"baslik", plat::kLeftButton, 1}, {"baslik", plat::kRightButton, 0}, {"baslik", plat::kMiddleButton, 0},
      {"Image1", plat::kLeftButton, 1}, {"Image1", plat::kRightButton, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.where) + " with buttons " + std::to_string(c.mouse));
    // Clears the record so that each case counts only its own calls.
    platform.clearCalls();
    down(c.where, c.mouse);
    up(c.where, c.mouse);
    EXPECT_EQ(platform.callsTo("SuvraTVDuze", "systemMove").size(), c.moves);
    // The move is the only platform call the press and release make.
    EXPECT_EQ(platform.calls().size(), c.moves) << "nothing else happens";
  }
}

TEST_F(TitleBar, MovingOverTheTitleBarTurnsTheChatLabelWhiteAgain) {
  // The label is made black by hand first, so the check below shows the move turning it white.
  client.app.dispatch([&] { control("Sohbet").setForeColor(plat::kBlack); });
  client.app.dispatch([&] { control("baslik").onMouseMove({.x = 100, .y = 100}); });
  EXPECT_EQ(control("Sohbet").foreColor(), plat::kWhite);
}

TEST_F(TitleBar, EachDoubleClickOnTheLogoOpensTheHomePageInANewBrowserWindow) {
  // Each double click opens the home page again; repeated opens are not merged.
  for (int i = 0; i < 2; ++i) client.app.dispatch([&] { control("Image1").onDblClick(); });
  const auto opened = platform.callsTo("browser", "open");
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].detail, "http://service.test/");
  EXPECT_EQ(opened[1].detail, "http://service.test/");
}

// The buttons the user sees, one at each place, in the order of the layout.
std::string seenButtons(const plat::Form& window) {
  // Keeps the accessible buttons that plat::seenAtItsPlace reports as seen, space-separated in the
  // order of controls().
  std::string out;
  for (const auto& c : window.controls())
    if (c->spec().accessibleButton && plat::seenAtItsPlace(*c)) out += (out.empty() ? "" : " ") + c->name();
  return out;
}

TEST_F(TitleBar, EachPlaceShowsOneButtonTheOneOnTop) {
  // At start each place shows its normal image, never its pressed twin.
  const std::string atStart = "ayarlar_1 Image1 Sohbet bilgi ustte kapat simge";
  EXPECT_EQ(seenButtons(window()), atStart);
  // A pressed button shows its pressed look, which is then the one seen there.
  down("kapat");
  EXPECT_EQ(seenButtons(window()), "ayarlar_1 Image1 Sohbet bilgi ustte simge kapat2");
  // Without the release, kapat stays hidden; it is shown again by hand so the later checks see
  // kapat at its place.
  client.app.dispatch([&] { control("kapat").setVisible(true); });
  // Kept on top, the place of ustte shows its twin ustte2, and back.
  down("ustte");
  EXPECT_EQ(seenButtons(window()), "ayarlar_1 Image1 Sohbet bilgi kapat simge ustte2");
  // ustte2 takes the state back to 1, which brings ustte back and restores the starting set.
  down("ustte2");
  EXPECT_EQ(seenButtons(window()), atStart);
}

TEST_F(TitleBar, APressWithoutTheMouseRunsWhatAClickRuns) {
  struct Case {
    const char* button;
    std::function<bool()> done;
  } cases[] = {
      {"ustte", [&] { return platform.topmost("SuvraTVDuze") && !control("ustte").visible(); }},
      {"ustte2", [&] { return !platform.topmost("SuvraTVDuze") && control("ustte").visible(); }},
      {"bilgi", [&] { return platform.callsTo("Hakkinda", "show").size() == 1 && control("bilgi").visible(); }},
      {"ayarlar_1",
       [&] {
         // The settings button itself must stay visible and its pressed twin hidden after a press
         // without the mouse.
         return platform.callsTo("Ayarlar", "show").size() == 1 && control("ayarlar_1").visible() &&
                !control("ayarlar_2").visible();
       }},
      {"Sohbet", [&] { return window().height() == 8745; }},
      // The logo opens the site, as its double click does; its press would drag the window.
      {"Image1",
       [&] {
         // Only one browser opens and the window does not move: the logo's press without the mouse
         // opens the site and never drags.
         return platform.callsTo("browser", "open").size() == 1 &&
                platform.callsTo("SuvraTVDuze", "systemMove").empty();
       }},
      {"simge", [&] { return !window().visible() && control("simge").visible(); }},
      {"kapat", [&] { return platform.processEnded(); }},
  };
  // The order matters: simge hides the window before kapat ends the process, and kapat comes last
  // because nothing runs after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Each condition must be false before its press, so that the press is what makes it true.
    ASSERT_FALSE(c.done());
    plat::pressButton(control(c.button));
    EXPECT_TRUE(c.done());
  }
  EXPECT_EQ(platform.exitCode(), 0);
  EXPECT_TRUE(platform.callsTo("messageBox").empty());
}

}  // namespace
