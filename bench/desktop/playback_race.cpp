// The client and a browser playing the same live HLS channel side by side: for each
// picture size, the client's TV view and `chromium --app` on the same page, one after the
// other, the browser's window sized so that its page area equals the TV view. After a
// warm-up, for a fixed time: the CPU time of each whole process tree, the frames the page
// decoded and dropped (its own getVideoPlaybackQuality()), and the tree's memory at the end.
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
#include "browser.h"
#include "live_channel.h"
#include "options.h"
#include "process_tree.h"
#include "stats.h"
#include "x_windows.h"

namespace fs = std::filesystem;
using bench::Clock;
using namespace std::chrono_literals;

namespace {

struct Config {
  std::string client;
  std::string bare;  // a bare web view, the engine's floor; not run when empty
  std::string browser = "chromium";
  std::string web;  // the directory holding hls.min.js
  std::string work;
  std::string rows;
  std::vector<int> heights{720, 1080};
  int rounds = 1;
  int warmupSeconds = 20;
  int seconds = 60;
  // Also measure the client with its web views forced onto the graphics card's path.
  bool gpuPath = false;
};

struct Quality {
  long decoded = 0;
  long dropped = 0;
  int width = 0, height = 0;
};

struct Run {
  double cpuSeconds = 0;
  long decoded = 0;
  long dropped = 0;
  int pageWidth = 0, pageHeight = 0;
  bench::Memory memory;
};

enum class Player { Client, ClientGpu, Browser, Bare };

const char* name(Player p) {
  switch (p) {
    case Player::Client: return "client";
    case Player::ClientGpu: return "client-gpu";
    case Player::Browser: return "browser";
    case Player::Bare: return "bare";
  }
  return "";
}

std::optional<Quality> quality(const bench::BenchService& service, Clock::time_point since) {
  const auto report = service.lastReport("quality");
  if (!report || report->at < since) return std::nullopt;
  auto number = [&](const char* key) {
    auto it = report->values.find(key);
    return it == report->values.end() ? 0L : std::atol(it->second.c_str());
  };
  return Quality{number("decoded"), number("dropped"), static_cast<int>(number("w")), static_cast<int>(number("h"))};
}

// The same browser as in the start-up race; the sound may start by itself, as in the
// client's TV view.
std::vector<std::string> browserCommand(const Config& c, const fs::path& profile, int w, int h) {
  return bench::browserAppCommand(
      c.browser, profile.string(),
      {"--autoplay-policy=no-user-gesture-required", "--window-size=" + std::to_string(w) + "," + std::to_string(h)});
}

// The client's web engine flags as scripts/with-x.sh sets them, without the GPU switch
// when its graphics card path is forced.
std::vector<std::string> clientEnvironment(Player p, const fs::path& home) {
  std::vector<std::string> env = bench::ownHome(home.string());
  if (p == Player::ClientGpu) {
    env.push_back("QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox");
    env.push_back("QSG_RHI_BACKEND=opengl");
  }
  return env;
}

Run play(const Config& config, Player player, const fs::path& dir, bench::BenchService& service, bench::XWindows& x,
         std::pair<int, int> viewSize) {
  fs::remove_all(dir);
  fs::create_directories(dir / "home");
  std::ofstream(dir / "ayarlar.svr") << "on        on        ";
  const bool browser = player == Player::Browser;
  const auto argv = browser ? browserCommand(config, dir / "profile", viewSize.first, viewSize.second)
                    : player == Player::Bare
                        ? std::vector<std::string>{config.bare, bench::BenchService::url("/program/tv.php")}
                        : std::vector<std::string>{config.client};
  const auto env = browser ? bench::ownHome((dir / "home").string()) : clientEnvironment(player, dir / "home");
  const auto t0 = Clock::now();
  const pid_t pid = bench::startProgram(argv, dir.string(), env, (dir / "output.log").string());

  // Warm-up: the page plays, and the browser's page area is brought to the TV view's size.
  const auto warmEnd = t0 + std::chrono::seconds(config.warmupSeconds);
  while (Clock::now() < warmEnd) {
    std::this_thread::sleep_for(1s);
    const auto q = quality(service, Clock::now() - 1500ms);
    if (browser && q && viewSize.first > 0 && (q->width != viewSize.first || q->height != viewSize.second))
      x.resizeWindowOf(bench::processTree(pid), viewSize.first - q->width, viewSize.second - q->height);
  }
  Run run;
  auto tree = bench::processTree(pid);
  bench::CpuMeter cpu;
  cpu.sample(tree);
  const double cpuAtStart = cpu.seconds();
  const auto q0 = quality(service, Clock::now() - 2s);
  const auto measureEnd = Clock::now() + std::chrono::seconds(config.seconds);
  while (Clock::now() < measureEnd) {
    std::this_thread::sleep_for(1s);
    tree = bench::processTree(pid);
    cpu.sample(tree);
  }
  run.cpuSeconds = (cpu.seconds() - cpuAtStart) * 60.0 / config.seconds;
  run.memory = bench::memoryOf(tree);
  const auto q1 = quality(service, Clock::now() - 2s);
  bench::endTree(pid);
  if (!q0 || !q1 || q1->decoded <= q0->decoded)
    throw std::runtime_error(std::string(name(player)) + " did not play the channel; see " +
                             (dir / "output.log").string());
  run.decoded = q1->decoded - q0->decoded;
  run.dropped = q1->dropped - q0->dropped;
  run.pageWidth = q1->width;
  run.pageHeight = q1->height;
  return run;
}

Run average(const std::vector<Run>& runs) {
  Run a;
  for (const auto& r : runs) {
    a.cpuSeconds += r.cpuSeconds / runs.size();
    a.decoded += r.decoded;
    a.dropped += r.dropped;
    a.memory.rssKb += r.memory.rssKb / static_cast<long>(runs.size());
    a.memory.pssKb += r.memory.pssKb / static_cast<long>(runs.size());
    a.pageWidth = r.pageWidth;
    a.pageHeight = r.pageHeight;
  }
  return a;
}

std::string rows(const Config& config, int height, Player player, const Run& c, const Run& b) {
  const std::string size = std::to_string(height) + "p30";
  const std::string who = player == Player::ClientGpu ? "client on the graphics card's path (forced)"
                          : player == Player::Bare    ? "a bare web view (the engine's floor)"
                                                      : "client";
  const std::string area = std::to_string(c.pageWidth) + "×" + std::to_string(c.pageHeight) + " / " +
                           std::to_string(b.pageWidth) + "×" + std::to_string(b.pageHeight);
  const std::string n = config.rounds > 1 ? ", mean of " + std::to_string(config.rounds) : "";
  const double ratio = c.cpuSeconds / b.cpuSeconds;
  const bool reportedOnly = player != Player::Client;
  std::string out;
  out += bench::tableRow("Playback " + size + " (live HLS, page area " + area +
                             "): CPU time of the process tree per minute, " + who + " / browser" + n,
                         bench::fixed(c.cpuSeconds, 1) + " s / " + bench::fixed(b.cpuSeconds, 1) + " s: **" +
                             bench::fixed(ratio, 2) + " ×**",
                         reportedOnly ? "none (reported)" : "≤ 0.8 × browser", reportedOnly || ratio <= 0.8);
  out +=
      bench::tableRow("Playback " + size + ": frames decoded / dropped in " +
                          std::to_string(config.seconds * config.rounds) + " s, " + who + "; browser",
                      std::to_string(c.decoded) + " / " + std::to_string(c.dropped) + "; " + std::to_string(b.decoded) +
                          " / " + std::to_string(b.dropped),
                      reportedOnly ? "none (reported)" : "dropped ≤ browser's", reportedOnly || c.dropped <= b.dropped);
  out += bench::tableRow(
      "Playback " + size + ": memory of the process tree at the end, " + who + " / browser",
      "RSS " + std::to_string(c.memory.rssKb / 1024) + " / " + std::to_string(b.memory.rssKb / 1024) + " MiB, PSS " +
          std::to_string(c.memory.pssKb / 1024) + " / " + std::to_string(b.memory.pssKb / 1024) + " MiB",
      "none (reported)", true);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Config config;
  const std::string problem = bench::Options(argc, argv)
                                  .text("--client", config.client)
                                  .text("--browser", config.browser)
                                  .text("--bare", config.bare)
                                  .text("--web", config.web)
                                  .text("--work", config.work)
                                  .text("--rows", config.rows)
                                  .number("--rounds", config.rounds)
                                  .number("--warmup", config.warmupSeconds)
                                  .number("--seconds", config.seconds)
                                  .numbers("--heights", config.heights)
                                  .flag("--gpu-path", config.gpuPath)
                                  .problem();
  if (!problem.empty() || config.client.empty() || config.web.empty() || config.work.empty() || config.rows.empty()) {
    if (!problem.empty()) std::cerr << problem << "\n";
    std::cerr << "usage: playback_race --client PATH --web DIR --work DIR --rows FILE [--browser PATH] [--bare PATH] "
                 "[--rounds N]\n"
                 "       [--warmup S] [--seconds S] [--heights 720,1080] [--gpu-path]\n";
    return 2;
  }
  bench::adoptOrphans();
  fs::create_directories(config.work);
  const fs::path live = fs::path(config.work) / "live";
  fs::create_directories(live);
  bench::BenchService service({.channel = bench::BenchService::Channel::Directory,
                               .channelDir = live.string(),
                               .webDir = config.web,
                               .reportQuality = true,
                               .newsText = std::string{}});
  bench::XWindows x;
  std::ofstream log(fs::path(config.work) / "runs.tsv");
  log << "height\tplayer\tround\tcpu_s_per_min\tdecoded\tdropped\tpage_w\tpage_h\trss_kb\tpss_kb\n";
  std::string out;
  try {
    for (const int height : config.heights) {
      bench::LiveChannel channel(height, live);
      if (!channel.waitUntilLive(60)) throw std::runtime_error("the channel did not start");
      std::vector<Player> players{Player::Client, Player::Browser};
      if (config.gpuPath) players.push_back(Player::ClientGpu);
      if (!config.bare.empty()) players.push_back(Player::Bare);
      std::map<Player, std::vector<Run>> runs;
      std::pair<int, int> viewSize{0, 0};
      for (int round = 0; round < config.rounds; ++round) {
        // Alternating: who goes first changes from round to round.
        std::vector<Player> order = players;
        if (round % 2) std::reverse(order.begin(), order.end());
        for (const Player p : order) {
          // The client goes first in the first round, so the TV view's size is known.
          const Run r = play(config, p, fs::path(config.work) / (std::string(name(p)) + "-" + std::to_string(height)),
                             service, x, viewSize);
          if (p == Player::Client) viewSize = {r.pageWidth, r.pageHeight};
          runs[p].push_back(r);
          log << height << '\t' << name(p) << '\t' << round << '\t' << r.cpuSeconds << '\t' << r.decoded << '\t'
              << r.dropped << '\t' << r.pageWidth << '\t' << r.pageHeight << '\t' << r.memory.rssKb << '\t'
              << r.memory.pssKb << std::endl;
          std::fprintf(stderr,
                       "%dp %-10s round %d: %.1f s CPU a minute, %ld decoded, %ld dropped, page %dx%d, PSS %ld MiB\n",
                       height, name(p), round, r.cpuSeconds, r.decoded, r.dropped, r.pageWidth, r.pageHeight,
                       r.memory.pssKb / 1024);
        }
      }
      const Run browser = average(runs[Player::Browser]);
      out += rows(config, height, Player::Client, average(runs[Player::Client]), browser);
      if (config.gpuPath) out += rows(config, height, Player::ClientGpu, average(runs[Player::ClientGpu]), browser);
      if (!config.bare.empty()) out += rows(config, height, Player::Bare, average(runs[Player::Bare]), browser);
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  std::ofstream(config.rows) << out;
  std::cout << out;
  return 0;
}
