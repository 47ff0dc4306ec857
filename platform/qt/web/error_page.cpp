/*
 * Builds the notice shown when the service cannot be reached from one HTML template. Its %1 takes
 * either a countdown script or a plain line asking the user to try later. The page styles itself
 * for small views and switches to larger type from a width of 400 px.
 */
#include "error_page.h"

namespace plat::qt::web {

namespace {

// The title bar's green gradient and its light edge (tools/make_skin.sh), so that the
// notice looks like part of the client rather than a browser's error.
constexpr const char* kPage = R"(<!DOCTYPE html>
<html lang="tr">
<head>
<meta charset="utf-8">
<title>SuvraTV Zezi</title>
<style>
html, body { margin: 0; padding: 0; height: 100%; overflow: hidden; }
body { box-sizing: border-box; padding: 4px 6px; color: #fff;
  background: linear-gradient(#4caf50, #1b5e20); border-top: 1px solid #81c784;
  font: 11px/1.25 "Liberation Sans", Arial, sans-serif; }
h1 { margin: 0 0 3px; font-size: 12px; }
p { margin: 0; }
@media (min-width: 400px) {
  body { padding: 16px 22px; font-size: 15px; line-height: 1.5; }
  h1 { font-size: 21px; margin-bottom: 8px; }
}
</style>
</head>
<body>
<h1>Bağlantı kurulamadı</h1>
<p>SuvraTV hizmetine şu anda ulaşılamıyor.</p>
%1
</body>
</html>
)";

// Both %1 here, the number on show and the script's starting value, get the same seconds from one
// arg call. The script only counts down and changes the text at zero; it does not reload the page
// itself.
constexpr const char* kCountdown = R"(<p id="sonra"><span id="kalan">%1</span> saniye sonra yeniden denenecek.</p>
<script>
var kalan = %1;
var sayac = setInterval(function () {
  kalan -= 1;
  if (kalan > 0) {
    document.getElementById("kalan").textContent = kalan;
  } else {
    clearInterval(sayac);
    document.getElementById("sonra").textContent = "Yeniden deneniyor\u2026";
  }
}, 1000);
</script>)";

constexpr const char* kNoRetry = "<p>Lütfen daha sonra yeniden deneyin.</p>";

}  // namespace

// For example, 5 gives a page that counts 4, 3, 2, 1 and then shows the retrying text, while
// nullopt gives the no-retry line. The tail is built first, so the template's single %1 is filled
// with finished HTML.
QString unreachablePage(std::optional<int> retrySeconds) {
  const QString tail = retrySeconds ? QString::fromUtf8(kCountdown).arg(*retrySeconds) : QString::fromUtf8(kNoRetry);
  return QString::fromUtf8(kPage).arg(tail);
}

}  // namespace plat::qt::web
