#include "bench_service.h"

#include <httplib.h>
#include <sys/socket.h>

#include <ctime>
#include <iostream>
#include <stdexcept>

#include "channel.h"
#include "pages.h"

namespace bench {

namespace {

constexpr const char* kStaticTvPage = R"(<!DOCTYPE html>
<html lang="tr">
<head><meta charset="utf-8"><title>SuvraTV Canlı Yayın</title>
<style>html, body { margin: 0; height: 100%; background: #1b5e20; color: #fff;
  font: bold 20px "Liberation Sans", Arial, sans-serif; }
body { display: flex; align-items: center; justify-content: center; }</style></head>
<body>SuvraTV Canlı Yayın</body>
</html>
)";

// Added to the live TV page for the benchmarks that compare players.
constexpr const char* kQualityReport = R"(<script>
setInterval(function () {
  var video = document.querySelector("video");
  if (!video) return;
  var q = video.getVideoPlaybackQuality();
  fetch("/bench/quality?decoded=" + q.totalVideoFrames + "&dropped=" + q.droppedVideoFrames +
        "&w=" + innerWidth + "&h=" + innerHeight + "&vw=" + video.videoWidth + "&vh=" + video.videoHeight +
        "&muted=" + (video.muted ? 1 : 0) + "&t=" + video.currentTime.toFixed(2), { cache: "no-store" });
}, 1000);
</script>
)";

// Added to the live TV page for the full-screen benchmarks. The click is taken before
// the player's controls see it, so that it does not also pause the video.
constexpr const char* kFullScreenOnClick = R"(<script>
addEventListener("click", function (event) {
  event.preventDefault();
  event.stopPropagation();
  var video = document.querySelector("video");
  if (video && !document.fullscreenElement) video.requestFullscreen().then(function () { video.play(); });
}, true);
</script>
)";

// How long the demo channel's encoder runs on after the last request for it, as in the
// demo service.
constexpr std::chrono::seconds kChannelIdle{30};

}  // namespace

BenchService::BenchService(Options options)
    : options_(std::move(options)), server_(std::make_unique<httplib::Server>()) {
  if (options_.channel == Channel::Demo) {
    const auto ffmpeg = demo::findInPath("ffmpeg");
    if (!ffmpeg) throw std::runtime_error("ffmpeg is not installed");
    demoChannel_ = std::make_unique<demo::LiveChannel>(demo::ffmpegCommand(*ffmpeg), kChannelIdle,
                                                       [](const std::string& line) { std::cerr << line << "\n"; });
  }
  // The time is read before the lock is taken, so waiting for the mutex does not delay the stamp.
  // Returning Unhandled passes the request on to the routes.
  server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
    const auto now = Clock::now();
    std::lock_guard lock(mutex_);
    arrivals_[req.path].push_back(now);
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // With Channel::Directory, the files in channelDir are served under /program/canli, and the
  // constructor throws when the mount cannot be set.
  if (options_.channel == Channel::Directory && !server_->set_mount_point("/program/canli", options_.channelDir))
    throw std::runtime_error("cannot serve " + options_.channelDir);
  // Gives the playlist and its segments their HLS content types when they are served from the
  // mounted directory.
  server_->set_file_extension_and_mimetype_mapping("m3u8", "application/vnd.apple.mpegurl");
  server_->set_file_extension_and_mimetype_mapping("ts", "video/mp2t");
  if (demoChannel_) {
    server_->Get("/program/canli/([^/]+)", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string name = req.matches[1];
      // While the encoder is not ready, the playlist is answered at once with 503 and a
      // Retry-After in seconds, rather than by waiting.
      if (name == demo::kPlaylist) {
        // As the demo service answers: never held while the encoder starts.
        const auto playlist = demoChannel_->playlist();
        if (!playlist.text) {
          res.status = 503;
          res.set_header("Retry-After", std::to_string(playlist.retryAfter.count()));
          return;
        }
        res.set_content(*playlist.text, "application/vnd.apple.mpegurl");
        return;
      }
      // Any other name is looked up as a segment, and an unknown one gets 404.
      const auto bytes = demoChannel_->segment(name);
      if (!bytes) {
        res.status = 404;
        return;
      }
      res.set_content(*bytes, "video/mp2t");
    });
  }
  // Status posts are accepted with 204, and their contents are ignored.
  server_->Post("/program/durum", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  // The part after /bench/ names the report, and each new report replaces the last one. If a query
  // repeats a key, the value iterated last is kept.
  server_->Get("/bench/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
    Report report{Clock::now(), {}};
    for (const auto& [key, value] : req.params) report.values[key] = value;
    std::lock_guard lock(mutex_);
    reports_[req.matches[1]] = std::move(report);
    res.status = 204;
  });
  // Registered last so that it catches every GET the earlier routes did not match.
  server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    if (options_.staticTvPage && req.path == "/program/tv.php") {
      res.set_content(kStaticTvPage, demo::kHtml);
      return;
    }
    // Checked before newsText, so newsFeed wins when both are set. The counter is read and
    // incremented under the lock, so the first fetch gets 0 and the second gets 1, and newsFeed
    // itself runs outside the lock.
    if (options_.newsFeed && req.path == "/tvupdate/tvupdate.txt") {
      int fetch = 0;
      {
        std::lock_guard lock(mutex_);
        fetch = newsFetches_++;
      }
      res.set_content(options_.newsFeed(fetch), demo::kFeedType);
      return;
    }
    if (options_.newsText && req.path == "/tvupdate/tvupdate.txt") {
      res.set_content(*options_.newsText, demo::kFeedType);
      return;
    }
    demo::ServiceOptions service;
    service.channel = options_.channel != Channel::None;
    service.webDir = options_.webDir;
    // The current wall-clock time is passed in for the page to use.
    demo::Reply reply = demo::respond(req.path, service, std::time(nullptr));
    if (options_.reportQuality && req.path == "/program/tv.php") {
      // Scripts go in before the last "</body>", and a page without one is left unchanged. When
      // both options are set, the quality script ends up first, followed by the full-screen
      // script.
      const auto end = reply.body.rfind("</body>");
      if (end != std::string::npos) reply.body.insert(end, kQualityReport);
    }
    if (options_.fullScreenOnClick && req.path == "/program/tv.php") {
      const auto end = reply.body.rfind("</body>");
      if (end != std::string::npos) reply.body.insert(end, kFullScreenOnClick);
    }
    res.status = reply.status;
    res.set_content(std::move(reply.body), reply.contentType.c_str());
  });
  // No SO_REUSEPORT: a port held by another program must be an error, not shared.
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    // SO_REUSEADDR lets a new run bind at once after an earlier run's socket has closed.
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  if (!server_->bind_to_port("127.0.0.1", kPort))
    throw std::runtime_error("127.0.0.1:" + std::to_string(kPort) + " is taken");
  // Spins until the thread is listening, so a request made right after construction is answered.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::yield();
}

BenchService::~BenchService() {
  // stop makes listen_after_bind return, which lets the join finish.
  server_->stop();
  thread_.join();
}

std::string BenchService::url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(kPort) + path; }

// Returns the first stamp in the path's list that is at or after since, or nullopt when the path
// was never requested or has no stamp that late.
std::optional<Clock::time_point> BenchService::firstRequest(const std::string& path, Clock::time_point since) const {
  std::lock_guard lock(mutex_);
  auto it = arrivals_.find(path);
  if (it == arrivals_.end()) return std::nullopt;
  for (const auto t : it->second)
    if (t >= since) return t;
  return std::nullopt;
}

int BenchService::requests(const std::string& path, Clock::time_point since) const {
  std::lock_guard lock(mutex_);
  auto it = arrivals_.find(path);
  if (it == arrivals_.end()) return 0;
  int n = 0;
  // The comparison adds 1 for each stamp at or after since.
  for (const auto t : it->second) n += t >= since;
  return n;
}

std::optional<BenchService::Report> BenchService::lastReport(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = reports_.find(name);
  if (it == reports_.end()) return std::nullopt;
  return it->second;
}

}  // namespace bench
