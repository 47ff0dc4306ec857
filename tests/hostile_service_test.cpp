// The service's answers as anyone on the plain-HTTP path could shape them, from real
// loopback servers: the client never crashes, stores nothing it should not, and the
// next tick works normally.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "core/cp1254.h"
#include "curl_fetch.h"
#include "support/headless_program.h"
#include "support/loopback_servers.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using testing_support::HeadlessProgram;
using testing_support::LoopbackHttpServer;
using testing_support::RawReplyServer;
using testing_support::readFile;
using testing_support::ScriptedServer;
using testing_support::sendAll;
using testing_support::TempWorkDir;
using testing_support::writeFile;

// Every URL the client asks for begins with this origin. The fetcher cuts it off and sends the
// remaining path to whatever upstream the case chose.
constexpr char kOrigin[] = "http://service.test";
constexpr long long kPollMs = 65'500;
constexpr std::size_t kMiB = 1 << 20;

// Cuts text to width and pads it with spaces, which is how each store field is laid out. For
// example, a 60-character title keeps its first 50 characters, and "k" becomes "k" followed by 49
// spaces.
std::string padded(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}
// One 260-byte store record holds key 50, title 50, link 50, text 100 and state 10, in that order.
// This is a different order from the lines of a block.
std::string record(std::string_view key, std::string_view title, std::string_view link, std::string_view text) {
  return padded(key, 50) + padded(title, 50) + padded(link, 50) + padded(text, 100) + padded("Yeni", 10);
}
// The record the store starts with. Expectations compare the store against it followed by whatever
// records the tick appended.
const std::string kPlaceholder = padded("SuvraTV Zezi", 50) + padded("SuvraTV Zezi", 50) + padded("SuvraTV Zezi", 50) +
                                 padded("SuvraTV Zezi", 100) + padded("bos", 10);

// The service text for one item: the marker line, then title, link, key and text, each ending in a
// line feed. kItem comes to 27 bytes: 11 + 2 + 10 + 2 + 2.
std::string block(std::string_view title, std::string_view link, std::string_view key, std::string_view text) {
  std::string out = "h_update=1\n";
  for (auto line : {title, link, key, text}) (out += line) += '\n';
  return out;
}
const std::string kItem = block("T", "http://h/", "k", "x");
const std::string kItemRecord = record("k", "T", "http://h/", "x");

// Status line and headers of a 200 reply. The extra part must bring its own CRLF; the blank line
// closing the headers is appended here.
std::string replyHead(std::string_view extra) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n" + std::string(extra) + "\r\n";
}

// The client whose service is whatever upstream the test points it at; the update check
// and every poll fetch from there through the real HTTP fetch.
class Hostile : public ::testing::Test {
 public:
  // The fetcher reads upstream and limits when each fetch runs, not when it is installed, so a
  // case can repoint them after SetUp and before its tick. Cutting sizeof minus one, 19
  // characters, leaves the literal's terminating NUL out of the count.
  void SetUp() override {
    platform.setFetcher([this](const std::string& url) {
      return plat::fetchBlocking(upstream + url.substr(sizeof kOrigin - 1), limits);
    });
    client.program.start();
  }
  // Advances exactly to the next multiple of kPollMs. At 1000 ms it advances 64500, and at an
  // exact multiple it advances a whole period, so each call runs one tick of the poll.
  void poll() { platform.advance(kPollMs - platform.nowMs() % kPollMs); }
  // After a hostile tick: the client runs on, nothing was announced or stored, and the
  // next tick from an honest service stores its item.
  void expectUnharmedAndNextTickWorks() {
    EXPECT_FALSE(platform.processEnded());
    EXPECT_EQ(readFile("kayit.svr"), kPlaceholder);
    EXPECT_EQ(client.program.haberci().loaded(), nullptr);
    EXPECT_EQ(m.NewMessageState, core::StateCode(2));
    // Switching back to the honest feed and default limits shows that the hostile tick left
    // nothing behind that blocks the next fetch.
    upstream = feed.origin();
    limits = {};
    feed.serve(kItem);
    poll();
    EXPECT_EQ(readFile("kayit.svr"), kPlaceholder + kItemRecord);
  }

  // Declared first so the working directory exists before the servers and client are built and is
  // torn down after them. upstream must follow feed because it reads feed.origin(), and m and
  // platform must follow client.
  TempWorkDir dir;
  LoopbackHttpServer feed{"/tvupdate/tvupdate.txt"};
  std::string upstream = feed.origin();
  plat::FetchLimits limits;
  HeadlessProgram client{kOrigin};
  core::Module1& m = client.program.shared();
  plat::headless::HeadlessPlatform& platform = client.platform;
};

// serve hands back the servers it built as an untyped shared pointer, so they stay alive until the
// case ends. Cases that only reconfigure feed return nullptr.
struct HostileCase {
  const char* name;
  // Sets up the hostile upstream; returns the servers to keep alive for the tick.
  std::function<std::shared_ptr<void>(Hostile& t)> serve;
};

class HostileReply : public Hostile, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileReply, IsRefusedWithoutHarm) {
  const auto servers = GetParam().serve(*this);
  // Wall-clock check: each hostile reply must be ended by a fetch limit rather than by the server
  // giving up, so the tick returns within ten seconds.
  const auto started = std::chrono::steady_clock::now();
  poll();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << "every fetch ends within its limits";
  expectUnharmedAndNextTickWorks();
}

// Starts a server that sends reply exactly as given and points the client's upstream at it. The
// returned pointer keeps the server alive.
std::shared_ptr<void> raw(std::string& upstream, std::string reply) {
  auto server = std::make_shared<RawReplyServer>(std::move(reply));
  upstream = server->origin();
  return server;
}

std::shared_ptr<void> scripted(std::string& upstream, ScriptedServer::Script script) {
  auto server = std::make_shared<ScriptedServer>(std::move(script));
  upstream = server->origin();
  return server;
}

INSTANTIATE_TEST_SUITE_P(
    Loopback, HostileReply,
    ::testing::Values(
        HostileCase{"DripsOneByteASecond",
                    [](Hostile& t) {
                      // The length header is honest and the bytes come about a second apart (100
                      // sleeps of 10 ms). The 27-byte body would take about 27 seconds, so only
                      // the 1.5-second total timeout ends the fetch.
                      t.limits.totalTimeoutMs = 1500;
                      return scripted(t.upstream, [](int fd, const std::atomic<bool>& stopping) {
                        if (!sendAll(fd, replyHead("Content-Length: " + std::to_string(kItem.size()) + "\r\n"))) return;
                        for (char byte : kItem) {
                          // Sleeping in 10 ms slices lets the server thread notice stopping
                          // quickly when the server is torn down.
                          for (int slice = 0; slice < 100 && !stopping; ++slice) std::this_thread::sleep_for(10ms);
                          if (stopping || !sendAll(fd, std::string_view(&byte, 1))) return;
                        }
                      });
                    }},
        HostileCase{"SendsAnEndlessBody",
                    [](Hostile& t) {
                      return scripted(t.upstream, [](int fd, const std::atomic<bool>& stopping) {
                        // The reply has no Content-Length and the connection stays open, so the
                        // body has no end to wait for. Repeating kItem to at least 64 KiB sends
                        // well-formed blocks that must still not be stored.
                        if (!sendAll(fd, replyHead("Connection: close\r\n"))) return;
                        std::string chunk;
                        while (chunk.size() < 64 * 1024) chunk += kItem;
                        while (!stopping && sendAll(fd, chunk)) {
                        }
                      });
                    }},
        HostileCase{"SendsATenMiBSingleLine",
                    [](Hostile& t) -> std::shared_ptr<void> {
                      // The complete block comes before a 10 MiB line that has no line feed. Even
                      // so, nothing may be stored under the default limits: the reply is refused
                      // as a whole, not read up to the long line.
                      t.feed.serve(kItem + std::string(10 * kMiB, 'x'));
                      return nullptr;
                    }},
        HostileCase{"RedirectsToItself",
                    [](Hostile& t) {
                      // A redirect back to the very path that was asked for; the tick must end and
                      // store nothing.
                      return raw(t.upstream,
                                 "HTTP/1.1 302 Found\r\nLocation: /tvupdate/tvupdate.txt\r\nContent-Length: 0\r\n\r\n");
                    }},
        HostileCase{"RedirectsToALocalFileThatHoldsAnItem",
                    [](Hostile& t) {
                      // The redirect points at a local file that holds a valid block, and the 301
                      // body carries the same block. Neither may be stored.
                      writeFile("local.txt", kItem);
                      return raw(t.upstream,
                                 "HTTP/1.1 301 Moved\r\nLocation: file://" + (t.dir.path() / "local.txt").string() +
                                     "\r\nContent-Length: " + std::to_string(kItem.size()) + "\r\n\r\n" + kItem);
                    }},
        HostileCase{"CutsTheReplyMidHeader",
                    [](Hostile& t) { return raw(t.upstream, "HTTP/1.1 200 OK\r\nContent-Type: te"); }},
        HostileCase{"PromisesMoreThanItSends",
                    [](Hostile& t) { return raw(t.upstream, replyHead("Content-Length: 4000\r\n") + kItem); }},
        HostileCase{"PromisesLessThanItSends",
                    [](Hostile& t) {
                      // The header claims 23 of the 27 bytes sent, which keeps only the marker,
                      // title and link lines. So even a reader that trusted the length would find
                      // no full block.
                      return raw(t.upstream,
                                 replyHead("Content-Length: " + std::to_string(kItem.size() - 4) + "\r\n") + kItem);
                    }},
        HostileCase{"PromisesANegativeLength",
                    [](Hostile& t) { return raw(t.upstream, replyHead("Content-Length: -1\r\n") + kItem); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Hostile, NulAndHighBytesEverywhereReachTheRecordsUnchanged) {
  std::string everyByte;
  for (int b = 0; b < 256; ++b)
    if (b != '\n') everyByte += static_cast<char>(b);
  // Explicit lengths are needed because each literal holds a NUL that would otherwise end the
  // string. The link is 9 + 3 = 12 bytes.
  const std::string title("\0\xFF\x80T", 4), link("http://h/\x80\0\xFE", 12), key("\0k\x9D", 3), text("\x81\0x", 3);
  // Around the real block come lines of every byte except the line feed, the last without a line
  // feed. There is also a marker followed by a NUL, which must not start a block, so the four
  // lines after it are not stored.
  feed.serve(everyByte + "\n" + std::string("h_update=1") + '\0' + "\nT\nhttp://h/\nnot-a-block\nx\n" +
             block(title, link, key, text) + everyByte + "\n" + everyByte);
  poll();
  EXPECT_FALSE(platform.processEnded());
  EXPECT_EQ(readFile("kayit.svr"), kPlaceholder + record(key, title, link, text));
  // The notice opens the link converted from windows-1254 to UTF-8, while the record keeps the raw
  // bytes.
  const auto navigated = platform.callsTo("haberci.link", "navigate");
  ASSERT_FALSE(navigated.empty());
  EXPECT_EQ(navigated.back().detail, core::cp1254ToUtf8(link));
  // A second tick must find the NUL-bearing key already held and append nothing.
  poll();
  EXPECT_EQ(readFile("kayit.svr"), kPlaceholder + record(key, title, link, text)) << "and they are recognised again";
}

TEST_F(Hostile, ATenMiBLineWithinALargerLimitIsCutToItsField) {
  // Raised above the 10 MiB body so the fetch succeeds. The field cut then keeps only the first 50
  // bytes of the title.
  limits.maxBodyBytes = 16 * kMiB;
  const std::string title(10 * kMiB, 'T');
  feed.serve(block(title, "http://h/", "k", "x"));
  poll();
  EXPECT_FALSE(platform.processEnded());
  EXPECT_EQ(readFile("kayit.svr"), kPlaceholder + record("k", title, "http://h/", "x"));
}

// The fetch runs while the user-interface thread goes on with other events: timers keep
// ticking, the settings window opens and refills, and a tick that comes meanwhile is
// skipped rather than stacked.
TEST_F(Hostile, TheWindowsKeepWorkingWhileAFetchIsUnderWay) {
  feed.serve(kItem);
  // With fetches held, both the update check's fetch and the poll's stay open, which leaves the
  // interface thread free for the click and timers below.
  platform.holdFetches(true);
  poll();
  ASSERT_EQ(platform.fetchesInFlight(), 2u) << "the update check's fetch and the poll's";

  plat::Control& button = client.program.mainWindow()().control("ayarlar_1");
  client.app.dispatch([&] { button.onMouseUp({.button = plat::kLeftButton}); });
  auto* settings = client.program.ayarlar().loaded();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->visible());
  // Each refill of the message list touches Timer1's enabled flag, so the count of those calls
  // shows whether the timer ran.
  const auto refills = [&] { return platform.callsTo("Ayarlar.Timer1", "enabled").size(); };
  const std::size_t before = refills();
  platform.advance(2000);
  EXPECT_GT(refills(), before) << "the settings window's timer ticked";
  // This tick arrives while the first poll's fetch is still held, so it must be skipped rather
  // than queued.
  poll();
  EXPECT_EQ(platform.fetchesInFlight(), 2u) << "the next tick did not start another fetch";
  EXPECT_EQ(readFile("kayit.svr"), kPlaceholder);

  // Releasing completes only the first tick's fetch, so exactly one record is appended.
  platform.releaseFetches();
  EXPECT_EQ(readFile("kayit.svr"), kPlaceholder + kItemRecord);
  EXPECT_FALSE(platform.processEnded());
}

}  // namespace
