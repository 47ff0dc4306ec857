#pragma once

#include <chrono>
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

namespace bench {

using Clock = std::chrono::steady_clock;

// The demo service's pages on 127.0.0.1 at the demo client's port, served from a thread
// of the benchmark itself, which notes the moment each request arrives on the monotonic
// clock that also times the programs it starts.
class BenchService {
 public:
  struct Options {
    // A TV page without animation or script, for watching a client that has nothing to do.
    bool staticTvPage = false;
    // What /tvupdate/tvupdate.txt returns; the demo service's own text when unset.
    std::optional<std::string> newsText;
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

 private:
  Options options_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<Clock::time_point>> arrivals_;
};

}  // namespace bench
