#pragma once

#include <string>

namespace bench {

// A TV page that plays the live channel at "/live/index.m3u8" through hls.js (served at
// "/web/hls.min.js"), the picture filling the page, with its sound (muted only if the
// engine refuses to start it otherwise). Every second it reports to "/bench/quality":
// frames decoded and dropped so far (getVideoPlaybackQuality()), the page's size
// (innerWidth, innerHeight), the picture's size and whether it plays muted.
std::string playerPage();

}  // namespace bench
