#include "chat.h"

#include "utf8.h"

#include <nlohmann/json.hpp>

#include <iterator>
#include <optional>

namespace demo {
namespace {

constexpr std::int64_t kRateWindowMs = 1000;
// Clients with no post in the last second are forgotten once there are this many.
constexpr std::size_t kPruneClientsAbove = 64;

struct CleanText {
  std::string text;
  std::size_t chars = 0;
};

bool isControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// The text as it is kept: control characters (line breaks, tabs, ...) become spaces,
// spaces at either end are dropped. Nullopt when the bytes are not UTF-8.
std::optional<CleanText> clean(std::string_view raw) {
  CleanText out;
  out.text.reserve(raw.size());
  std::size_t i = 0;
  while (i < raw.size()) {
    const std::size_t start = i;
    const auto cp = nextCodePoint(raw, i);
    if (!cp) return std::nullopt;
    if (isControl(*cp))
      out.text.push_back(' ');
    else
      out.text.append(raw.substr(start, i - start));
  }
  const auto first = out.text.find_first_not_of(' ');
  if (first == std::string::npos) return CleanText{};
  out.text = out.text.substr(first, out.text.find_last_not_of(' ') - first + 1);
  for (const char c : out.text) out.chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return out;
}

// JSON text with '<', '>' and '&' written as escapes. Outside strings JSON has none of
// them, so this changes only how string contents are spelled, not what they are.
std::string encode(const nlohmann::json& value) {
  const std::string plain = value.dump();
  std::string out;
  out.reserve(plain.size());
  for (const char c : plain) {
    switch (c) {
      case '<': out += "\\u003c"; break;
      case '>': out += "\\u003e"; break;
      case '&': out += "\\u0026"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

ChatRoom::Answer refuse(int status, const char* why) { return {status, encode({{"hata", why}})}; }

}  // namespace

ChatRoom::Answer ChatRoom::post(std::string_view client, std::string_view nickname, std::string_view text,
                                std::int64_t nowMs) {
  const auto name = clean(nickname);
  const auto body = clean(text);
  if (!name || !body) return refuse(400, "Mesaj okunamadı: metin UTF-8 olarak kodlanmamış.");
  if (name->chars == 0) return refuse(400, "Önce bir rumuz seçin.");
  if (name->chars > kMostNicknameChars) return refuse(400, "Rumuz en çok 24 karakter olabilir.");
  if (body->chars == 0) return refuse(400, "Boş mesaj gönderilemez.");
  if (body->chars > kMostTextChars) return refuse(400, "Mesaj en çok 500 karakter olabilir.");
  switch (pace(client, nowMs)) {
    case Pace::kAllowed: break;
    case Pace::kClientTooFast: return refuse(429, "Çok hızlı yazıyorsunuz: saniyede en çok 5 mesaj gönderebilirsiniz.");
    case Pace::kRoomTooBusy: return refuse(429, "Sohbet odası şu an çok yoğun: lütfen biraz sonra yeniden deneyin.");
  }

  messages_.push_back({++lastNumber_, nowMs, std::move(name->text), std::move(body->text)});
  if (messages_.size() > kKeptMessages) messages_.pop_front();
  return {200, encode({{"no", lastNumber_}})};
}

ChatRoom::Pace ChatRoom::pace(std::string_view client, std::int64_t nowMs) {
  // A time ahead of now (the clock was set back) no longer counts either.
  const auto stale = [nowMs](std::int64_t t) { return t <= nowMs - kRateWindowMs || t > nowMs; };
  auto& times = recentPosts_[std::string(client)];
  std::erase_if(times, stale);
  std::erase_if(roomPosts_, stale);
  Pace verdict = Pace::kAllowed;
  if (times.size() >= kMostPostsPerSecond)
    verdict = Pace::kClientTooFast;
  else if (roomPosts_.size() >= kMostRoomPostsPerSecond)
    verdict = Pace::kRoomTooBusy;
  if (verdict == Pace::kAllowed) {
    times.push_back(nowMs);
    roomPosts_.push_back(nowMs);
  }

  if (recentPosts_.size() > kPruneClientsAbove) {
    for (auto it = recentPosts_.begin(); it != recentPosts_.end();) {
      std::erase_if(it->second, stale);
      it = it->second.empty() ? recentPosts_.erase(it) : std::next(it);
    }
  }
  return verdict;
}

std::string ChatRoom::messagesAfter(std::uint64_t after) const {
  auto list = nlohmann::json::array();
  for (const Message& m : messages_) {
    if (m.number > after)
      list.push_back({{"no", m.number}, {"zaman", m.timeMs}, {"rumuz", m.nickname}, {"metin", m.text}});
  }
  return encode({{"son", lastNumber_}, {"mesajlar", std::move(list)}});
}

}  // namespace demo
