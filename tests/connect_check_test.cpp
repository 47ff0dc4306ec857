// The one update check at start-up, against a real HTTP server on the loopback interface.
#include <gtest/gtest.h>

#include "curl_fetch.h"
#include "support/headless_program.h"
#include "support/loopback_servers.h"
#include "support/temp_dir.h"

namespace {

using testing_support::HeadlessProgram;
using testing_support::LoopbackHttpServer;
using testing_support::readFile;
using testing_support::TempWorkDir;
using testing_support::writeFile;

class Check : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every fetch is a real blocking request to the loopback server.
    platform.setFetcher([](const std::string& url) { return plat::fetchBlocking(url); });
  }
  void startAndCheck() {
    client.program.start();
    // Snapshot of kayit.svr after start, compared at the end to show that the check wrote nothing.
    placeholder = readFile("kayit.svr");
    // Advancing 5000 ms lets the start-up check run and its notice be raised.
    platform.advance(5000);
  }
  std::vector<std::string> notices() { return testing_support::noticesRaised(platform); }

  TempWorkDir dir;
  LoopbackHttpServer feed{"/tvupdate/tvupdate.txt"};
  HeadlessProgram client{feed.origin()};
  core::Module1& m = client.program.shared();
  plat::headless::HeadlessPlatform& platform = client.platform;
  std::string placeholder;
};

struct CheckCase {
  const char* name;
  std::string text;
  std::vector<std::string> notices;
};

class CheckFormat : public Check, public ::testing::WithParamInterface<CheckCase> {};

// The cases show the rules. Only the version line is trimmed, and the comparison keeps letter
// case. The key line must match exactly, and with CR line ends it does not. Blocks are announced
// in file order, and a block cut short is ignored. An address that is not a web page becomes
// about:blank, and a windows-1254 byte is turned into UTF-8. The current version is the one in the
// second case, "duze 2,1".
TEST_P(CheckFormat, AnnouncesEveryDifferingVersion) {
  feed.serve(GetParam().text);
  startAndCheck();
  EXPECT_EQ(notices(), GetParam().notices);
  // The update notice state is set, to 2, only when at least one notice was raised, and the
  // notifier's Timer4 is then running.
  EXPECT_EQ(m.UpdateNoticeState.isSet(), !GetParam().notices.empty());
  if (!GetParam().notices.empty()) {
    EXPECT_TRUE(m.UpdateNoticeState.is(2));
    EXPECT_TRUE(client.program.haberci().loaded()->control("Timer4").enabled());
  }
  EXPECT_EQ(readFile("kayit.svr"), placeholder) << "the check stores nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CheckFormat,
    ::testing::Values(
        CheckCase{"ANewerVersion", "tv_update=1\nduze 2,2\nhttp://h/guncelle\n", {"http://h/guncelle"}},
        CheckCase{"TheSameVersionWithSpaces", "tv_update=1\n  duze 2,1 \nhttp://h/g\n", {}},
        CheckCase{"TheSameVersionInOtherLetters", "tv_update=1\nDuze 2,1\nhttp://h/g\n", {"http://h/g"}},
        CheckCase{"TheKeyLineIsNotTrimmed", "tv_update=1 \nduze 2,2\nhttp://h/g\n", {}},
        CheckCase{"CarriageReturnLineEnds", "tv_update=1\r\nduze 2,2\r\nhttp://h/g\r\n", {}},
        CheckCase{"TwoBlocksInFileOrder",
                  "x\ntv_update=1\nduze 2,2\nhttp://h/1\ntv_update=1\nduze 3\nhttps://h/2\n",
                  {"http://h/1", "https://h/2"}},
        CheckCase{"ABlockCutShort", "tv_update=1\nduze 2,2", {}},
        CheckCase{"AnAddressThatIsNoWebPage", "tv_update=1\nduze 2,2\njavascript:alert(1)\n", {"about:blank"}},
        CheckCase{
            "AWindowsEncodedAddress", "tv_update=1\nduze 2,2\nhttp://h/g\xFCncelle\n", {"http://h/g\xC3\xBCncelle"}},
        CheckCase{"NewsBlocksAreNotItsBusiness", "h_update=1\nT\nhttp://h/n\nk\nx\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Check, ReadsOnlyTheSoundOption) {
  // Two 10-byte fields, sound then popup, each padded with spaces; only the sound field is read,
  // so the popup option stays unset.
  writeFile("ayarlar.svr", "on        on        ");
  startAndCheck();
  EXPECT_TRUE(m.SoundOption.is(2));
  EXPECT_FALSE(m.PopupOption.isSet());
}

TEST_F(Check, AFailedFetchShowsNothingAndIsNotRetried) {
  // The first answer fails with status 500. A good answer served later, with 70 seconds passing,
  // must still raise nothing, since the check runs only once.
  feed.serve("tv_update=1\nduze 2,2\nhttp://h/g\n", 500);
  startAndCheck();
  feed.serve("tv_update=1\nduze 2,2\nhttp://h/g\n");
  platform.advance(70'000);
  EXPECT_TRUE(notices().empty());
  EXPECT_FALSE(m.UpdateNoticeState.isSet());
  EXPECT_FALSE(platform.processEnded());
}

TEST_F(Check, AfterAnUpdateNoticeEveryNewsNoticeSlidesIn) {
  writeFile("ayarlar.svr", "off       off       ");
  feed.serve("tv_update=1\nduze 2,2\nhttp://h/g\nh_update=1\nT\nhttp://h/n\nk\nx\n");
  startAndCheck();
  auto& haberci = client.program.haberci();
  // 5000 ms plus 15 steps of 30 ms is enough for the notice to slide to its full height, 1726.
  platform.advance(5000 + 15 * 30);
  ASSERT_NE(haberci.loaded(), nullptr);
  EXPECT_FLOAT_EQ(haberci.loaded()->height(), 1726) << "the update notice itself slides in";

  // Moves to the absolute time 65 500 ms, the first news poll, however far the clock already is.
  platform.advance(65'500 - platform.nowMs());  // the first news poll
  // Popup was stored as off, yet the option reads 1 here.
  ASSERT_TRUE(m.PopupOption.is(1));
  EXPECT_EQ(haberci.loaded()->control("link").locationUrl(), "http://h/n");
  platform.advance(5000 + 15 * 30);
  EXPECT_FLOAT_EQ(haberci.loaded()->height(), 1726);
}

}  // namespace
