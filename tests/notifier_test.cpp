// The notifier popup's timeline and geometry, on the headless backend's virtual clock.
#include <gtest/gtest.h>

#include <optional>

#include "notifier/notice.h"
#include "support/headless_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::HeadlessProgram;
using testing_support::TempWorkDir;

constexpr float kScreenW = 1280 * 15, kScreenH = 1024 * 15;

class Notifier : public ::testing::Test {
 protected:
  void SetUp() override {
    client.program.start();
    // The popup takes the screen size afresh at every load.
    platform.setScreenPixels(1280, 1024);
  }

  // Raises a notice now; returns the virtual time it was raised at.
  long long raise(const std::string& url) {
    client.app.dispatch([&] { notifier::raiseNotice(client.program.haberci(), url); });
    return platform.nowMs();
  }
  void advanceTo(long long ms) { platform.advance(ms - platform.nowMs()); }
  notifier::Haberci* popup() { return client.program.haberci().loaded(); }
  size_t sounds() { return platform.callsTo("sound", "play").size(); }

  TempWorkDir dir;
  HeadlessProgram client;
  core::Module1& m = client.program.shared();
  plat::headless::HeadlessPlatform& platform = client.platform;
};

TEST_F(Notifier, LoadsBelowTheScreenAtZeroHeightOnTopWithoutTakingFocus) {
  raise("http://pages.test/a");
  ASSERT_NE(popup(), nullptr);
  EXPECT_TRUE(popup()->visible());
  EXPECT_FLOAT_EQ(popup()->left(), kScreenW - 2700 - 200);
  EXPECT_FLOAT_EQ(popup()->top(), kScreenH);
  EXPECT_FLOAT_EQ(popup()->width(), 2700);
  EXPECT_FLOAT_EQ(popup()->height(), 0);
  EXPECT_FLOAT_EQ(m.ScreenWidth, kScreenW);
  EXPECT_EQ(m.PopupTop, 1);
  EXPECT_TRUE(platform.topmost("haberci"));
  EXPECT_FALSE(popup()->spec().takesFocus);
  EXPECT_EQ(popup()->control("link").locationUrl(), "http://pages.test/a");
  EXPECT_TRUE(popup()->control("Timer4").enabled());
  for (const char* idle : {"Timer1", "Timer2", "ekrandakalmasuresi"})
    EXPECT_FALSE(popup()->control(idle).enabled()) << idle;

  // Shown first, then pointed at the page.
  std::vector<std::string> order;
  for (const auto& c : platform.calls())
    if (c.target.starts_with("haberci") && (c.op == "show" || c.op == "navigate")) order.push_back(c.op);
  EXPECT_EQ(order, (std::vector<std::string>{"show", "navigate"}));
}

// Where the popup stands at moments of one notice with the popup option on.
struct Moment {
  long long ms;                         // since the notice
  std::optional<float> topBelowScreen;  // ScreenHeight − Top; nothing: unloaded
  float height;
  bool visible;
  size_t sounds;
};

TEST_F(Notifier, RisesAfterFiveSecondsStaysTenAndSinksAway) {
  m.PopupOption = 2;
  m.SoundOption = 2;
  const long long t0 = raise("http://pages.test/a");
  const Moment timeline[] = {
      {4999, 0, 0, true, 0},         // waiting below the screen
      {5000, 0, 0, true, 1},         // sound; the rise starts with the next step
      {5030, 801, 326, true, 1},     // first step
      {5420, 2101, 1626, true, 1},   // fourteenth
      {5450, 2201, 1726, true, 1},   // fifteenth: full size
      {5480, 2201, 1726, true, 1},   // sixteenth only stops the rise
      {15000, 2201, 1726, true, 1},  // on screen for ten seconds
      {15030, 2101, 1626, true, 1},  // first step down
      {15510, 501, 26, true, 1},     // seventeenth
      {15540, 401, 26, false, 1},    // eighteenth hides it
      {15690, -99, 26, false, 1},    // twenty-third passes the screen's edge
      {15719, -99, 26, false, 1},
      {15720, std::nullopt, 0, false, 1},  // twenty-fourth unloads it
      {40000, std::nullopt, 0, false, 1},
  };
  for (const Moment& at : timeline) {
    SCOPED_TRACE(at.ms);
    advanceTo(t0 + at.ms);
    EXPECT_EQ(sounds(), at.sounds);
    if (!at.topBelowScreen) {
      EXPECT_EQ(popup(), nullptr);
      continue;
    }
    ASSERT_NE(popup(), nullptr);
    EXPECT_FLOAT_EQ(kScreenH - popup()->top(), *at.topBelowScreen);
    EXPECT_FLOAT_EQ(popup()->height(), at.height);
    EXPECT_EQ(popup()->visible(), at.visible);
  }
  EXPECT_EQ(platform.callsTo("sound", "play")[0].detail, "type.wav");
  const auto pages = platform.callsTo("haberci.link", "navigate");
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages.back().detail, "about:blank");
  EXPECT_EQ(platform.callsTo("haberci", "create").size(), 1u);
}

TEST_F(Notifier, SlidesInOnlyForThePopupOptionOrAfterAnUpdateNoticeAndSoundsOnlyForTheSoundOption) {
  struct Case {
    const char* name;
    std::optional<int> popup, update, sound;
    bool slides, sounds;
  } cases[] = {
      {"popup on", 2, {}, {}, true, false},
      {"popup off after an update notice", 1, 2, 1, true, false},
      {"nothing set yet, sound on", {}, {}, 2, false, true},
      {"both off", 1, {}, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempWorkDir caseDir;
    HeadlessProgram fresh;
    fresh.program.start();
    core::Module1& shared = fresh.program.shared();
    if (c.popup) shared.PopupOption = *c.popup;
    if (c.update) shared.UpdateNoticeState = *c.update;
    if (c.sound) shared.SoundOption = *c.sound;
    auto& slot = fresh.program.haberci();
    fresh.app.dispatch([&] { notifier::raiseNotice(slot, "http://pages.test/b"); });

    fresh.platform.advance(5000 + 15 * 30);
    ASSERT_NE(slot.loaded(), nullptr);
    EXPECT_FLOAT_EQ(slot.loaded()->height(), c.slides ? 1726 : 0);
    EXPECT_EQ(fresh.platform.callsTo("sound", "play").size(), c.sounds ? 1u : 0u);

    // A popup that never rose is still at the screen's edge: the first step down unloads it.
    fresh.platform.advance(15'030 - 5450 - 1);
    EXPECT_NE(slot.loaded(), nullptr);
    fresh.platform.advance(1);
    EXPECT_EQ(slot.loaded() == nullptr, !c.slides);
  }
}

TEST_F(Notifier, ASecondNoticeWhileUpShowsItsPageAtOnceAndKeepsThePlace) {
  m.PopupOption = 2;
  m.SoundOption = 2;
  const long long t0 = raise("http://pages.test/first");
  advanceTo(t0 + 7000);
  ASSERT_FLOAT_EQ(popup()->height(), 1726);
  const float top = popup()->top();

  raise("http://pages.test/second");
  EXPECT_EQ(popup()->control("link").locationUrl(), "http://pages.test/second");
  EXPECT_EQ(platform.callsTo("haberci", "create").size(), 1u) << "no second load";
  EXPECT_EQ(m.PopupTop, 1501);

  advanceTo(t0 + 12'000 + 60);
  EXPECT_EQ(sounds(), 2u);
  EXPECT_FALSE(popup()->control("Timer1").enabled());
  EXPECT_FLOAT_EQ(popup()->top(), top);
  EXPECT_FLOAT_EQ(popup()->height(), 1726);

  // The time on screen still counts from the first notice.
  advanceTo(t0 + 15'720);
  EXPECT_EQ(popup(), nullptr);
}

TEST_F(Notifier, TheCloseImageUnloadsItBeforeAnySoundOrRise) {
  m.PopupOption = 2;
  m.SoundOption = 2;
  const long long t0 = raise("http://pages.test/a");
  advanceTo(t0 + 2000);
  client.app.dispatch([&] { popup()->control("Image1").onClick(); });
  EXPECT_EQ(popup(), nullptr);
  const size_t callsAfterClose = platform.callsTo("haberci").size();
  advanceTo(t0 + 30'000);
  EXPECT_EQ(sounds(), 0u);
  EXPECT_EQ(platform.callsTo("haberci").size(), callsAfterClose) << "nothing of the popup runs any more";

  // The next notice loads it afresh.
  raise("http://pages.test/b");
  EXPECT_EQ(m.PopupTop, 1);
  EXPECT_EQ(platform.callsTo("haberci", "create").size(), 2u);
}

}  // namespace
