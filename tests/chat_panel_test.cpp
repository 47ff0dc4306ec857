// The live-chat panel of the main window, on the headless backend.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <stdexcept>

#include "core/file_error.h"
#include "mainwindow/window_shape.h"
#include "platform/errors.h"
#include "platform/units.h"
#include "service/chat_panel.h"
#include "support/headless_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::HeadlessProgram;
using testing_support::TempWorkDir;

// The address the chat view must show once the chat page has been requested.
const char* const kChatPage = "http://service.test/sohbet/sohbet.php";

class ChatPanel : public ::testing::Test {
 protected:
  void SetUp() override { client.program.start(); }
  plat::Form& window() { return client.program.mainWindow()(); }
  void clickChat() {
    client.app.dispatch([&] { window().control("Sohbet").onClick(); });
  }
  // Subtracts one, because start already navigates the chat view once; that is the state the
  // table's first row expects, with a count of zero and about:blank.
  size_t chatPageRequests() { return platform.callsTo("SuvraTVDuze.chat_html", "navigate").size() - 1; }

  TempWorkDir dir;
  HeadlessProgram client;
  plat::headless::HeadlessPlatform& platform = client.platform;
  // The program's shared state, read and written directly by the tests.
  core::Module1& m = client.program.shared();
};

TEST_F(ChatPanel, ClicksAlternateTheLayoutsAndTheChatPageIsRequestedAtTheFirstOpeningOnly) {
  struct State {
    int clicks;
    int chatState;
    int chatPageState;
    float height, stripTop, altTop, tvTop;
    bool panelShown;
    size_t pageRequests;
  };
  // Each row is the state after that many clicks in total: odd counts open the panel (ChatState 1,
  // height 8745), even counts close it (3, 5490). ChatPageState moves from 2 to 1 at the first
  // opening and stays there, so the page is requested only once.
  const State states[] = {
      {0, 3, 2, 5490, 840, 5220, 810, false, 0},
      {1, 1, 1, 8745, 4095, 8475, 4035, true, 1},
      {2, 3, 1, 5490, 840, 5220, 810, false, 1},
      {3, 1, 1, 8745, 4095, 8475, 4035, true, 1},
  };
  int clicks = 0;
  for (const State& s : states) {
    // The click count carries over between rows, so each row adds only the clicks it needs; row 2,
    // for example, adds one click to row 1's one.
    for (; clicks < s.clicks; ++clicks) clickChat();
    SCOPED_TRACE(s.clicks);
    plat::Form& w = window();
    EXPECT_EQ(m.ChatState, core::StateCode(s.chatState));
    EXPECT_EQ(m.ChatPageState, core::StateCode(s.chatPageState));
    EXPECT_FLOAT_EQ(w.height(), s.height);
    EXPECT_FLOAT_EQ(w.control("sol").top(), s.stripTop);
    EXPECT_FLOAT_EQ(w.control("sag").top(), s.stripTop);
    EXPECT_FLOAT_EQ(w.control("alt").top(), s.altTop);
    EXPECT_FLOAT_EQ(w.control("Tv").top(), s.tvTop);
    for (const char* strip : {"golge", "chat_sol", "chat_sag", "chat_alt"})
      EXPECT_EQ(w.control(strip).visible(), s.panelShown) << strip;
    EXPECT_EQ(chatPageRequests(), s.pageRequests);
    EXPECT_EQ(w.control("chat_html").locationUrl(), s.pageRequests ? kChatPage : "about:blank");
    // The outline follows the new height, and its side strips are cut exactly while the
    // panel is open.
    const plat::Region* outline = platform.regionOf("SuvraTVDuze");
    ASSERT_NE(outline, nullptr);
    // For height 8745 the point at twipsToPixels(8745) - 6 lies inside and the one at
    // twipsToPixels(8745) lies outside, so the bottom edge follows the height. The point at y 100
    // is cut away only while the panel is shown.
    EXPECT_EQ(outline->contains(0, plat::twipsToPixels(s.height) - 6), true);
    EXPECT_EQ(outline->contains(0, plat::twipsToPixels(s.height)), false);
    EXPECT_EQ(outline->contains(0, 100), !s.panelShown);
    // Left edges, widths and the chat view itself never move.
    EXPECT_FLOAT_EQ(w.width(), 8235);
    EXPECT_FLOAT_EQ(w.control("Tv").left(), 210);
    EXPECT_FLOAT_EQ(w.control("chat_html").top(), 795);
    EXPECT_TRUE(w.control("chat_html").visible());
  }
  // Four outlines: one set at start and one for each of the three clicks.
  EXPECT_EQ(platform.callsTo("SuvraTVDuze", "region").size(), 4u) << "one outline per toggle";
}

TEST_F(ChatPanel, AnyStateOtherThanOpenCountsAsClosed) {
  // An unset code, 0 and 2 are each treated as closed, so one click opens the panel from any of
  // them.
  for (std::optional<int> state : {std::optional<int>{}, std::optional<int>{0}, std::optional<int>{2}}) {
    m.ChatState = state ? core::StateCode(*state) : core::StateCode();
    clickChat();
    EXPECT_EQ(m.ChatState, core::StateCode(1));
    EXPECT_FLOAT_EQ(window().height(), 8745);
  }
}

// The mouse move sets the label to black, and the click that follows does not reset it.
TEST_F(ChatPanel, TheLabelTurnsBlackUnderTheMouseAndStaysSo) {
  plat::Control& label = window().control("Sohbet");
  EXPECT_EQ(label.foreColor(), plat::kWhite);
  client.app.dispatch([&] { label.onMouseMove({.x = 30, .y = 40}); });
  EXPECT_EQ(label.foreColor(), plat::kBlack);
  clickChat();
  EXPECT_EQ(label.foreColor(), plat::kBlack);
}

// The main window's panel with a window-shape step that can be made to fail.
class ChatPanelFailure : public ChatPanel {
 protected:
  // Builds a second panel on the same window. Its window-shape step first runs the test's failure,
  // if one is set, and then shapes the window for the current ChatState.
  void SetUp() override {
    ChatPanel::SetUp();
    panel = std::make_unique<service::ChatPanel>(client.program.context(), window(), [this] {
      if (failure) failure();
      // Reads ChatState at the time of the call, so the shape matches whatever state the toggle
      // has reached.
      mainwindow::formKes(window(), m.ChatState);
    });
  }
  void clickPanel() {
    client.app.dispatch([&] { panel->Sohbet_Click(); });
  }
  std::function<void()> failure;
  std::unique_ptr<service::ChatPanel> panel;
};

// Both kinds of missing-file error end the program with code 1 after one critical box. The
// window's own unload does not run, so the tray icon stays and ChatState is left at 3.
TEST(ChatPanelMissingFile, EndsTheProgramWithItsMessageAndLeavesTheTrayIcon) {
  const std::function<void()> missing[] = {
      [] { throw core::FileError("açılamadı", "golge.gif", ENOENT); },
      [] { throw plat::FileNotFound("golge.gif"); },
  };
  for (const auto& fail : missing) {
    TempWorkDir dir;
    HeadlessProgram client;
    client.program.start();
    service::ChatPanel failing(client.program.context(), client.program.mainWindow()(), fail);
    client.app.dispatch([&] { failing.Sohbet_Click(); });

    EXPECT_EQ(client.platform.exitCode(), 1);
    const auto boxes = client.platform.callsTo("messageBox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].op, "critical");
    EXPECT_EQ(boxes[0].detail, "|SuvraTv Zezi Screen Resmi Bulunamadı !!!\rProgram şimdi sonlandırılacaktır...");
    // The window's own shut-down does not run: no unload, the icon stays.
    EXPECT_TRUE(client.platform.callsTo("SuvraTVDuze", "destroy").empty());
    EXPECT_TRUE(client.platform.callsTo("tray", "remove").empty());
    EXPECT_EQ(client.platform.trayIcons(), 1u);
    EXPECT_EQ(client.program.shared().ChatState, core::StateCode(3));
  }
}

// The first three failures (an access error, a runtime error and a thrown int) are swallowed with
// no message box. Opening stops after the shadow strip and the new height, so ChatState stays 3,
// which counts as closed. The next click without a failure then opens the panel fully.
TEST_F(ChatPanelFailure, AnyOtherFailureAbandonsTheToggleSilentlyAndTheNextClickTogglesAgain) {
  const std::function<void()> others[] = {
      [] { throw core::FileError("yazılamadı", "kayit.svr", EACCES); },
      [] { throw std::runtime_error("refused"); },
      [] { throw 6; },
  };
  for (const auto& fail : others) {
    failure = fail;
    clickPanel();
    // Opening got as far as the shadow strip and the new height.
    EXPECT_EQ(m.ChatState, core::StateCode(3));
    EXPECT_TRUE(window().control("golge").visible());
    EXPECT_FLOAT_EQ(window().height(), 8745);
    // The Tv control is still at its closed position, 810, because the step that moves it comes
    // after the window-shape step that threw.
    EXPECT_FLOAT_EQ(window().control("Tv").top(), 810);
    EXPECT_FALSE(window().control("chat_sol").visible());
    EXPECT_EQ(chatPageRequests(), 0u);
  }
  // No failure in the loop raised a box or ended the process.
  EXPECT_TRUE(platform.callsTo("messageBox").empty());
  EXPECT_FALSE(platform.processEnded());

  failure = nullptr;
  clickPanel();
  EXPECT_EQ(m.ChatState, core::StateCode(1));
  EXPECT_FLOAT_EQ(window().control("Tv").top(), 4035);
  EXPECT_TRUE(window().control("chat_sol").visible());
  EXPECT_EQ(chatPageRequests(), 1u);
}

}  // namespace
