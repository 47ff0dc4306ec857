#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}
namespace demo {
class LiveChannel;
}

namespace bench {

using Clock = std::chrono::steady_clock;

// The demo service's pages on 127.0.0.1 at the demo client's port, served from a thread
// of the benchmark itself, which notes the moment each request arrives on the monotonic
// clock that also times the programs it starts.
class BenchService {
 public:
  // What plays behind the TV page.
  enum class Channel {
    None,       // no channel: the TV page is the demo service's test card
    Demo,       // the demo service's own live channel, its encoder started on demand
    Directory,  // a channel the benchmark makes, in channelDir
  };
  struct Options {
    // A TV page without animation or script, for watching a client that has nothing to do.
    bool staticTvPage = false;
    Channel channel = Channel::None;
    // For Channel::Directory: the directory that holds canli.m3u8 and its segments.
    std::string channelDir;
    // Where hls.min.js is, for the live TV page.
    std::string webDir;
    // The live TV page also reports, once a second, to "/bench/quality": frames decoded
    // and dropped so far (getVideoPlaybackQuality()), the page's size (innerWidth,
    // innerHeight), the picture's, and the video's time.
    bool reportQuality = false;
    // A click anywhere in the live TV page puts its video in full screen
    // (requestFullscreen()), as a viewer's click on a player's own button would.
    bool fullScreenOnClick = false;
    // What /tvupdate/tvupdate.txt returns; the demo service's own text when unset.
    std::optional<std::string> newsText;
    // The same made afresh for each fetch, counted from 0; wins over newsText.
    std::function<std::string(int fetch)> newsFeed;
  };

  // What a page last reported to "/bench/NAME?key=value&...": its query, and when.
  struct Report {
    Clock::time_point at;
    std::map<std::string, std::string> values;
  };

  // Throws std::runtime_error when the port is taken.
  explicit BenchService(Options options);
  ~BenchService();
  BenchService(const BenchService&) = delete;
  BenchService& operator=(const BenchService&) = delete;

  static constexpr int kPort = 18080;
  static std::string url(const std::string& path);

  // When a request for path first arrived at or after since.
  std::optional<Clock::time_point> firstRequest(const std::string& path, Clock::time_point since) const;
  // How many requests for path arrived at or after since.
  int requests(const std::string& path, Clock::time_point since) const;
  // The last report to "/bench/" + name, if any.
  std::optional<Report> lastReport(const std::string& name) const;

 private:
  Options options_;
  std::unique_ptr<demo::LiveChannel> demoChannel_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<Clock::time_point>> arrivals_;
  std::map<std::string, Report> reports_;
  int newsFetches_ = 0;
};

}  // namespace bench
