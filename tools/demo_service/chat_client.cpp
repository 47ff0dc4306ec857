#include "chat_client.h"

#include <random>

namespace demo {
namespace {

constexpr std::string_view kName = "sohbet";
constexpr std::size_t kIdLength = 16;

bool wellFormed(std::string_view id) {
  return id.size() == kIdLength && id.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::string newChatClientId() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::random_device random;
  std::string id;
  for (std::size_t i = 0; i < kIdLength; ++i) id.push_back(kDigits[random() % 16]);
  return id;
}

std::optional<std::string> chatClientFromCookies(std::string_view cookieHeader) {
  while (!cookieHeader.empty()) {
    const auto end = cookieHeader.find(';');
    const std::string_view pair = trim(cookieHeader.substr(0, end));
    cookieHeader = end == std::string_view::npos ? std::string_view() : cookieHeader.substr(end + 1);
    const auto eq = pair.find('=');
    if (eq == std::string_view::npos || pair.substr(0, eq) != kName) continue;
    const std::string_view value = pair.substr(eq + 1);
    if (wellFormed(value)) return std::string(value);
  }
  return std::nullopt;
}

std::string chatClientCookie(const std::string& id) {
  return std::string(kName) + "=" + id + "; Path=/sohbet; HttpOnly; SameSite=Strict";
}

}  // namespace demo
