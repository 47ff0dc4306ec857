/*
 * Tests ChatRoom and ChatIds through their public calls. The ChatRoom tests post with a client
 * name, a nickname, a text and a time in milliseconds, then read the kept messages back as JSON
 * through messagesAfter. Each test builds its own room, so limits and history never carry over.
 * The ChatIds tests check which ids and Cookie headers are taken.
 */
#include "chat.h"
#include "chat_client.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace {

using demo::ChatRoom;
using nlohmann::json;

// Every answer of the room is JSON without a raw '<', '>' or '&'.
json parsed(const std::string& answer) {
  EXPECT_EQ(answer.find_first_of("<>&"), std::string::npos) << answer;
  return json::parse(answer);
}

std::string repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Markup and Turkish letters in the nickname and the text must come back unchanged once the JSON
// is parsed, while the JSON itself carries no raw '<', '>' or '&'.
TEST(ChatRoom, TurkishTextAndMarkupComeBackAsTheSameText) {
  ChatRoom room;
  const std::string nickname = "Ayşe <b>Öğüt</b>";
  const std::string text = "<script>alert('ğ')</script> & <img src=x onerror=alert(1)> Çok güzel, ıŞİ!";
  const auto answer = room.post("c1", nickname, text, 1'000);
  ASSERT_EQ(answer.status, 200) << answer.json;
  EXPECT_EQ(parsed(answer.json)["no"], 1);

  const json all = parsed(room.messagesAfter(0));
  EXPECT_EQ(all["son"], 1);
  ASSERT_EQ(all["mesajlar"].size(), 1u);
  const json& m = all["mesajlar"][0];
  EXPECT_EQ(m["rumuz"], nickname);
  EXPECT_EQ(m["metin"], text);
  EXPECT_EQ(m["zaman"], 1'000);
  EXPECT_EQ(m["no"], 1);
}

TEST(ChatRoom, CleansOrRefusesWhatItCannotKeep) {
  struct Case {
    const char* name;
    std::string nickname, text;
    int status;
    std::string kept;  // the text as kept, when accepted
  };
  // Each ş is two UTF-8 bytes, so s500 is 1000 bytes and is still accepted: the limit counts
  // characters, taking 500 and refusing 501.
  const std::string s500 = repeat("ş", 500), s501 = repeat("ş", 501);
  // The control-character and NUL cases expect each such character to become a space, with spaces
  // at the ends trimmed: the tab and the DEL vanish, and CR LF becomes two spaces.
  const Case cases[] = {
      {"500 Turkish letters", "Can", s500, 200, s500},
      {"501 letters", "Can", s501, 400, ""},
      {"control characters", "Can", "\tmerhaba\r\ndünya\x7f", 200, "merhaba  dünya"},
      {"spaces only", "Can", "   \n ", 400, ""},
      {"empty text", "Can", "", 400, ""},
      {"not UTF-8", "Can", "caf\xe9", 400, ""},
      {"surrogate", "Can", "\xed\xa0\x80", 400, ""},
      {"nickname not UTF-8", "\xff", "selam", 400, ""},
      {"no nickname", " ", "selam", 400, ""},
      {"nickname of 24", repeat("ğ", 24), "selam", 200, "selam"},
      {"nickname of 25", repeat("ğ", 25), "selam", 400, ""},
      {"NUL inside", "Can", std::string("a\0b", 3), 200, "a b"},
  };
  for (const Case& c : cases) {
    ChatRoom room;
    const auto answer = room.post("c", c.nickname, c.text, 0);
    EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.json;
    const json reply = parsed(answer.json);
    const json kept = parsed(room.messagesAfter(0))["mesajlar"];
    if (c.status == 200) {
      ASSERT_EQ(kept.size(), 1u) << c.name;
      EXPECT_EQ(kept[0]["metin"], c.kept) << c.name;
    } else {
      EXPECT_FALSE(reply["hata"].get<std::string>().empty()) << c.name;
      EXPECT_TRUE(kept.empty()) << c.name;
    }
  }
}

TEST(ChatRoom, KeepsTheLast200AndAnswersWhatCameAfterANumber) {
  ChatRoom room;
  // Makes 205 posts a second apart. The room keeps the newest 200, so the first one kept is 205 -
  // 200 + 1 = mesaj 6, while son still counts all 205.
  for (int i = 1; i <= 205; ++i) ASSERT_EQ(room.post("c", "Can", "mesaj " + std::to_string(i), i * 1'000).status, 200);

  const json all = parsed(room.messagesAfter(0));
  EXPECT_EQ(all["son"], 205);
  ASSERT_EQ(all["mesajlar"].size(), 200u);
  EXPECT_EQ(all["mesajlar"].front()["metin"], "mesaj 6");
  EXPECT_EQ(all["mesajlar"].back()["metin"], "mesaj 205");

  const json recent = parsed(room.messagesAfter(203))["mesajlar"];
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_EQ(recent[0]["no"], 204);
  EXPECT_TRUE(parsed(room.messagesAfter(205))["mesajlar"].empty());
  EXPECT_TRUE(parsed(room.messagesAfter(UINT64_MAX))["mesajlar"].empty());
}

TEST(ChatRoom, AClientGetsFivePostsASecond) {
  ChatRoom room;
  const std::int64_t t = 1'000'000;
  // Five posts go in at t, t+100 ... t+400; the sixth, at t+999, falls within a second of the
  // first and is refused.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(room.post("hızlı", "Can", "m", t + i * 100).status, 200) << i;
  const auto sixth = room.post("hızlı", "Can", "m", t + 999);
  EXPECT_EQ(sixth.status, 429);
  EXPECT_NE(parsed(sixth.json)["hata"].get<std::string>().find("saniyede en çok 5"), std::string::npos);
  EXPECT_EQ(room.post("başka", "Ece", "m", t + 999).status, 200) << "another client is not held up";
  // At t+1000 the first post is exactly 1000 ms old and no longer counts; at t+1050 the five at
  // t+100 ... t+1000 still do.
  EXPECT_EQ(room.post("hızlı", "Can", "m", t + 1'000).status, 200) << "the first post is a second old";
  EXPECT_EQ(room.post("hızlı", "Can", "m", t + 1'050).status, 429);
  // The clock set back an hour: posts stamped in the future no longer count.
  EXPECT_EQ(room.post("hızlı", "Can", "m", t - 3'600'000).status, 200);
  // Refused posts were not kept.
  EXPECT_EQ(parsed(room.messagesAfter(0))["son"], 8);
}

TEST(ChatRoom, TheRoomTakesTenPostsASecondFromEveryoneTogether) {
  ChatRoom room;
  const std::int64_t t = 1'000'000;
  // Ten writers, each well under its own limit, fill the room's second.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(room.post("c" + std::to_string(i), "Can", "m", t + i * 10).status, 200) << i;
  // The ten posts at t ... t+90 fill the room's second. These posts come from a client with no
  // posts of its own and are still refused, with the room-wide message.
  for (int i = 0; i < 5; ++i) {
    const auto refused = room.post("yeni", "Ece", "m", t + 500 + i);
    EXPECT_EQ(refused.status, 429);
    EXPECT_NE(parsed(refused.json)["hata"].get<std::string>().find("çok yoğun"), std::string::npos) << refused.json;
  }
  // Refused posts do not count against their writer: once the first post is a second
  // old, the same writer gets in, and the room is full again.
  EXPECT_EQ(room.post("yeni", "Ece", "m", t + 1'000).status, 200);
  // The post at t+1000 pushed out the one at t, which leaves ten again within the second; son of
  // 11 counts the first ten plus that one.
  EXPECT_EQ(room.post("başka", "Can", "m", t + 1'001).status, 429);
  EXPECT_EQ(parsed(room.messagesAfter(0))["son"], 11);
}

TEST(ChatRoom, ManyClientsAreForgottenOnceQuiet) {
  ChatRoom room;
  for (int i = 0; i < 1'000; ++i) ASSERT_EQ(room.post("c" + std::to_string(i), "Can", "m", i * 200).status, 200);
  // Still limited per client after the pruning.
  for (int i = 1; i <= 4; ++i) ASSERT_EQ(room.post("c999", "Can", "m", 199'800 + i).status, 200);
  // c999 posted at 199800 and four more times since, so this sixth post is refused. The room holds
  // only nine posts in its last second, so the message must be the per-client one.
  const auto sixth = room.post("c999", "Can", "m", 199'805);
  EXPECT_EQ(sixth.status, 429);
  EXPECT_NE(parsed(sixth.json)["hata"].get<std::string>().find("saniyede en çok 5"), std::string::npos);
}

TEST(ChatIds, OnlyIdsIssuedByThisKeyAreTaken) {
  const demo::ChatIds ids;
  const std::string a = ids.issue(), b = ids.issue();
  ASSERT_EQ(a.size(), demo::ChatIds::kIdLength);
  EXPECT_NE(a, b);
  EXPECT_TRUE(ids.issued(a));
  EXPECT_TRUE(ids.issued(b));

  std::string flipped = a;
  // Index 3 lies in the first 16 hex characters, the random part; the last character lies in the
  // tag.
  flipped[3] = flipped[3] == '0' ? '1' : '0';  // the random part changed, the tag kept
  std::string retagged = a;
  retagged.back() = retagged.back() == '0' ? '1' : '0';
  std::string upper = a;
  // Uppercased ids must fail because only lowercase hex is read. If a had no letters at all, the
  // entry below alters its first character instead.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string never[] = {
      "",
      "0123456789abcdef",  // the form of an id before ids were signed
      std::string(demo::ChatIds::kIdLength, '0'),
      flipped,
      retagged,
      a.substr(0, a.size() - 1),
      a + "0",
      upper == a ? "x" + a.substr(1) : upper,
      demo::ChatIds().issue(),  // another key: another run of the service
  };
  for (const std::string& id : never) EXPECT_FALSE(ids.issued(id)) << id;
}

TEST(ChatIds, TheIdComesFromItsOwnCookieOnly) {
  const demo::ChatIds ids;
  const std::string id = ids.issue(), other = ids.issue(), forged = demo::ChatIds().issue();
  struct Case {
    std::string header;
    std::optional<std::string> id;
  };
  // The first sohbet pair that checks wins: malformed or foreign values before it are skipped, and
  // a quoted value or a longer name never matches.
  const Case cases[] = {
      {"sohbet=" + id, id},
      {"a=b; sohbet=" + id + "; c=d", id},
      {"sohbet=short; sohbet=" + other, other},
      {"sohbet=" + forged + "; sohbet=" + id, id},
      {"sohbet=" + forged, std::nullopt},
      {"xsohbet=" + id, std::nullopt},
      {"sohbet=\"" + id + "\"", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ids.fromCookies(c.header), c.id) << c.header;

  const std::string cookie = demo::chatClientCookie(id);
  // Only the name=value part before the first ';' of the Set-Cookie value is what a browser sends
  // back.
  EXPECT_EQ(ids.fromCookies(cookie.substr(0, cookie.find(';'))), id);
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("Path=/sohbet"), std::string::npos);
}

}  // namespace
