/*
 * Answers each GET path with a Reply. respond compares the path against a fixed set of addresses
 * and returns one of several things: a built-in HTML page, the hls.js file read from the web
 * directory, the news feed from news.cpp or from a file named on the command line, or a small page
 * framed by smallPage. Addresses of the form /haber/<number> map back to the same rotating item
 * that the feed announced for that slot. Anything unmatched gets errorPage(404) with status 404.
 * No state is kept between calls, and files are reopened on every request.
 */
#include "pages.h"

#include <fstream>
#include <iterator>

#include "news.h"

#include <charconv>
#include <optional>
#include <string>
#include <utility>

namespace demo {
namespace {

// The TV page without the live channel: colour bars with a light sweeping across
// them, a blinking "CANLI" mark and a clock ticking every second, all drawn by the
// page. Sized in percentages so that it fills any view (537x299 in the client)
// without scroll bars.
constexpr std::string_view kTestCardPage = R"(<!DOCTYPE html>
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

// The TV page with the live channel: the HLS stream through hls.js in a video
// element with the browser's controls, filling the view (537x299 in the client)
// without scroll bars. Once a second it tells the service what the viewer sees.
constexpr std::string_view kLiveTvPage = R"(<!DOCTYPE html>
<html lang="tr">
<head>
<meta charset="utf-8">
<title>SuvraTV Canlı Yayın</title>
<style>
html, body { margin: 0; padding: 0; width: 100%; height: 100%; overflow: hidden; background: #000; }
video { display: block; width: 100%; height: 100%; object-fit: contain; background: #000; }
#durum { position: absolute; left: 0; right: 0; top: 44%; text-align: center; color: #ddd;
  font: 14px "Liberation Sans", Arial, sans-serif; pointer-events: none; }
</style>
</head>
<body>
<video id="tv" autoplay controls playsinline></video>
<div id="durum">Yayın yükleniyor…</div>
<script src="/program/hls.min.js"></script>
<script>
(function () {
  var video = document.getElementById("tv");
  var status = document.getElementById("durum");
  var source = "/program/canli/canli.m3u8";
  function say(text) { status.textContent = text; status.hidden = !text; }
  video.addEventListener("playing", function () { say(""); });
  if (window.Hls && Hls.isSupported()) {
    // While the channel's encoder starts, the service answers the playlist with 503 and
    // "Retry-After: 1": ask again every second for half a minute before giving up
    // (hls.js's own default tries once more), for the first load and for the reloads of
    // a live playlist alike.
    var playlistPolicy = { default: {
      maxTimeToFirstByteMs: Infinity, maxLoadTimeMs: 20000,
      timeoutRetry: { maxNumRetry: 2, retryDelayMs: 0, maxRetryDelayMs: 0 },
      errorRetry: { maxNumRetry: 30, retryDelayMs: 1000, maxRetryDelayMs: 1000, backoff: "linear" }
    } };
    // Played video is dropped from the buffer after 30 s: kept, a live channel fills the
    // page's memory for hours, up to the engine's media buffer limit.
    var hls = new Hls({ liveSyncDurationCount: 2, backBufferLength: 30,
      manifestLoadPolicy: playlistPolicy, playlistLoadPolicy: playlistPolicy });
    hls.on(Hls.Events.ERROR, function (event, data) {
      if (!data.fatal) return;
      if (data.type === Hls.ErrorTypes.MEDIA_ERROR) {
        hls.recoverMediaError();
        return;
      }
      say("Yayına ulaşılamıyor, yeniden deneniyor…");
      setTimeout(function () { hls.loadSource(source); hls.startLoad(); }, 3000);
    });
    hls.loadSource(source);
    hls.attachMedia(video);
  } else if (video.canPlayType("application/vnd.apple.mpegurl")) {
    video.src = source;
  } else {
    say("Canlı yayın oynatıcısı yüklenemedi.");
  }
  setInterval(function () {
    var seen = new URLSearchParams({
      zaman: video.currentTime.toFixed(2),
      duraklatildi: video.paused ? "1" : "0",
      sessiz: video.muted ? "1" : "0",
      ses: video.volume.toFixed(2)
    });
    fetch("/program/durum", { method: "POST", body: seen }).catch(function () {});
  }, 1000);
})();
</script>
</body>
</html>
)";

// The chat (529x204 in the client, whose right edge lies under the window's side
// strip): messages oldest first with the newest at the bottom, a nickname and a
// message field below. It asks the service for new
// messages every second; everything a viewer wrote is put in as text, never as markup.
constexpr std::string_view kChatPage = R"(<!DOCTYPE html>
<html lang="tr">
<head>
<meta charset="utf-8">
<title>SuvraTV Sohbet</title>
<style>
html, body { margin: 0; padding: 0; width: 100%; height: 100%; overflow: hidden;
  font: 12px/1.35 "Liberation Sans", Arial, sans-serif; background: #fff; color: #222; }
body { display: flex; flex-direction: column; }
#log { flex: 1; overflow-x: hidden; overflow-y: auto; padding: 3px 24px 3px 6px;
  display: flex; flex-direction: column; }
#log > :first-child { margin-top: auto; }
#log p { margin: 0; overflow-wrap: anywhere; }
.t { color: #888; font-size: 11px; }
.n { font-weight: bold; }
.s { color: #777; font-style: italic; }
.e { color: #b00020; }
form { display: flex; gap: 4px; padding: 3px 24px 3px 4px; border-top: 1px solid #ccc; background: #f2f2f2;
  margin: 0; }
input { font: inherit; padding: 2px 4px; border: 1px solid #aaa; min-width: 0; }
#rumuz { flex: none; width: 90px; }
#metin { flex: 1; }
button { font: inherit; padding: 1px 10px; }
</style>
</head>
<body>
<div id="log"><p class="s">Sohbet odasına hoş geldiniz. Lütfen saygılı olalım.</p></div>
<form id="yaz">
<input id="rumuz" type="text" maxlength="24" placeholder="Rumuz" aria-label="Rumuz">
<input id="metin" type="text" maxlength="500" placeholder="Mesajınızı yazın..." aria-label="Mesaj" autocomplete="off">
<button type="submit">Gönder</button>
</form>
<script>
(function () {
  var log = document.getElementById("log");
  var nick = document.getElementById("rumuz");
  var text = document.getElementById("metin");
  var colours = ["#1b5e20", "#b35900", "#1a4f8b", "#7b1fa2"];
  var last = 0;
  var unreachable = false;

  try { nick.value = localStorage.getItem("rumuz") || ""; } catch (e) {}
  if (!nick.value) nick.value = "İzleyici" + Math.floor(100 + Math.random() * 900);

  function span(cls, content) {
    var s = document.createElement("span");
    s.className = cls;
    s.textContent = content;
    return s;
  }
  function show(p) {
    var atBottom = log.scrollHeight - log.scrollTop - log.clientHeight < 4;
    log.appendChild(p);
    while (log.children.length > 201) log.removeChild(log.children[1]);
    if (atBottom) log.scrollTop = log.scrollHeight;
  }
  function notice(content) {
    var p = document.createElement("p");
    p.className = "e";
    p.textContent = content;
    show(p);
  }
  function colour(name) {
    var h = 0;
    for (var i = 0; i < name.length; i++) h = (h * 31 + name.charCodeAt(i)) | 0;
    return colours[Math.abs(h) % colours.length];
  }
  function two(n) { return (n < 10 ? "0" : "") + n; }
  function message(m) {
    var when = new Date(m.zaman);
    var p = document.createElement("p");
    p.appendChild(span("t", two(when.getHours()) + ":" + two(when.getMinutes())));
    p.appendChild(document.createTextNode(" "));
    var who = span("n", m.rumuz + ":");
    who.style.color = colour(m.rumuz);
    p.appendChild(who);
    p.appendChild(document.createTextNode(" " + m.metin));
    show(p);
  }
  function fetchNew() {
    return fetch("/sohbet/mesajlar?sonra=" + last, { cache: "no-store" })
      .then(function (r) {
        if (!r.ok) throw new Error("HTTP " + r.status);
        return r.json();
      })
      .then(function (answer) {
        unreachable = false;
        if (answer.son < last) last = 0; // the service started again: its numbers too
        answer.mesajlar.forEach(function (m) {
          if (m.no > last) { message(m); last = m.no; }
        });
      }, function () {
        if (!unreachable) notice("Sohbet sunucusuna ulaşılamıyor; yeniden deneniyor.");
        unreachable = true;
      });
  }
  function poll() { fetchNew().then(function () { setTimeout(poll, 1000); }); }

  document.getElementById("yaz").addEventListener("submit", function (event) {
    event.preventDefault();
    var sent = text.value;
    if (!sent.trim()) return;
    text.value = "";
    try { localStorage.setItem("rumuz", nick.value); } catch (e) {}
    fetch("/sohbet/mesajlar", { method: "POST", body: new URLSearchParams({ rumuz: nick.value, metin: sent }) })
      .then(function (r) {
        return r.json().then(function (answer) {
          if (r.ok) return fetchNew();
          notice(answer.hata || ("Mesaj gönderilemedi (hata " + r.status + ")."));
          if (!text.value) text.value = sent;
        });
      })
      .catch(function () {
        notice("Mesaj gönderilemedi: sohbet sunucusuna ulaşılamıyor.");
        if (!text.value) text.value = sent;
      });
  });
  poll();
})();
</script>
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

// Served for both "/" and "/index.html". Its links are the fixed addresses that respond matches
// below.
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

// Shared frame of the small pages shown in the notifier; a wider view gets bigger type.
// The notifier's view is 195x92, but its right 21 pixels lie under the window's right
// edge and past it (where a scroll bar would sit), so the text keeps clear of them and
// wraps, long words included, within the 174 pixels that show.
std::string smallPage(std::string_view title, std::string_view text) {
  // The head and the start of the style are fixed; only title and text vary between pages.
  std::string page = R"(<!DOCTYPE html>
<html lang="tr">
<head>
<meta charset="utf-8">
<title>)";
  // The title appears twice: here as the document title and again below as the visible heading.
  page += title;
  // Under 400 pixels of width the small type fits the 195x92 notifier. Wider views, such as a
  // browser opening the same address, get the larger rules.
  page += R"(</title>
<style>
html, body { margin: 0; padding: 0; overflow: hidden; background: #fff; color: #222; }
body { padding: 4px 27px 4px 6px; font: 11px/1.25 "Liberation Sans", Arial, sans-serif;
  overflow-wrap: anywhere; }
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
  // The text becomes the page's only paragraph.
  page += text;
  page += "</p>\n</body>\n</html>\n";
  return page;
}

// Accepts only a whole non-negative decimal number that fills the rest of the path. "7" gives 7,
// while "", "7.html", "-1" or a number too big for long long give nullopt.
std::optional<long long> slotFromPath(std::string_view rest) {
  long long slot = 0;
  const char* end = rest.data() + rest.size();
  const auto [ptr, ec] = std::from_chars(rest.data(), end, slot);
  if (rest.empty() || ec != std::errc() || ptr != end || slot < 0) return std::nullopt;
  return slot;
}

// Every HTML reply goes through here with the UTF-8 HTML type. The status defaults to 200, so
// error pages must pass 404 explicitly.
Reply html(std::string body, int status = 200) { return {status, kHtml, std::move(body)}; }

}  // namespace

std::string errorPage(int status) {
  // 404 gets a not-found page. Any other status gets a generic page naming the number, so 503
  // shows a text containing "503".
  if (status == 404) return smallPage("Sayfa bulunamadı", "Aradığınız sayfa bu sunucuda yok.");
  return smallPage("İstek yanıtlanamadı", "Hata " + std::to_string(status) + ". Lütfen daha sonra yeniden deneyin.");
}

// Paths are matched exactly, so a trailing slash or any variant of an address falls through to
// 404. The query string must already be stripped by the caller.
Reply respond(std::string_view path, const ServiceOptions& options, std::time_t now) {
  if (path == "/" || path == "/index.html") return html(std::string(kHomePage));
  // With the channel on, the page plays the HLS playlist through hls.js, or through the browser's
  // own HLS support. A playlist answered with an error is retried once a second up to thirty
  // times. Fatal media errors are recovered in place, and other fatal errors reload the source
  // after three seconds. Every second the page also POSTs the playback position, the paused and
  // muted flags and the volume to /program/durum. With --no-channel the page is an animated test
  // card whose script only runs the clock and fetches nothing.
  if (path == "/program/tv.php") return html(std::string(options.channel ? kLiveTvPage : kTestCardPage));
  if (path == "/program/hls.min.js") {
    // hls.js is fetched into the build tree at set-up, next to this program.
    std::ifstream in(options.webDir + "/hls.min.js", std::ios::binary);
    if (!in) return html(errorPage(404), 404);
    // The whole file is read into the body in binary mode. A file that cannot be opened yields the
    // HTML 404 page rather than an empty script.
    return {200, kJavaScript, std::string(std::istreambuf_iterator<char>(in), {})};
  }
  // The chat page polls /sohbet/mesajlar?sonra=<last> and schedules the next poll one second after
  // each answer, so its own polls never overlap. It shows only messages numbered above the highest
  // one seen, and resets that mark to zero when the service reports a lower highest number. It
  // keeps the welcome line plus at most 200 messages, and follows the bottom only if the view was
  // within 4 pixels of it. Sending POSTs nickname and text, then fetches at once; on failure the
  // text goes back into the field if that is still empty.
  if (path == "/sohbet/sohbet.php") return html(std::string(kChatPage));
  if (path == "/tvprogram_hakkinda_21.php") return html(std::string(kAboutPage));
  if (path == "/tvupdate/tvupdate.txt") {
    // A news file given on the command line is read at every request, so that a
    // test can change what the service offers while it runs.
    if (!options.newsFile.empty()) {
      // The bytes are served unconverted under the windows-1254 type, so the file has to hold that
      // encoding already. A missing or unreadable file gives the HTML 404 page, not an empty feed.
      std::ifstream in(options.newsFile, std::ios::binary);
      if (!in) return html(errorPage(404), 404);
      return {200, kFeedType, std::string(std::istreambuf_iterator<char>(in), {})};
    }
    // The slot depends only on now and the period, so two requests within the same period get
    // identical bodies.
    return {200, kFeedType, updateFeed(options, now)};
  }
  // This is the page that the feed's update block points to when --announce-update is on.
  if (path == "/guncelleme.php")
    return html(smallPage("Yeni sürüm: SuvraTV Zezi 2.2",
                          "Daha akıcı yayın ve yenilenmiş sohbet. Güncellemek için "
                          "sitemizi ziyaret edin."));

  constexpr std::string_view newsPrefix = "/haber/";
  // The strict length test leaves "/haber/" alone to the final 404.
  if (path.size() > newsPrefix.size() && path.substr(0, newsPrefix.size()) == newsPrefix) {
    // Any valid number maps into the rotation, so "/haber/9" shows the same item as slot 1. The
    // feed links these addresses with its own slot numbers, which keeps page and notification in
    // step.
    if (const auto slot = slotFromPath(path.substr(newsPrefix.size()))) {
      const NewsItem& item = newsItem(*slot);
      return html(smallPage(item.title, item.text));
    }
    // Any other suffix, such as "/haber/abc" or "/haber/-1", still gets status 200 with a general
    // news page.
    return html(smallPage("SuvraTV haberleri", "Yayın akışı ve yeni programlarla ilgili güncel haberler."));
  }
  return html(errorPage(404), 404);
}

}  // namespace demo
