/*
 * Holds the player page as one raw string literal returned by value, so building it reads no file.
 */
#include "player_page.h"

namespace bench {

// A fatal hls.js error of the media type goes to recoverMediaError and any other fatal type to
// startLoad; non-fatal errors are left to hls.js. The reported frame counters are totals since
// playback began, and each report skips the cache.
std::string playerPage() {
  return R"(<!DOCTYPE html>
<html lang="tr">
<head><meta charset="utf-8"><title>SuvraTV Canlı Yayın</title>
<style>html, body { margin: 0; width: 100%; height: 100%; overflow: hidden; background: #000; }
video { display: block; width: 100%; height: 100%; object-fit: contain; }</style></head>
<body><video id="tv" autoplay playsinline></video>
<script src="/web/hls.min.js"></script>
<script>
var video = document.getElementById("tv");
function start() {
  video.play().catch(function () { video.muted = true; video.play(); });
}
var hls = new Hls();
hls.on(Hls.Events.MANIFEST_PARSED, start);
hls.on(Hls.Events.ERROR, function (event, data) {
  if (!data.fatal) return;
  if (data.type === Hls.ErrorTypes.MEDIA_ERROR) hls.recoverMediaError(); else hls.startLoad();
});
hls.loadSource("/live/index.m3u8");
hls.attachMedia(video);
setInterval(function () {
  var q = video.getVideoPlaybackQuality();
  fetch("/bench/quality?decoded=" + q.totalVideoFrames + "&dropped=" + q.droppedVideoFrames +
        "&w=" + innerWidth + "&h=" + innerHeight + "&vw=" + video.videoWidth + "&vh=" + video.videoHeight +
        "&muted=" + (video.muted ? 1 : 0) + "&t=" + video.currentTime.toFixed(1), { cache: "no-store" });
}, 1000);
</script>
</body>
</html>
)";
}

}  // namespace bench
