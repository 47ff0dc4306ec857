// The regular news poll against a real HTTP server on the loopback interface.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "curl_fetch.h"
#include "support/headless_program.h"
#include "support/journal_bytes.h"
#include "support/loopback_servers.h"
#include "support/temp_dir.h"

using testing_support::journalOf;

namespace {

using testing_support::HeadlessProgram;
using testing_support::LoopbackHttpServer;
using testing_support::readFile;
using testing_support::TempWorkDir;
using testing_support::writeFile;

// The origin the client is built with. The fetcher checks that every requested URL starts with it,
// then swaps it for upstream.
constexpr char kOrigin[] = "http://service.test";
constexpr long long kPollMs = 65'500;

// Cuts to width and pads with spaces: "k" at width 50 becomes "k" plus 49 spaces, and 60 'k's
// become 50.
std::string padded(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

// One record of the message store as its bytes.
std::string record(std::string_view key, std::string_view title, std::string_view link, std::string_view text,
                   std::string_view state = "Yeni") {
  // The fields sit at offsets 0, 50, 100, 150 and 250 of a 260-byte record; state defaults to the
  // value a newly stored item gets.
  return padded(key, 50) + padded(title, 50) + padded(link, 50) + padded(text, 100) + padded(state, 10);
}
const std::string kPlaceholder = record("SuvraTV Zezi", "SuvraTV Zezi", "SuvraTV Zezi", "SuvraTV Zezi", "bos");

// Lines follow the marker in title, link, key, text order, unlike the record's key-first order.
std::string block(std::string_view title, std::string_view link, std::string_view key, std::string_view text) {
  std::string out = "h_update=1\n";
  for (auto line : {title, link, key, text}) (out += line) += '\n';
  return out;
}

// The client with its service on a loopback server that the test can swap for another.
class Poll : public ::testing::Test {
 protected:
  // The fetcher reads upstream and limits at each call, so a test may repoint them between ticks.
  void SetUp() override {
    platform.setFetcher([this](const std::string& url) {
      EXPECT_TRUE(url.starts_with(kOrigin)) << url;
      return plat::fetchBlocking(upstream + url.substr(sizeof kOrigin - 1), limits);
    });
    client.program.start();
  }

  // Runs the next tick of the poll.
  void poll() { platform.advance(kPollMs - platform.nowMs() % kPollMs); }
  std::string store() { return readFile("kayit.svr"); }
  // The addresses the client opened for announced items, in order.
  std::vector<std::string> notices() { return testing_support::noticesRaised(platform); }

  // Member order matters: dir comes before the servers and client, upstream after feed, and m and
  // platform after client.
  TempWorkDir dir;
  LoopbackHttpServer feed{"/tvupdate/tvupdate.txt"};
  std::string upstream = feed.origin();
  plat::FetchLimits limits;
  HeadlessProgram client{kOrigin};
  core::Module1& m = client.program.shared();
  plat::headless::HeadlessPlatform& platform = client.platform;
};

struct FormatCase {
  const char* name;
  std::string text;
  std::vector<std::string> appended;  // records, in order
};

class PollFormat : public Poll, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(PollFormat, StoresWhatTheTextSays) {
  feed.serve(GetParam().text);
  poll();
  std::string expected = kPlaceholder;
  for (const auto& r : GetParam().appended) expected += r;
  EXPECT_EQ(store(), expected);
  // Each stored record is announced once, so the notice count equals the number of records
  // appended.
  EXPECT_EQ(notices().size(), GetParam().appended.size());
  EXPECT_FALSE(platform.processEnded());
}

// Ten characters over the 50-byte key field. The long key is cut when stored yet must still be
// recognised.
const std::string kLong60(60, 'k');

INSTANTIATE_TEST_SUITE_P(
    Rules, PollFormat,
    ::testing::Values(
        FormatCase{"WindowsBytesReachTheRecordUnchanged",
                   block("Ba\xFEl\xFDk", "http://h/1", "k1", "Metin \xE7ok"),
                   {record("k1", "Ba\xFEl\xFDk", "http://h/1", "Metin \xE7ok")}},
        FormatCase{"SpacesAreTrimmedTabsStay",
                   "  h_update=1  \n  T  \n  http://h/2 \n\tk2 \n x\t\n",
                   {record("\tk2", "T", "http://h/2", "x\t")}},
        FormatCase{"CarriageReturnsSpoilTheKeyLine", "h_update=1\r\nT\r\nhttp://h/3\r\nk3\r\nx\r\n", {}},
        FormatCase{
            "OtherSpellingsAreOrdinaryLines",
            "H_update=1\nT\nhttp://h/\nkA\nx\nh_update = 1\nT\nhttp://h/\nkB\nx\nh_update=2\nT\nhttp://h/\nkC\nx\n",
            {}},
        FormatCase{"FieldsAreCutToTheirWidths",
                   block(std::string(60, 'T'), "http://h/" + std::string(60, 'p'), kLong60, std::string(120, 'x')),
                   {record(kLong60, std::string(60, 'T'), "http://h/" + std::string(60, 'p'), std::string(120, 'x'))}},
        FormatCase{"ABlockCutShortIsIgnored", "h_update=1\nT\nhttp://h/\nk", {}},
        FormatCase{
            "AFullBlockNeedsNoFinalLineFeed", "h_update=1\nT\nhttp://h/\nk\nx", {record("k", "T", "http://h/", "x")}},
        FormatCase{"TwoBlocksAreStoredInFileOrder",
                   "noise\n" + block("T2", "http://h/2", "k2", "b") + block("T1", "http://h/1", "k1", "a"),
                   {record("k2", "T2", "http://h/2", "b"), record("k1", "T1", "http://h/1", "a")}},
        FormatCase{"TheSameBlockTwiceIsStoredOnce",
                   block("T", "http://h/", "k", "x") + block("T", "http://h/", "k", "x"),
                   {record("k", "T", "http://h/", "x")}},
        FormatCase{"ALineOfABlockCanStartABlockOfItsOwn",
                   "h_update=1\nh_update=1\nhttp://h/a\nkA\nX\nY\n",
                   {record("kA", "h_update=1", "http://h/a", "X"), record("X", "http://h/a", "kA", "Y")}},
        FormatCase{"AnEmptyTextHoldsNothing", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only http and https addresses are opened, in full and converted to UTF-8. Anything else,
// including an empty link, opens about:blank. The 79-character address is opened whole, although
// its record keeps only 50.
TEST_F(Poll, OnlyWebAddressesAreOpenedAndTheyAreOpenedInFull) {
  struct {
    std::string link, opened;
  } cases[] = {
      {"http://h/a", "http://h/a"},
      {"https://h/b", "https://h/b"},
      {"http://h/\xFE?q=\xE7", "http://h/\xC5\x9F?q=\xC3\xA7"},
      {"http://h/" + std::string(70, 'z'), "http://h/" + std::string(70, 'z')},
      {"file:///etc/passwd", "about:blank"},
      {"javascript:alert(1)", "about:blank"},
      {"data:text/html,<b>x</b>", "about:blank"},
      {"/tvupdate/page.html", "about:blank"},
      {"", "about:blank"},
  };
  std::string text, expectedStore = kPlaceholder;
  std::vector<std::string> expectedNotices;
  // Each case gets its own key, so every block is new and stored.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string key = "k" + std::to_string(i);
    text += block("T", cases[i].link, key, "x");
    expectedStore += record(key, "T", cases[i].link, "x");
    expectedNotices.push_back(cases[i].opened);
  }
  feed.serve(text);
  poll();
  EXPECT_EQ(notices(), expectedNotices);
  EXPECT_EQ(store(), expectedStore) << "the record keeps the address as the text gave it";
}

TEST_F(Poll, AnItemIsAnnouncedAndItsNoticeStarted) {
  feed.serve(block("T", "http://h/a", "k", "x"));
  poll();
  auto* popup = client.program.haberci().loaded();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->visible());
  EXPECT_TRUE(popup->control("Timer4").enabled());
  EXPECT_EQ(m.MessageKey, "k");
  EXPECT_EQ(m.NewMessageState, core::StateCode(1));
}

TEST_F(Poll, AnItemHeldByAnyRecordIsNeverStoredAgain) {
  // The store already holds "older" as record 2 and "newest" as record 3. The offered "older" item
  // therefore matches a record that is not the newest.
  writeFile("kayit.svr",
            kPlaceholder + record("older", "T", "http://h/o", "x") + record("newest", "T", "http://h/n", "x"));
  const std::string before = store();
  // The 60-character key is stored cut to 50. On later ticks the offered key must still match that
  // cut record, so three ticks add it only once.
  feed.serve(block("T", "http://h/o", "older", "x") + block("T", "http://h/", kLong60, "x") +
             block("T", "http://h/2", "k2", "x"));
  for (int tick = 0; tick < 3; ++tick) poll();
  EXPECT_EQ(store(), before + record(kLong60, "T", "http://h/", "x") + record("k2", "T", "http://h/2", "x"))
      << "a stored item, even one with a key over the field's width, is stored once";
  EXPECT_EQ(notices(), (std::vector<std::string>{"http://h/", "http://h/2"}));
  EXPECT_EQ(m.NewMessageState, core::StateCode(1));
}

TEST_F(Poll, AnEmptiedStoreTakesTheOfferedItemAgain) {
  feed.serve(block("T", "http://h/", "k", "x"));
  poll();
  ASSERT_EQ(store(), kPlaceholder + record("k", "T", "http://h/", "x"));

  // This leaves only the placeholder, so the key held earlier is gone and the item counts as new.
  writeFile("kayit.svr", kPlaceholder);  // the message list's delete-all
  poll();
  EXPECT_EQ(store(), kPlaceholder + record("k", "T", "http://h/", "x"));

  writeFile("kayit.svr", "");  // no records at all
  poll();
  // With an empty file the record is written alone, with no placeholder before it.
  EXPECT_EQ(store(), record("k", "T", "http://h/", "x"));
  EXPECT_EQ(notices().size(), 3u);
}

TEST_F(Poll, OptionsAreReReadAtEveryTickEvenWhenTheFetchFails) {
  // Every fetch is refused, so only the option reading does anything at each tick.
  upstream = testing_support::refusingOrigin();
  struct {
    std::string file;
    std::optional<int> sound, popup;
  } ticks[] = {
      {"", {}, {}},
      {"on        off       ", 2, 1},
      {"On        OFF       ", 2, 1},  // other letter case: both kept
      {"off       on        ", 1, 2},
      {"on", 1, 2},  // shorter than a record: both kept
  };
  // Options are two 10-byte fields, sound then popup; "on" reads as 2 and "off" as 1. The first
  // tick, with an empty file, finds both unset. Other letter case, or a file shorter than 20
  // bytes, keeps the values from the tick before.
  for (const auto& t : ticks) {
    SCOPED_TRACE(t.file);
    writeFile("ayarlar.svr", t.file);
    poll();
    EXPECT_EQ(m.SoundOption.value(), t.sound);
    EXPECT_EQ(m.PopupOption.value(), t.popup);
  }
  EXPECT_EQ(readFile("ayarlar.svr"), "on") << "the poll never writes the settings";
}

TEST_F(Poll, AFailingFileStepIsSkippedAndTheRestGoesOn) {
  feed.serve(block("T", "http://h/", "k", "x"));

  // Directories in place of the store and settings files make both file steps fail.
  std::filesystem::remove("kayit.svr");
  std::filesystem::create_directory("kayit.svr");
  std::filesystem::create_directory("ayarlar.svr");
  poll();
  EXPECT_FALSE(platform.processEnded());
  EXPECT_FALSE(m.SoundOption.isSet());
  // The item is announced before the store write fails, and the state then ends at 2, as after a
  // failed fetch.
  EXPECT_EQ(notices().size(), 1u) << "announced before it could not be stored";
  EXPECT_EQ(m.NewMessageState, core::StateCode(2));

  std::filesystem::remove("kayit.svr");
  // With the store readable again, the same item is new, so it is announced a second time and
  // stored.
  writeFile("kayit.svr", kPlaceholder);
  poll();
  EXPECT_EQ(notices().size(), 2u);
  EXPECT_EQ(store(), kPlaceholder + record("k", "T", "http://h/", "x"));
}

TEST_F(Poll, ATickWhileTheLastFetchIsUnderWayIsSkipped) {
  feed.serve(block("T", "http://h/", "k", "x"));
  platform.advance(5000);  // the update check has had its fetch
  platform.holdFetches(true);
  const int requestsBefore = feed.requests();

  writeFile("ayarlar.svr", "on        on        ");
  poll();
  EXPECT_TRUE(m.SoundOption.is(2)) << "the options are read when the tick starts its fetch";
  writeFile("ayarlar.svr", "off       off       ");
  poll();
  // Only the first of the two ticks reached the server, so there is one more request.
  EXPECT_EQ(feed.requests(), requestsBefore + 1);
  EXPECT_TRUE(m.SoundOption.is(2)) << "the skipped tick does not even read the options";
  EXPECT_EQ(store(), kPlaceholder);

  // Releasing finishes the first tick's fetch, which stores the item.
  platform.releaseFetches();
  EXPECT_EQ(store(), kPlaceholder + record("k", "T", "http://h/", "x"));
  platform.holdFetches(false);
  // With holding off, the next tick fetches and re-reads the options, now "off", which gives 1.
  poll();
  EXPECT_EQ(feed.requests(), requestsBefore + 2);
  EXPECT_TRUE(m.SoundOption.is(1));
}

// A text of very many tiny items, within the size a fetch takes: each tick stores and
// announces the next 50 of them, in the text's order, so the store grows slowly.
TEST_F(Poll, ATextOfManyItemsIsTakenFiftyATickInItsOrder) {
  std::vector<std::string> keys;
  std::string text;
  // Each block is 15 bytes plus its key's digits, so the 50,000 blocks come to 988,890 bytes.
  for (int i = 0; i < 50'000; ++i) {
    keys.push_back(std::to_string(i));
    text += block("", "", keys.back(), "");
  }
  // The text must fit the default body limit, so the slow growth comes from the per-tick cap and
  // not from a refused fetch.
  ASSERT_LE(text.size(), limits.maxBodyBytes);
  feed.serve(text);
  std::string expected = kPlaceholder;
  for (std::size_t tick = 1; tick <= 3; ++tick) {
    poll();
    // Tick t appends keys (t - 1) * 50 through t * 50 - 1, for example 50 to 99 on tick 2.
    for (std::size_t i = (tick - 1) * 50; i < tick * 50; ++i) expected += record(keys[i], "", "", "");
    ASSERT_EQ(store(), expected) << "tick " << tick;
    EXPECT_EQ(notices().size(), tick * 50);
  }
}

// Between ticks the poll remembers which keys the store holds, as long as the file is
// the same and unchanged; a change that another program makes, even one that keeps the
// file's length, is seen at the next tick.
TEST_F(Poll, AChangeThatAnotherProgramMakesToTheStoreIsSeenAtTheNextTick) {
  namespace fs = std::filesystem;
  const std::string held = kPlaceholder + record("k", "T", "http://h/", "x");
  const std::string other = kPlaceholder + record("z", "T", "http://h/", "x");
  // Overwrites bytes 260 to 519, which is record 2, with the other store's record keyed "z",
  // keeping the file's length.
  auto rewriteInPlace = [&] {
    std::fstream file("kayit.svr", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(260);
    file.write(other.data() + 260, 260);
  };
  struct Case {
    const char* name;
    bool settled;  // the store last changed long before the tick that read it
    std::function<void()> change;
  } cases[] = {
      {"a record rewritten in place", true, rewriteInPlace},
      {"a record rewritten in place, the file's time set back as it was", false,
       [&] {
         // Restoring the old modification time leaves content as the only difference from what the
         // earlier tick read. The file was just written, so this case is not settled.
         const auto time = fs::last_write_time("kayit.svr");
         rewriteInPlace();
         fs::last_write_time("kayit.svr", time);
       }},
      {"another file of the same length and time put in its place", true,
       [&] {
         // The replacement has the same length and time as the held file; only its content
         // differs, and it is a different file renamed into place.
         const auto time = fs::last_write_time("kayit.svr");
         writeFile("new.svr", other);
         fs::last_write_time("new.svr", time);
         fs::rename("new.svr", "kayit.svr");
       }},
      {"a write that a killed program left in the journal", true,
       [&] { writeFile("kayit.svr.journal", journalOf(2, other.substr(260))); }},
      {"the file cut short", true, [&] { fs::resize_file("kayit.svr", 260); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("kayit.svr", held);
    // Setting the time five minutes back makes the store look long unchanged before the tick reads
    // it.
    if (c.settled) fs::last_write_time("kayit.svr", fs::file_time_type::clock::now() - std::chrono::minutes(5));
    feed.serve(block("T", "http://h/", "k", "x"));
    const std::size_t noticesBefore = notices().size();
    // Two ticks: the first reads the store and finds "k" held, and the second runs on what the
    // poll remembers between ticks.
    poll();
    poll();
    ASSERT_EQ(store(), held) << "the item is held: nothing new";

    c.change();
    poll();
    // After each change the store no longer holds key "k" as the poll last saw it, so the offered
    // item is appended again as the last record.
    EXPECT_EQ(store().substr(store().size() - 260), record("k", "T", "http://h/", "x")) << "stored again";
    EXPECT_EQ(notices().size(), noticesBefore + 1);
  }
}

// Fetches that fail on the way: nothing is stored or announced, and the next tick
// fetches as usual.
class PollFetchFault : public Poll, public ::testing::WithParamInterface<const char*> {
 protected:
  // Kept as members so that a server built inside the test lives until the test ends.
  std::unique_ptr<testing_support::RawReplyServer> raw;
  std::unique_ptr<testing_support::SilentServer> silent;
};

TEST_P(PollFetchFault, StoresNothingAndTheNextTickWorks) {
  const std::string item = block("T", "http://h/", "k", "x");
  const std::string fault = GetParam();
  if (fault == "Refused") {
    upstream = testing_support::refusingOrigin();
  } else if (fault == "ErrorPage") {
    // A 500 status whose body is a valid block; that body must not be used.
    feed.serve(item, 500);
  } else if (fault == "NoAnswer") {
    silent = std::make_unique<testing_support::SilentServer>();
    upstream = silent->origin();
    // The silent server never answers, so the 300 ms total timeout ends the fetch.
    limits = {.connectTimeoutMs = 1000, .totalTimeoutMs = 300};
  } else if (fault == "BodyOverTheLimit") {
    // maxBodyBytes extra bytes on top of the 27-byte item, so the body is 27 bytes over the limit.
    feed.serve(item + std::string(limits.maxBodyBytes, '#'));
  } else if (fault == "CutMidBody") {
    // Claims 4000 bytes but sends only the 27-byte item.
    raw = std::make_unique<testing_support::RawReplyServer>(
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 4000\r\n\r\n" + item);
    upstream = raw->origin();
  }
  poll();
  EXPECT_FALSE(platform.processEnded());
  EXPECT_EQ(store(), kPlaceholder);
  EXPECT_EQ(client.program.haberci().loaded(), nullptr);
  EXPECT_EQ(m.NewMessageState, core::StateCode(2));

  // Restores the honest feed and the default limits, after which the next tick must store the
  // item.
  upstream = feed.origin();
  limits = {};
  feed.serve(item);
  poll();
  EXPECT_EQ(store(), kPlaceholder + record("k", "T", "http://h/", "x"));
}

// Test names come from the fault strings.
INSTANTIATE_TEST_SUITE_P(Loopback, PollFetchFault,
                         ::testing::Values("Refused", "ErrorPage", "NoAnswer", "BodyOverTheLimit", "CutMidBody"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
