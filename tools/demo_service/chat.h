#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace demo {

// The demo chat room: checks and keeps posted messages and answers with JSON.
// No I/O and no clock of its own, so that tests and the fuzzer drive it directly;
// the caller serialises access.
//
// Every answer is UTF-8 JSON in which '<', '>' and '&' appear only as \u escapes:
// whatever a viewer posts, no answer carries markup, even to a reader that ignores
// the content type.
class ChatRoom {
 public:
  static constexpr std::size_t kMostTextChars = 500;
  static constexpr std::size_t kMostNicknameChars = 24;
  static constexpr std::size_t kKeptMessages = 200;
  static constexpr std::size_t kMostPostsPerSecond = 5;
  // Posts a second from everyone together: however many ids a writer collects, the
  // room is not filled faster than this.
  static constexpr std::size_t kMostRoomPostsPerSecond = 10;

  struct Answer {
    int status = 200;
    std::string json;
  };

  // A message from `client` (who it is: the caller's choice of key) at `nowMs`
  // milliseconds since the epoch. Control characters become spaces and the ends are
  // trimmed; text that is not UTF-8, empty or too long is refused (400), and so is a
  // post beyond the client's fifth, or the room's tenth, in the last second (429).
  // Accepted: {"no": N}.
  // Refused: {"hata": "<Turkish text for the viewer>"}.
  Answer post(std::string_view client, std::string_view nickname, std::string_view text, std::int64_t nowMs);

  // The kept messages numbered above `after`, oldest first:
  // {"son": <number of the newest message, 0 if none>,
  //  "mesajlar": [{"no": N, "zaman": ms, "rumuz": "...", "metin": "..."}, ...]}
  std::string messagesAfter(std::uint64_t after) const;

 private:
  struct Message {
    std::uint64_t number;
    std::int64_t timeMs;
    std::string nickname;
    std::string text;
  };

  enum class Pace { kAllowed, kClientTooFast, kRoomTooBusy };
  Pace pace(std::string_view client, std::int64_t nowMs);

  std::deque<Message> messages_;
  std::uint64_t lastNumber_ = 0;
  // Times of each client's accepted posts within the last second.
  std::unordered_map<std::string, std::deque<std::int64_t>> recentPosts_;
  // Times of all accepted posts within the last second.
  std::deque<std::int64_t> roomPosts_;
};

}  // namespace demo
