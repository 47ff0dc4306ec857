/*
 * Builds the plain-text news feed from a fixed rotation of four items. The current time divided by
 * the period picks a slot, the slot's remainder picks the item, and the same slot number forms
 * both the item page address and the key line. The update block comes first only when announcing
 * is on. updateFeed converts the whole UTF-8 body to windows-1254 as its last step, so every piece
 * is written in UTF-8.
 */
#include "news.h"

#include "cp1254.h"

#include <array>

namespace demo {
namespace {

// Titles stay within 50 bytes and texts within 100 bytes even as UTF-8, so
// they fit the client's fields in either encoding.
const std::array<NewsItem, 4> kItems{{
    {"Yeni yayın akışı: Çarşamba özel programı", "Çarşamba akşamı 20.00'de özel programımızla ekrandayız. Kaçırmayın!"},
    {"Bu akşam canlı konser: Güneşli Şarkılar", "Genç müzisyenler stüdyomuzda. Yayını izleyin, sohbete katılın."},
    {"Haftanın belgeseli: Dağların öyküsü", "Ödüllü belgesel cumartesi 22.00'de SuvraTV ekranında."},
    {"İzleyici soruları sohbet odasında", "Konuğumuz ağustos ayı programını anlatıyor, soruları yanıtlıyor."},
}};

std::string localUrl(int port, const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; }

}  // namespace

long long newsSlot(std::time_t now, long period) {
  // A zero or negative period would divide by zero or run the slots backwards, so it is treated as
  // one second and each second becomes its own slot.
  if (period <= 0) period = 1;
  // Truncating division: with now 1000 and period 180 the slot is 5 until second 1080.
  return static_cast<long long>(now) / period;
}

const NewsItem& newsItem(long long slot) {
  const auto n = static_cast<long long>(kItems.size());
  // The remainder is taken twice so that a negative slot still lands in range: slot -1 gives ((-1
  // % 4) + 4) % 4 = 3, and slot 9 gives 1.
  return kItems[static_cast<std::size_t>(((slot % n) + n) % n)];
}

std::string updateFeedUtf8(const ServiceOptions& options, std::time_t now) {
  std::string body;
  if (options.announceUpdate) {
    body += "tv_update=1\n";
    body += "duze 2,2\n";
    body += localUrl(options.port, "/guncelleme.php") + "\n";
  }
  const long long slot = newsSlot(now, options.newsPeriod);
  const NewsItem& item = newsItem(slot);
  body += "h_update=1\n";
  body += item.title + "\n";
  body += localUrl(options.port, "/haber/" + std::to_string(slot)) + "\n";
  body += "haber-" + std::to_string(slot) + "\n";
  body += item.text + "\n";
  return body;
}

std::string updateFeed(const ServiceOptions& options, std::time_t now) {
  return utf8ToWindows1254(updateFeedUtf8(options, now));
}

}  // namespace demo
