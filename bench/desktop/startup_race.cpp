// The client's start-up side by side with a browser showing the same TV page: rounds
// alternate between the two, each from a fresh profile. For each round: the time from
// starting the program to the TV page's request at the service, to its first window
// being mapped, and the peak memory of its whole process tree.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_service.h"
#include "process_tree.h"
#include "stats.h"
#include "x_windows.h"

namespace fs = std::filesystem;
using bench::Clock;
using namespace std::chrono_literals;

namespace {

constexpr const char* kTvPath = "/program/tv.php";

struct Round {
  double requestMs = -1;
  double mappedMs = -1;
  bench::Memory peak;
};

struct Config {
  std::string client;
  std::string browser = "chromium";
  int rounds = 7;
  int settleSeconds = 8;
  std::string rows;
  std::string work;
};

double msSince(Clock::time_point t0, Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(t - t0).count();
}

std::vector<std::string> clientCommand(const Config& c) { return {c.client}; }

// The browser as a user would open the TV page in a window of its own, kept off the
// network: no background requests, updates, sync or QUIC, and a profile of its own.
std::vector<std::string> browserCommand(const Config& c, const fs::path& profile) {
  return {c.browser,
          "--no-sandbox",
          "--disable-gpu",
          "--no-first-run",
          "--no-default-browser-check",
          "--disable-background-networking",
          "--disable-component-update",
          "--disable-sync",
          "--disable-quic",
          "--password-store=basic",
          "--user-data-dir=" + profile.string(),
          "--app=" + bench::BenchService::url(kTvPath)};
}

Round runOnce(const Config& config, bool client, const fs::path& dir, bench::BenchService& service,
              bench::XWindows& x) {
  fs::create_directories(dir / "home");
  // A fresh home: the client's web profile starts empty, like the browser's.
  const std::vector<std::string> env{"HOME=" + (dir / "home").string(),
                                     "XDG_DATA_HOME=" + (dir / "home/data").string(),
                                     "XDG_CACHE_HOME=" + (dir / "home/cache").string(),
                                     "XDG_CONFIG_HOME=" + (dir / "home/config").string()};
  const auto argv = client ? clientCommand(config) : browserCommand(config, dir / "profile");
  Round round;
  const auto t0 = Clock::now();
  const pid_t pid = bench::startProgram(argv, dir.string(), env, (dir / "output.log").string());
  std::vector<pid_t> tree{pid};
  auto nextSample = t0;
  const auto end = t0 + std::chrono::seconds(config.settleSeconds);
  while (Clock::now() < end) {
    const auto now = Clock::now();
    if (now >= nextSample) {
      tree = bench::processTree(pid);
      const bench::Memory m = bench::memoryOf(tree);
      round.peak.rssKb = std::max(round.peak.rssKb, m.rssKb);
      round.peak.pssKb = std::max(round.peak.pssKb, m.pssKb);
      nextSample = now + 100ms;
    }
    if (round.mappedMs < 0 && x.mappedWindowOf(tree)) round.mappedMs = msSince(t0, Clock::now());
    if (round.requestMs < 0) {
      if (auto t = service.firstRequest(kTvPath, t0)) round.requestMs = msSince(t0, *t);
    }
    std::this_thread::sleep_for(5ms);
  }
  bench::endTree(pid);
  return round;
}

void report(const Config& config, const std::vector<Round>& clients, const std::vector<Round>& browsers) {
  auto medianOf = [](const std::vector<Round>& rounds, auto field) {
    std::vector<double> v;
    for (const auto& r : rounds) v.push_back(field(r));
    return bench::median(v);
  };
  const double cReq = medianOf(clients, [](const Round& r) { return r.requestMs; });
  const double bReq = medianOf(browsers, [](const Round& r) { return r.requestMs; });
  const double cMap = medianOf(clients, [](const Round& r) { return r.mappedMs; });
  const double bMap = medianOf(browsers, [](const Round& r) { return r.mappedMs; });
  const double cPss = medianOf(clients, [](const Round& r) { return r.peak.pssKb / 1024.0; });
  const double bPss = medianOf(browsers, [](const Round& r) { return r.peak.pssKb / 1024.0; });
  const double cRss = medianOf(clients, [](const Round& r) { return r.peak.rssKb / 1024.0; });
  const double bRss = medianOf(browsers, [](const Round& r) { return r.peak.rssKb / 1024.0; });
  const std::string n = std::to_string(clients.size());
  auto pair = [](double c, double b, const char* unit, int decimals) {
    return "client " + bench::fixed(c, decimals) + unit + ", browser " + bench::fixed(b, decimals) + unit +
           ": **" + bench::fixed(c / b, 2) + " ×**";
  };
  std::string rows;
  rows += bench::tableRow("Start-up: process start to the TV page's request (median of " + n + ")",
                          pair(cReq, bReq, " ms", 0), "≤ 1.0 × browser", cReq <= bReq);
  rows += bench::tableRow("Start-up: process start to the window mapped (median of " + n + ")",
                          pair(cMap, bMap, " ms", 0), "none (reported)", true);
  rows += bench::tableRow("Start-up: peak resident memory of the process tree, sum of RSS (median of " + n + ")",
                          pair(cRss, bRss, " MiB", 0), "≤ 1.0 × browser", cRss <= bRss);
  // Pss shares a page among every process on the machine that maps it, other programs'
  // included, so it moves with what else runs.
  rows += bench::tableRow("Start-up: the same as sum of PSS (median of " + n + ")", pair(cPss, bPss, " MiB", 0),
                          "none (reported)", true);
  std::ofstream(config.rows) << rows;
  std::cout << rows;
}

}  // namespace

int main(int argc, char** argv) {
  Config config;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--client") config.client = value;
    else if (key == "--browser") config.browser = value;
    else if (key == "--rounds") config.rounds = std::stoi(value);
    else if (key == "--settle") config.settleSeconds = std::stoi(value);
    else if (key == "--rows") config.rows = value;
    else if (key == "--work") config.work = value;
  }
  if (config.client.empty() || config.rows.empty() || config.work.empty()) {
    std::cerr << "usage: startup_race --client PATH --work DIR --rows FILE [--browser PATH] [--rounds N] [--settle S]\n";
    return 2;
  }
  bench::adoptOrphans();
  fs::create_directories(config.work);
  bench::BenchService service({});
  bench::XWindows x;
  std::vector<Round> clients, browsers;
  std::ofstream log(fs::path(config.work) / "rounds.tsv");
  log << "program\tround\trequest_ms\tmapped_ms\tpeak_rss_kb\tpeak_pss_kb\n";
  // Round 0 of each only warms the page cache and is not counted.
  for (int i = 0; i <= config.rounds; ++i) {
    for (const bool client : {i % 2 == 0, i % 2 != 0}) {
      const char* name = client ? "client" : "browser";
      const fs::path dir = fs::path(config.work) / (std::string(name) + "-" + std::to_string(i));
      const Round r = runOnce(config, client, dir, service, x);
      log << name << '\t' << i << '\t' << r.requestMs << '\t' << r.mappedMs << '\t' << r.peak.rssKb << '\t'
          << r.peak.pssKb << std::endl;
      std::fprintf(stderr, "%-8s round %d: request %.0f ms, mapped %.0f ms, peak PSS %ld MiB, RSS %ld MiB\n", name,
                   i, r.requestMs, r.mappedMs, r.peak.pssKb / 1024, r.peak.rssKb / 1024);
      if (r.requestMs < 0 || r.mappedMs < 0) {
        std::cerr << name << " did not request the TV page or map a window; see " << dir / "output.log" << "\n";
        return 1;
      }
      if (i > 0) (client ? clients : browsers).push_back(r);
      fs::remove_all(dir / "home");
      fs::remove_all(dir / "profile");
    }
  }
  report(config, clients, browsers);
  return 0;
}
