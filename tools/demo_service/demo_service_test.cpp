/*
 * Tests the service's parts that need no network: windows-1254 conversion, the feed built by
 * updateFeed, argument parsing, the page router respond with the files it reads from disk, and the
 * request log line. Each call takes its options and its time as arguments, so the tests fix the
 * clock, use temporary paths and check exact lines and bytes.
 */
#include "cp1254.h"
#include "news.h"
#include "options.h"
#include "pages.h"
#include "request_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using demo::ServiceOptions;

// Splits on '\n' and expects the body to end with one, so a missing final line feed fails the test
// instead of silently dropping the last line.
std::vector<std::string> lines(const std::string& body) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t nl; (nl = body.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(body.substr(start, nl - start));
  EXPECT_EQ(start, body.size()) << "text after the last line feed";
  return out;
}

std::string bytes(std::initializer_list<unsigned char> list) { return std::string(list.begin(), list.end()); }

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx); for valid UTF-8 that is one
// per code point, so ş counts once though it is two bytes.
std::size_t codePoints(const std::string& utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

TEST(Windows1254, ConvertsTurkishAndRejectsWhatItCannotHold) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string expected;
  };
  // In the malformed cases each bad sequence turns into a single '?': the two bytes of the
  // overlong slash and the three bytes of the surrogate give one '?' each.
  const Case cases[] = {
      {"ascii", "tv_update=1 http://x/?a=b", "tv_update=1 http://x/?a=b"},
      {"lower", "çğıöşü", bytes({0xE7, 0xF0, 0xFD, 0xF6, 0xFE, 0xFC})},
      {"upper", "ÇĞİÖŞÜ", bytes({0xC7, 0xD0, 0xDD, 0xD6, 0xDE, 0xDC})},
      {"circumflex and punctuation", "â–“€”", bytes({0xE2, 0x96, 0x93, 0x80, 0x94})},
      // Latin-1 letters whose slots hold Turkish letters in this code page
      {"displaced latin-1", "ðýþÐÝÞ", "??????"},
      {"outside the code page", "ž日😀", "???"},
      {"lone continuation byte",
       "a\x80"
       "b",
       "a?b"},
      {"truncated at end", "a\xC3", "a?"},
      {"overlong slash", "\xC0\xAF", "?"},
      {"surrogate", "\xED\xA0\x80", "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(demo::utf8ToWindows1254(c.utf8), c.expected) << c.name;
}

TEST(UpdateFeed, NewsBlockHasFourFieldsForTheCurrentSlot) {
  ServiceOptions options;
  options.port = 18081;
  options.newsPeriod = 180;
  const std::time_t now = 1'700'000'000;  // slot 9444444
  // The slot is now / newsPeriod with integer division: 1,700,000,000 / 180 = 9444444, which names
  // the link and the key.
  const std::string feed = demo::updateFeed(options, now);

  EXPECT_EQ(feed.find('\r'), std::string::npos);
  const auto l = lines(feed);
  // Five lines: the h_update marker, then the title, link, key and text of the slot's news item,
  // with title and text in windows-1254.
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[0], "h_update=1");
  EXPECT_EQ(l[1], demo::utf8ToWindows1254(demo::newsItem(9444444).title));
  EXPECT_EQ(l[2], "http://127.0.0.1:18081/haber/9444444");
  EXPECT_EQ(l[3], "haber-9444444");
  EXPECT_EQ(l[4], demo::utf8ToWindows1254(demo::newsItem(9444444).text));
}

TEST(UpdateFeed, TurkishLettersAreSingleWindows1254Bytes) {
  ServiceOptions options;
  options.newsPeriod = 1;
  // Slot 0 carries "Yeni yayın akışı: Çarşamba özel programı".
  const auto title = lines(demo::updateFeed(options, 0)).at(1);
  // Each Turkish letter of the title is a single windows-1254 byte.
  EXPECT_EQ(title, "Yeni yay" + bytes({0xFD}) + "n ak" + bytes({0xFD, 0xFE, 0xFD}) + ": " + bytes({0xC7}) + "ar" +
                       bytes({0xFE}) + "amba " + bytes({0xF6}) + "zel program" + bytes({0xFD}));

  // Across all rotating items: one byte per character, nothing replaced.
  options.announceUpdate = true;
  // With a period of 1 the slot equals the time, so times 0 to 7 step through slots 0 to 7.
  for (std::time_t slot = 0; slot < 8; ++slot) {
    const std::string utf8 = demo::updateFeedUtf8(options, slot);
    const std::string wire = demo::updateFeed(options, slot);
    // One wire byte per UTF-8 code point and no '?' at all: every character of every item, the
    // announcement included, has a windows-1254 byte.
    EXPECT_EQ(wire.size(), codePoints(utf8)) << "slot " << slot;
    EXPECT_EQ(std::count(wire.begin(), wire.end(), '?'), 0) << "slot " << slot;
  }
}

TEST(UpdateFeed, KeyChangesOncePerPeriod) {
  struct Case {
    long period;
    std::time_t a, b;
    bool same;
  };
  const Case cases[] = {
      {180, 1'699'999'920, 1'700'000'099, true},  // first and last second of slot 9444444
      {180, 1'700'000'099, 1'700'000'100, false}, {60, 120, 179, true}, {60, 179, 180, false}, {1, 5, 6, false},
  };
  for (const Case& c : cases) {
    ServiceOptions options;
    options.newsPeriod = c.period;
    const auto keyA = lines(demo::updateFeed(options, c.a)).at(3);
    const auto keyB = lines(demo::updateFeed(options, c.b)).at(3);
    EXPECT_EQ(keyA == keyB, c.same) << "period " << c.period << ": " << c.a << " vs " << c.b;
    // The key is haber- plus now / period; for example, 1,700,000,099 / 180 and 1,700,000,100 /
    // 180 give 9444444 and 9444445.
    EXPECT_EQ(keyA, "haber-" + std::to_string(c.a / c.period));
  }
  // Consecutive slots show different titles.
  ServiceOptions options;
  options.newsPeriod = 60;
  EXPECT_NE(lines(demo::updateFeed(options, 0)).at(1), lines(demo::updateFeed(options, 60)).at(1));
}

TEST(UpdateFeed, UpdateBlockOnlyWhenAnnounced) {
  ServiceOptions options;
  options.port = 18090;
  const std::string plain = demo::updateFeed(options, 1000);
  EXPECT_EQ(plain.find("tv_update"), std::string::npos);

  options.announceUpdate = true;
  const std::string announced = demo::updateFeed(options, 1000);
  const auto l = lines(announced);
  // Three update lines come first, then the five-line news block, which must equal the feed
  // without the announcement byte for byte.
  ASSERT_EQ(l.size(), 8u);
  EXPECT_EQ(l[0], "tv_update=1");
  EXPECT_EQ(l[1], "duze 2,2");
  EXPECT_EQ(l[2], "http://127.0.0.1:18090/guncelleme.php");
  EXPECT_EQ(announced.substr(announced.find("h_update=1")), plain);
}

TEST(UpdateFeed, FieldsStayWithinTheirByteLimits) {
  ServiceOptions options;
  options.port = 65535;
  options.newsPeriod = 1;
  // Far-future times give the longest slot numbers; 8 slots cover every item twice.
  for (std::time_t now = 4'000'000'000; now < 4'000'000'008; ++now) {
    const auto l = lines(demo::updateFeed(options, now));
    ASSERT_EQ(l.size(), 5u);
    EXPECT_FALSE(l[1].empty());
    EXPECT_LE(l[1].size(), 50u) << l[1];
    EXPECT_LE(l[2].size(), 50u) << l[2];
    EXPECT_FALSE(l[3].empty());
    EXPECT_FALSE(l[4].empty());
    EXPECT_LE(l[4].size(), 100u) << l[4];
  }
}

TEST(Options, ParsesKnownOptionsAndRejectsTheRest) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    int port;
    long period;
    bool announce;
    bool channel = true;
    std::string webDir = "";
  };
  // These are rejected: a flag without its value, a port outside 1 to 65535 or with trailing
  // characters, a period not above zero, an unknown flag and a bare argument.
  const Case cases[] = {
      {{}, true, 18080, 180, false},
      {{"--port", "19000", "--announce-update", "--news-period", "5"}, true, 19000, 5, true},
      {{"--no-channel", "--web-dir", "/opt/w"}, true, 18080, 180, false, false, "/opt/w"},
      {{"--web-dir"}, false, 0, 0, false},
      {{"--port"}, false, 0, 0, false},
      {{"--port", "0"}, false, 0, 0, false},
      {{"--port", "65536"}, false, 0, 0, false},
      {{"--port", "80x"}, false, 0, 0, false},
      {{"--news-period", "0"}, false, 0, 0, false},
      {{"--news-period", "-5"}, false, 0, 0, false},
      {{"--verbose"}, false, 0, 0, false},
      {{"19000"}, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto parsed = demo::parseArgs(c.args, error);
    std::string joined;
    for (const auto& a : c.args) joined += a + ' ';
    ASSERT_EQ(parsed.has_value(), c.ok) << joined;
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << joined;
      continue;
    }
    EXPECT_EQ(parsed->port, c.port) << joined;
    EXPECT_EQ(parsed->newsPeriod, c.period) << joined;
    EXPECT_EQ(parsed->announceUpdate, c.announce) << joined;
    EXPECT_EQ(parsed->channel, c.channel) << joined;
    EXPECT_EQ(parsed->webDir, c.webDir) << joined;
  }
}

TEST(Pages, RoutesAnswerWithTheRightStatusAndType) {
  struct Case {
    const char* path;
    int status;
    const char* type;
    const char* contains;
  };
  // /haber/ with no slot and a path past tv.php are refused, while /haber/son-dakika is served as
  // a page.
  const Case cases[] = {
      {"/", 200, demo::kHtml, "/program/tv.php"},
      {"/program/tv.php", 200, demo::kHtml, "<title>SuvraTV Canlı Yayın</title>"},
      {"/sohbet/sohbet.php", 200, demo::kHtml, "<input"},
      {"/tvprogram_hakkinda_21.php", 200, demo::kHtml, "SuvraTV Zezi 2.1"},
      {"/guncelleme.php", 200, demo::kHtml, "2.2"},
      {"/haber/0", 200, demo::kHtml, "Çarşamba"},
      {"/haber/son-dakika", 200, demo::kHtml, "<h1>"},
      {"/tvupdate/tvupdate.txt", 200, demo::kFeedType, "h_update=1\n"},
      {"/haber/", 404, demo::kHtml, "Sayfa bulunamad"},
      {"/program/tv.php/x", 404, demo::kHtml, "Sayfa bulunamad"},
      {"/yok.php", 404, demo::kHtml, "Sayfa bulunamad"},
  };
  const ServiceOptions options;
  for (const Case& c : cases) {
    const demo::Reply reply = demo::respond(c.path, options, 0);
    EXPECT_EQ(reply.status, c.status) << c.path;
    EXPECT_EQ(reply.contentType, c.type) << c.path;
    EXPECT_NE(reply.body.find(c.contains), std::string::npos) << c.path;
  }
}

}  // namespace

namespace {

TEST(Pages, ANewsFileIsServedVerbatimAsItIsAtEachRequest) {
  const std::string path = ::testing::TempDir() + "demo-news.txt";
  ServiceOptions options;
  options.newsFile = path;
  // The first content is built with its length, 15, so the NUL and the byte after it are kept; the
  // CR, the 0xFE byte and the NUL must all reach the body untouched.
  const std::string bytes[] = {std::string("h_update=1\r\n\xFE\0x", 15), "tv_update=1\nduze 9\n"};
  for (const std::string& content : bytes) {
    // trunc makes each pass of the loop replace the file, so the second answer shows that the file
    // is read anew at each request.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    const demo::Reply reply = demo::respond("/tvupdate/tvupdate.txt", options, 0);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, content);
  }
  std::remove(path.c_str());
  EXPECT_EQ(demo::respond("/tvupdate/tvupdate.txt", options, 0).status, 404);
}

}  // namespace

namespace {

TEST(Pages, TheTvPagePlaysTheChannelThroughHlsJsOrShowsTheTestCardWithout) {
  const std::string dir = ::testing::TempDir() + "demo-web";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/hls.min.js") << "var Hls = {};";
  ServiceOptions options;
  options.webDir = dir;

  const demo::Reply live = demo::respond("/program/tv.php", options, 0);
  // With the channel on, the page loads hls.min.js from /program/ and points it at the live
  // playlist.
  EXPECT_NE(live.body.find("<video id=\"tv\" autoplay controls"), std::string::npos);
  EXPECT_NE(live.body.find("<script src=\"/program/hls.min.js\">"), std::string::npos);
  EXPECT_NE(live.body.find("/program/canli/canli.m3u8"), std::string::npos);
  const demo::Reply script = demo::respond("/program/hls.min.js", options, 0);
  EXPECT_EQ(script.status, 200);
  EXPECT_EQ(script.contentType, demo::kJavaScript);
  EXPECT_EQ(script.body, "var Hls = {};");

  // With the channel off there is no video element, only the clock of the test card.
  options.channel = false;
  const demo::Reply card = demo::respond("/program/tv.php", options, 0);
  EXPECT_EQ(card.body.find("<video"), std::string::npos);
  EXPECT_NE(card.body.find("id=\"clock\""), std::string::npos);

  std::filesystem::remove_all(dir);
  // Once the directory is removed the script is gone too, which shows it is read from disk at each
  // request.
  EXPECT_EQ(demo::respond("/program/hls.min.js", options, 0).status, 404);
}

TEST(Pages, TheChatPagePutsWhatViewersWroteInAsTextOnly) {
  const std::string page = demo::respond("/sohbet/sohbet.php", ServiceOptions{}, 0).body;
  EXPECT_NE(page.find("maxlength=\"500\""), std::string::npos);
  EXPECT_NE(page.find("textContent"), std::string::npos);
  // Viewer text must reach the page through textContent; none of these calls, which parse their
  // argument as HTML, may appear anywhere in the page.
  for (const char* markupSink : {"innerHTML", "outerHTML", "insertAdjacentHTML", "document.write"})
    EXPECT_EQ(page.find(markupSink), std::string::npos) << markupSink;
}

}  // namespace

namespace {

TEST(RequestLog, APathCannotForgeALogLine) {
  struct Case {
    std::string method, path;
    int status;
    std::string line;
  };
  // CR, LF, ESC, NUL, DEL, space and '%' in the path become %XX with uppercase hex, so no path can
  // start a new line, and /%0a logs as /%250a, unlike a real LF. UTF-8 letters and '[' stay as
  // they are, and an LF in the method is escaped too.
  const Case cases[] = {
      {"GET", "/program/tv.php", 200, "GET /program/tv.php 200"},
      {"GET", "/x\nGET /sohbet/mesajlar 200", 404, "GET /x%0AGET%20/sohbet/mesajlar%20200 404"},
      {"POST", "/a\r\nPOST /sohbet/mesajlar 200", 404, "POST /a%0D%0APOST%20/sohbet/mesajlar%20200 404"},
      {"GET", std::string("/\x1b[2J\0\x7f", 7), 404, "GET /%1B[2J%00%7F 404"},
      {"GET", "/%0a", 404, "GET /%250a 404"},
      {"GET", "/haber/çığ", 404, "GET /haber/çığ 404"},
      {"GET\nPOST", "/", 400, "GET%0APOST / 400"},
  };
  for (const Case& c : cases) EXPECT_EQ(demo::requestLogLine(c.method, c.path, c.status), c.line) << c.line;
}

}  // namespace
