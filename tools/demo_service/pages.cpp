#include "pages.h"

#include <fstream>
#include <iterator>

#include "news.h"

#include <charconv>
#include <string>
#include <optional>
#include <utility>

namespace demo {
namespace {

// Colour bars with a light sweeping across them, a blinking "CANLI" mark and
// a clock ticking every second. Sized in percentages so that it fills any
// view (537x299 in the client) without scroll bars.
constexpr std::string_view kTvPage = R"(<!DOCTYPE html>
<html lang="tr">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>SuvraTV Canlı Yayın</title>
<style>
html, body { margin: 0; padding: 0; width: 100%; height: 100%; overflow: hidden;
  background: #000; font-family: "Liberation Sans", Arial, sans-serif; }
#bars { position: absolute; left: 0; top: 0; width: 100%; height: 70%; display: flex; }
#bars div { flex: 1; }
#sweep { position: absolute; top: 0; left: -15%; width: 12%; height: 70%;
  background: linear-gradient(90deg, rgba(255,255,255,0), rgba(255,255,255,.6), rgba(255,255,255,0));
  animation: sweep 4s linear infinite; }
@keyframes sweep { from { left: -15%; } to { left: 103%; } }
#strip { position: absolute; left: 0; top: 70%; width: 100%; height: 30%;
  background: linear-gradient(#1b5e20, #0d3311); color: #fff;
  display: flex; align-items: center; justify-content: space-between;
  box-sizing: border-box; padding: 0 4%; }
h1 { margin: 0; font-size: 20px; letter-spacing: .5px; }
#live { font-size: 12px; font-weight: bold; color: #ff5252; }
#live span { animation: blink 1s steps(2, start) infinite; }
@keyframes blink { to { visibility: hidden; } }
#clock { font: bold 22px "Liberation Mono", monospace; }
</style>
</head>
<body>
<div id="bars">
<div style="background:#c0c0c0"></div><div style="background:#c0c000"></div>
<div style="background:#00c0c0"></div><div style="background:#00c000"></div>
<div style="background:#c000c0"></div><div style="background:#c00000"></div>
<div style="background:#0000c0"></div>
</div>
<div id="sweep"></div>
<div id="strip">
<div><h1>SuvraTV Canlı Yayın</h1><div id="live"><span>&#9679;</span> CANLI</div></div>
<div id="clock">--:--:--</div>
</div>
<script>
function tick() {
  var d = new Date();
  function two(n) { return (n < 10 ? "0" : "") + n; }
  document.getElementById("clock").textContent =
    two(d.getHours()) + ":" + two(d.getMinutes()) + ":" + two(d.getSeconds());
}
tick();
setInterval(tick, 1000);
</script>
</body>
</html>
)";

// Chat mock-up: newest lines at the bottom, input row below (529x204).
constexpr std::string_view kChatPage = R"(<!DOCTYPE html>
<html lang="tr">
<head>
<meta charset="utf-8">
<title>SuvraTV Sohbet</title>
<style>
html, body { margin: 0; padding: 0; width: 100%; height: 100%; overflow: hidden;
  font: 12px/1.35 "Liberation Sans", Arial, sans-serif; background: #fff; color: #222; }
body { display: flex; flex-direction: column; }
#log { flex: 1; overflow: hidden; padding: 3px 6px; display: flex; flex-direction: column;
  justify-content: flex-end; }
#log p { margin: 0; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
.t { color: #888; font-size: 11px; }
.a { color: #1b5e20; font-weight: bold; }
.b { color: #b35900; font-weight: bold; }
.c { color: #1a4f8b; font-weight: bold; }
.s { color: #777; font-style: italic; }
form { display: flex; gap: 4px; padding: 3px 4px; border-top: 1px solid #ccc; background: #f2f2f2; margin: 0; }
input[type=text] { flex: 1; min-width: 0; font: inherit; padding: 2px 4px; border: 1px solid #aaa; }
button { font: inherit; padding: 1px 10px; }
</style>
</head>
<body>
<div id="log">
<p class="s">Sohbet odasına hoş geldiniz. Lütfen saygılı olalım.</p>
<p><span class="t">21:02</span> <span class="a">Ayşe:</span> İyi akşamlar herkese!</p>
<p><span class="t">21:02</span> <span class="b">Mehmet:</span> Selam Ayşe, yayın bu akşam çok net.</p>
<p><span class="t">21:03</span> <span class="c">Güneş:</span> Konser kaçta başlıyor?</p>
<p><span class="t">21:03</span> <span class="a">Ayşe:</span> Saat 21.30'da, az kaldı.</p>
<p><span class="t">21:04</span> <span class="b">Mehmet:</span> Şarkı isteğimiz var, okunur mu acaba?</p>
</div>
<form onsubmit="return false;">
<input type="text" placeholder="Mesajınızı yazın..." aria-label="Mesaj">
<button type="submit">Gönder</button>
</form>
</body>
</html>
)";

// About page (366x318).
constexpr std::string_view kAboutPage = R"(<!DOCTYPE html>
<html lang="tr">
<head>
<meta charset="utf-8">
<title>SuvraTV Zezi 2.1 Hakkında</title>
<style>
html, body { margin: 0; padding: 0; width: 100%; height: 100%; overflow: hidden;
  font: 12px/1.45 "Liberation Sans", Arial, sans-serif; color: #222; background: #fff; }
main { padding: 10px 14px; }
h1 { margin: 0 0 2px; font-size: 18px; color: #1b5e20; }
.v { margin: 0 0 10px; color: #666; }
p { margin: 0 0 8px; }
footer { position: absolute; bottom: 8px; left: 14px; right: 14px; color: #888;
  font-size: 11px; border-top: 1px solid #ddd; padding-top: 4px; }
</style>
</head>
<body>
<main>
<h1>SuvraTV Zezi 2.1</h1>
<p class="v">Masaüstü istemcisi</p>
<p>SuvraTV Zezi, SuvraTV canlı yayınını ve sohbet odasını tek bir küçük
pencerede bir araya getirir.</p>
<p>Yayını izlerken sohbete katılabilir, pencereyi diğer pencerelerin
üstünde tutabilir, yeni haberleri ve güncellemeleri köşede beliren küçük
bildirimlerden takip edebilirsiniz.</p>
<p>Öneri ve sorularınız için sohbet odasında bize yazın.</p>
</main>
<footer>&copy; SuvraTV. İyi seyirler!</footer>
</body>
</html>
)";

constexpr std::string_view kHomePage = R"(<!DOCTYPE html>
<html lang="tr">
<head>
<meta charset="utf-8">
<title>SuvraTV</title>
<style>
body { margin: 0; font: 14px/1.5 "Liberation Sans", Arial, sans-serif; color: #222; }
header { background: linear-gradient(#4caf50, #1b5e20); color: #fff; padding: 14px 20px; }
header h1 { margin: 0; font-size: 22px; }
main { padding: 12px 20px; }
a { color: #1b5e20; }
</style>
</head>
<body>
<header><h1>SuvraTV</h1></header>
<main>
<p>Deneme yayın sunucusu. Sayfalar:</p>
<ul>
<li><a href="/program/tv.php">Canlı yayın</a></li>
<li><a href="/sohbet/sohbet.php">Sohbet odası</a></li>
<li><a href="/tvprogram_hakkinda_21.php">SuvraTV Zezi 2.1 hakkında</a></li>
<li><a href="/tvupdate/tvupdate.txt">Haber ve güncelleme bildirimi</a></li>
</ul>
</main>
</body>
</html>
)";

// Shared frame of the small pages shown in the 180x92 notifier; a wider view
// gets bigger type.
std::string smallPage(std::string_view title, std::string_view text)
{
    std::string page = R"(<!DOCTYPE html>
<html lang="tr">
<head>
<meta charset="utf-8">
<title>)";
    page += title;
    page += R"(</title>
<style>
html, body { margin: 0; padding: 0; overflow: hidden; background: #fff; color: #222; }
body { padding: 4px 6px; font: 11px/1.25 "Liberation Sans", Arial, sans-serif; }
h1 { margin: 0 0 3px; font-size: 12px; line-height: 1.2; color: #1b5e20; }
p { margin: 0; }
@media (min-width: 400px) {
  body { padding: 16px 22px; font-size: 15px; line-height: 1.5; }
  h1 { font-size: 21px; margin-bottom: 8px; }
}
</style>
</head>
<body>
<h1>)";
    page += title;
    page += "</h1>\n<p>";
    page += text;
    page += "</p>\n</body>\n</html>\n";
    return page;
}

std::optional<long long> slotFromPath(std::string_view rest)
{
    long long slot = 0;
    const char *end = rest.data() + rest.size();
    const auto [ptr, ec] = std::from_chars(rest.data(), end, slot);
    if (rest.empty() || ec != std::errc() || ptr != end || slot < 0)
        return std::nullopt;
    return slot;
}

Reply html(std::string body, int status = 200)
{
    return {status, kHtml, std::move(body)};
}

} // namespace

std::string errorPage(int status)
{
    if (status == 404)
        return smallPage("Sayfa bulunamadı", "Aradığınız sayfa bu sunucuda yok.");
    return smallPage("İstek yanıtlanamadı",
                     "Hata " + std::to_string(status) + ". Lütfen daha sonra yeniden deneyin.");
}

Reply respond(std::string_view path, const ServiceOptions &options, std::time_t now)
{
    if (path == "/" || path == "/index.html")
        return html(std::string(kHomePage));
    if (path == "/program/tv.php")
        return html(std::string(kTvPage));
    if (path == "/sohbet/sohbet.php")
        return html(std::string(kChatPage));
    if (path == "/tvprogram_hakkinda_21.php")
        return html(std::string(kAboutPage));
    if (path == "/tvupdate/tvupdate.txt") {
        // A news file given on the command line is read at every request, so that a
        // test can change what the service offers while it runs.
        if (!options.newsFile.empty()) {
            std::ifstream in(options.newsFile, std::ios::binary);
            if (!in)
                return html(errorPage(404), 404);
            return {200, kFeedType, std::string(std::istreambuf_iterator<char>(in), {})};
        }
        return {200, kFeedType, updateFeed(options, now)};
    }
    if (path == "/guncelleme.php")
        return html(smallPage("Yeni sürüm: SuvraTV Zezi 2.2",
                              "Daha akıcı yayın ve yenilenmiş sohbet. Güncellemek için "
                              "sitemizi ziyaret edin."));

    constexpr std::string_view newsPrefix = "/haber/";
    if (path.size() > newsPrefix.size() && path.substr(0, newsPrefix.size()) == newsPrefix) {
        if (const auto slot = slotFromPath(path.substr(newsPrefix.size()))) {
            const NewsItem &item = newsItem(*slot);
            return html(smallPage(item.title, item.text));
        }
        return html(smallPage("SuvraTV haberleri",
                              "Yayın akışı ve yeni programlarla ilgili güncel haberler."));
    }
    return html(errorPage(404), 404);
}

} // namespace demo
