#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

// A chat client is a browser profile: the service hands it an id in a cookie with the
// chat page, and the browser sends it back with every post. (All demo clients come from
// 127.0.0.1, so the address tells them apart no better.)
//
// Only ids this process handed out are taken: an id is 8 random bytes followed by the
// first 16 bytes of their HMAC-SHA256 under a key drawn at start, all as lowercase hex.
// A made-up id, or one from an earlier run of the service, is refused, so a client
// cannot escape its rate limit by naming itself anew at every post.
class ChatIds {
 public:
  static constexpr std::size_t kKeyBytes = 32;
  static constexpr std::size_t kIdLength = 48;

  // A fresh random key from the system's random source.
  ChatIds();
  explicit ChatIds(const std::array<unsigned char, kKeyBytes>& key) : key_(key) {}

  // A new id, different at each call.
  std::string issue() const;

  // Whether `id` is one this object issued.
  bool issued(std::string_view id) const;

  // The first id in a Cookie header that was issued here, if there is one.
  std::optional<std::string> fromCookies(std::string_view cookieHeader) const;

 private:
  std::array<unsigned char, kKeyBytes> key_;
};

// The Set-Cookie value that gives a client its id: only sent back to the chat's own
// addresses, never readable by the page's scripts.
std::string chatClientCookie(const std::string& id);

}  // namespace demo
