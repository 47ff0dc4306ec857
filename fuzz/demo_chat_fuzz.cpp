// Posts to the demo service's chat room from four clients, with fields split from the
// input at NUL bytes: a control field (client and time step), a nickname and a text,
// over and over. Whatever the bytes: every answer is JSON in valid UTF-8 with no '<',
// '>' or '&' (no markup from the input reaches a page), a clean post comes back
// exactly as sent, a refusal says why, no client gets more than five posts and the
// room no more than ten into one second, a clean post under both limits is never
// refused, and the room keeps the last 200 messages, numbered in order. The same
// fields read as Cookie headers never yield an id the service did not issue, and an
// issued id is found before whatever follows it.
#include "fuzz_support.h"

#include "chat.h"
#include "chat_client.h"
#include "utf8.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

namespace {

using demo::ChatRoom;
using fuzzing::require;
using nlohmann::json;

constexpr std::size_t kClients = 4;
constexpr std::int64_t kStepMs = 50;

json answerOf(const std::string& text) {
  require(fuzzing::validUtf8(text), "an answer is valid UTF-8");
  require(text.find_first_of("<>&") == std::string::npos, "an answer carries no markup characters");
  json value = json::parse(text, nullptr, false);
  require(!value.is_discarded(), "an answer is JSON");
  return value;
}

// Characters, when `text` is one the room keeps as it is: UTF-8 without control
// characters or spaces at its ends. Otherwise 0.
std::size_t cleanLength(std::string_view text) {
  if (text.empty() || text.front() == ' ' || text.back() == ' ') return 0;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++chars) {
    const auto cp = demo::nextCodePoint(text, i);
    if (!cp || *cp < 0x20 || (*cp >= 0x7F && *cp <= 0x9F)) return 0;
  }
  return chars;
}

std::vector<std::string_view> fields(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string_view> out;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (;;) {
    const auto nul = rest.find('\0');
    out.push_back(rest.substr(0, nul));
    if (nul == std::string_view::npos) return out;
    rest.remove_prefix(nul + 1);
  }
}

// Whether a Cookie header yields only an issued id, and `expected` when it is given.
void checkCookies(const demo::ChatIds& ids, const std::array<std::string, kClients>& issued, const std::string& header,
                  const std::string* expected) {
  const auto found = ids.fromCookies(header);
  if (expected) require(found == *expected, "an issued id is found before what follows it");
  if (found) require(std::find(issued.begin(), issued.end(), *found) != issued.end(), "only issued ids are taken");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A key of this process, as in the service: with a fixed one, an id the fuzzer learnt
  // from an earlier process's comparisons would be valid here without being issued.
  static const demo::ChatIds ids;
  static const std::array<std::string, kClients> issued{ids.issue(), ids.issue(), ids.issue(), ids.issue()};
  ChatRoom room;
  std::array<std::deque<std::int64_t>, kClients> accepted;  // each client's posts in the last second
  std::deque<std::int64_t> roomAccepted;                    // everyone's posts in the last second
  std::uint64_t last = 0;
  std::int64_t now = 1'700'000'000'000;
  // The accepted posts as sent, the last 200: what the room should keep.
  struct Sent {
    bool clean;
    std::string nickname, text;
  };
  std::deque<Sent> sent;

  const auto parts = fields(data, size);
  for (std::size_t i = 0; i + 2 < parts.size(); i += 3) {
    const auto control = static_cast<unsigned char>(parts[i].empty() ? 0 : parts[i][0]);
    const std::size_t client = control % kClients;
    now += (control / kClients) * kStepMs;
    const std::string_view nickname = parts[i + 1], text = parts[i + 2];

    auto& times = accepted[client];
    while (!times.empty() && times.front() <= now - 1000) times.pop_front();
    while (!roomAccepted.empty() && roomAccepted.front() <= now - 1000) roomAccepted.pop_front();
    const bool tooFast = times.size() >= ChatRoom::kMostPostsPerSecond;
    const bool tooBusy = roomAccepted.size() >= ChatRoom::kMostRoomPostsPerSecond;

    checkCookies(ids, issued, std::string(nickname), nullptr);
    checkCookies(ids, issued, "sohbet=" + std::string(text), nullptr);
    checkCookies(ids, issued, "sohbet=" + issued[client] + ";" + std::string(text), &issued[client]);
    const std::size_t nameChars = cleanLength(nickname), textChars = cleanLength(text);
    const bool clean = nameChars >= 1 && nameChars <= ChatRoom::kMostNicknameChars && textChars >= 1 &&
                       textChars <= ChatRoom::kMostTextChars;

    const auto answer = room.post(issued[client], nickname, text, now);
    const json reply = answerOf(answer.json);
    if (answer.status == 200) {
      require(reply.at("no") == last + 1, "accepted posts are numbered in order");
      ++last;
      times.push_back(now);
      roomAccepted.push_back(now);
      require(times.size() <= ChatRoom::kMostPostsPerSecond, "at most five posts a second from a client");
      require(roomAccepted.size() <= ChatRoom::kMostRoomPostsPerSecond, "at most ten posts a second in the room");
      sent.push_back({clean, std::string(nickname), std::string(text)});
      if (sent.size() > ChatRoom::kKeptMessages) sent.pop_front();
    } else {
      require(answer.status == 400 || answer.status == 429, "a refusal is 400 or 429");
      require(!reply.at("hata").get<std::string>().empty(), "a refusal says why");
      require(answer.status == 400 || tooFast || tooBusy, "only a client or room at its limit is told to slow down");
      require(!clean || tooFast || tooBusy, "a clean post under the limits is accepted");
    }
  }

  const json all = answerOf(room.messagesAfter(0));
  const json& list = all.at("mesajlar");
  require(all.at("son") == last, "the newest number is the count of accepted posts");
  require(list.size() == std::min<std::uint64_t>(last, ChatRoom::kKeptMessages), "the last 200 are kept");
  for (std::size_t k = 0; k < list.size(); ++k) {
    require(list[k].at("no") == last - list.size() + 1 + k, "kept messages are the newest, in order");
    const auto keptText = list[k].at("metin").get<std::string>();
    const auto keptName = list[k].at("rumuz").get<std::string>();
    const std::size_t keptChars = cleanLength(keptText), keptNameChars = cleanLength(keptName);
    require(keptChars >= 1 && keptChars <= ChatRoom::kMostTextChars, "a kept text is clean and short enough");
    require(keptNameChars >= 1 && keptNameChars <= ChatRoom::kMostNicknameChars,
            "a kept nickname is clean and short enough");
    if (sent[k].clean)
      require(keptText == sent[k].text && keptName == sent[k].nickname, "a clean post comes back exactly");
  }
  return 0;
}
