// The client and a browser playing the same live HLS channel side by side: for each
// picture size, the client's TV view and `chromium --app` on the same page, one after the
// other, the browser's window sized so that its page area equals the TV view. After a
// warm-up, for a fixed time: the CPU time of each whole process tree, the frames the page
// decoded and dropped (its own getVideoPlaybackQuality()), and the tree's memory at the end.
// With --mode full-screen each player is put in full screen by a real click into its page
// (the page's click handler asks for it) once the page plays; with --mode tray the client
// is hidden to the tray by its own button and the browser's window is minimized.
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
  std::string bare;   // a bare web view, the engine's floor; not run when empty
  std::string quick;  // a web view drawn by Qt Quick, no widgets; not run when empty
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
  enum class Mode { Window, FullScreen, Tray } mode = Mode::Window;
  // On a display with a graphics card: the browser keeps its GPU as well.
  bool graphicsCard = false;
};

struct Quality {
  long decoded = 0;
  long dropped = 0;
  int width = 0, height = 0;
  double time = 0;  // the video's position, in seconds
};

struct Run {
  double cpuSeconds = 0;
  long decoded = 0;
  long dropped = 0;
  int pageWidth = 0, pageHeight = 0;
  bench::Memory memory;
};

enum class Player { Client, ClientGpu, Browser, Bare, Quick };

const char* name(Player p) {
  switch (p) {
    case Player::Client: return "client";
    case Player::ClientGpu: return "client-gpu";
    case Player::Browser: return "browser";
    case Player::Bare: return "bare";
    case Player::Quick: return "quick";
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
  auto it = report->values.find("t");
  const double time = it == report->values.end() ? 0 : std::atof(it->second.c_str());
  return Quality{number("decoded"), number("dropped"), static_cast<int>(number("w")), static_cast<int>(number("h")),
                 time};
}

// The same browser as in the start-up race; the sound may start by itself, as in the
// client's TV view. In full screen, --test-type keeps away the bar that warns of
// --no-sandbox: it stays above a full-screen page and would take 56 rows from it.
std::vector<std::string> browserCommand(const Config& c, const fs::path& profile, int w, int h) {
  std::vector<std::string> extra{"--autoplay-policy=no-user-gesture-required",
                                 "--window-size=" + std::to_string(w) + "," + std::to_string(h)};
  if (c.mode == Config::Mode::FullScreen) extra.push_back("--test-type");
  auto argv = bench::browserAppCommand(c.browser, profile.string(), extra);
  if (c.graphicsCard) std::erase(argv, std::string("--disable-gpu"));
  return argv;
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

// Where a click lands in the player's page: the middle of the TV view, which sits in the
// client's main window at (14, 54), 537 × 299; the middle of the window for the others.
std::pair<int, int> pageMiddle(Player player, const bench::XWindows::Place& w) {
  if (player == Player::Client || player == Player::ClientGpu) return {w.x + 14 + 537 / 2, w.y + 54 + 299 / 2};
  return {w.x + w.width / 2, w.y + w.height / 2};
}

void xdotool(const std::string& arguments) {
  if (std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) != 0)
    throw std::runtime_error("xdotool " + arguments + " failed");
}

// Puts a playing player full screen or out of sight as a user would; true once it is.
bool act(Config::Mode mode, Player player, bench::XWindows& x, const std::vector<pid_t>& tree, const Quality& q,
         const bench::XWindows::Place& screen) {
  if (mode == Config::Mode::FullScreen) {
    if (q.width == screen.width && q.height == screen.height) return true;
    if (const auto w = x.placeOf(tree)) {
      const auto [cx, cy] = pageMiddle(player, *w);
      std::fprintf(stderr, "%s: click at %d,%d (page %dx%d, window %dx%d at %d,%d)\n", name(player), cx, cy, q.width,
                   q.height, w->width, w->height, w->x, w->y);
      xdotool("mousemove " + std::to_string(cx) + " " + std::to_string(cy) + " click 1");
      // The pointer rests where the player's controls do not follow it.
      std::this_thread::sleep_for(200ms);
      xdotool("mousemove " + std::to_string(screen.width - 1) + " " + std::to_string(screen.height - 1));
    }
    return false;
  }
  const auto w = x.placeOf(tree);
  if (!w) return true;  // no window of it left on the screen
  if (player == Player::Client || player == Player::ClientGpu)
    xdotool("mousemove " + std::to_string(w->x + 504) + " " + std::to_string(w->y + 18) + " click 1");  // To tray
  else
    xdotool("windowminimize " + std::to_string(w->window));
  return false;
}

Run play(const Config& config, Player player, const fs::path& dir, bench::BenchService& service, bench::XWindows& x,
         std::pair<int, int> viewSize) {
  fs::remove_all(dir);
  fs::create_directories(dir / "home");
  std::ofstream(dir / "ayarlar.svr") << "on        on        ";
  const bool browser = player == Player::Browser;
  const auto argv =
      browser                   ? browserCommand(config, dir / "profile", viewSize.first, viewSize.second)
      : player == Player::Bare  ? std::vector<std::string>{config.bare, bench::BenchService::url("/program/tv.php")}
      : player == Player::Quick ? std::vector<std::string>{config.quick, bench::BenchService::url("/program/tv.php")}
                                : std::vector<std::string>{config.client};
  const auto env = browser ? bench::ownHome((dir / "home").string()) : clientEnvironment(player, dir / "home");
  const auto t0 = Clock::now();
  const pid_t pid = bench::startProgram(argv, dir.string(), env, (dir / "output.log").string());

  // Warm-up: the page plays, and the browser's page area is brought to the TV view's size;
  // or, once it plays, the player goes full screen or out of sight. The warm-up is counted
  // from then.
  const auto screen = x.screen();
  auto warmEnd = t0 + std::chrono::seconds(config.warmupSeconds);
  bool acted = config.mode == Config::Mode::Window;
  while (Clock::now() < warmEnd || !acted) {
    std::this_thread::sleep_for(1s);
    // Only this player's reports: the one before may have reported just before it ended.
    const auto q = quality(service, std::max(t0, Clock::now() - 1500ms));
    if (!acted) {
      if (Clock::now() > t0 + 60s) {
        const bool window = x.placeOf(bench::processTree(pid)).has_value();
        bench::endTree(pid);
        throw std::runtime_error(std::string(name(player)) + " did not play, or did not go " +
                                 (config.mode == Config::Mode::Tray ? "out of sight" : "full screen") + " (" +
                                 (q ? std::to_string(q->decoded) + " frames, page " + std::to_string(q->width) + "x" +
                                          std::to_string(q->height)
                                    : std::string("no report")) +
                                 (window ? "" : ", no window") + "); see " + (dir / "output.log").string());
      }
      if (q && q->decoded > 0) acted = act(config.mode, player, x, bench::processTree(pid), *q, screen);
      if (acted) warmEnd = Clock::now() + std::chrono::seconds(config.warmupSeconds);
      continue;
    }
    if (config.mode == Config::Mode::Window && browser && q && viewSize.first > 0 &&
        (q->width != viewSize.first || q->height != viewSize.second))
      x.resizeWindowOf(bench::processTree(pid), viewSize.first - q->width, viewSize.second - q->height);
  }
  Run run;
  auto tree = bench::processTree(pid);
  bench::CpuMeter cpu;
  cpu.sample(tree);
  const double cpuAtStart = cpu.seconds();
  // A page out of sight may report less often.
  const auto fresh = config.mode == Config::Mode::Tray ? 5s : 2s;
  const auto q0 = quality(service, Clock::now() - fresh);
  const auto measureEnd = Clock::now() + std::chrono::seconds(config.seconds);
  while (Clock::now() < measureEnd) {
    std::this_thread::sleep_for(1s);
    tree = bench::processTree(pid);
    cpu.sample(tree);
  }
  run.cpuSeconds = (cpu.seconds() - cpuAtStart) * 60.0 / config.seconds;
  run.memory = bench::memoryOf(tree);
  const auto q1 = quality(service, Clock::now() - fresh);
  bench::endTree(pid);
  // Out of sight the engine may stop decoding the picture while the sound plays on: there
  // the video's time tells that it plays.
  if (!q0 || !q1 || (config.mode == Config::Mode::Tray ? q1->time <= q0->time : q1->decoded <= q0->decoded))
    throw std::runtime_error(std::string(name(player)) + " did not play the channel; see " +
                             (dir / "output.log").string());
  if (config.mode == Config::Mode::FullScreen && (q0->width != screen.width || q0->height != screen.height ||
                                                  q1->width != screen.width || q1->height != screen.height))
    throw std::runtime_error(std::string(name(player)) + " did not stay in full screen (page " +
                             std::to_string(q0->width) + "x" + std::to_string(q0->height) + ", then " +
                             std::to_string(q1->width) + "x" + std::to_string(q1->height) + "); see " +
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

std::string rows(const Config& config, int height, Player player, const Run& c, const Run& b,
                 const bench::XWindows::Place& screen) {
  const std::string picture = std::to_string(height) + "p30";
  const std::string size =
      config.mode == Config::Mode::FullScreen
          ? "Full screen " + picture + " on " + std::to_string(screen.width) + "×" + std::to_string(screen.height)
      : config.mode == Config::Mode::Tray ? "Hidden to the tray, " + picture + " with sound (the browser minimized)"
                                          : "Playback " + picture;
  const std::string who = player == Player::ClientGpu ? "client on the graphics card's path (forced)"
                          : player == Player::Bare    ? "a bare web view (the engine's floor)"
                          : player == Player::Quick   ? "a web view drawn by Qt Quick (no widgets)"
                                                      : "client";
  const std::string area = std::to_string(c.pageWidth) + "×" + std::to_string(c.pageHeight) + " / " +
                           std::to_string(b.pageWidth) + "×" + std::to_string(b.pageHeight);
  const std::string n = config.rounds > 1 ? ", mean of " + std::to_string(config.rounds) : "";
  const double ratio = c.cpuSeconds / b.cpuSeconds;
  const bool reportedOnly = player != Player::Client;
  std::string out;
  out += bench::tableRow(
      size + " (live HLS, page area " + area + "): CPU time of the process tree per minute, " + who + " / browser" + n,
      bench::fixed(c.cpuSeconds, 1) + " s / " + bench::fixed(b.cpuSeconds, 1) + " s: **" + bench::fixed(ratio, 2) +
          " ×**",
      reportedOnly ? "none (reported)" : "≤ 1.0 × browser", reportedOnly || ratio <= 1.0);
  out +=
      bench::tableRow(size + ": frames decoded / dropped in " + std::to_string(config.seconds * config.rounds) +
                          " s, " + who + "; browser",
                      std::to_string(c.decoded) + " / " + std::to_string(c.dropped) + "; " + std::to_string(b.decoded) +
                          " / " + std::to_string(b.dropped),
                      reportedOnly ? "none (reported)" : "dropped ≤ browser's", reportedOnly || c.dropped <= b.dropped);
  if (config.mode != Config::Mode::Window) return out;
  out += bench::tableRow(
      size + ": memory of the process tree at the end, " + who + " / browser",
      "RSS " + std::to_string(c.memory.rssKb / 1024) + " / " + std::to_string(b.memory.rssKb / 1024) + " MiB, PSS " +
          std::to_string(c.memory.pssKb / 1024) + " / " + std::to_string(b.memory.pssKb / 1024) + " MiB",
      "none (reported)", true);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Config config;
  std::string mode = "window";
  std::string problem = bench::Options(argc, argv)
                            .text("--client", config.client)
                            .text("--browser", config.browser)
                            .text("--bare", config.bare)
                            .text("--quick", config.quick)
                            .text("--web", config.web)
                            .text("--work", config.work)
                            .text("--rows", config.rows)
                            .number("--rounds", config.rounds)
                            .number("--warmup", config.warmupSeconds)
                            .number("--seconds", config.seconds)
                            .numbers("--heights", config.heights)
                            .text("--mode", mode)
                            .flag("--gpu-path", config.gpuPath)
                            .flag("--graphics-card", config.graphicsCard)
                            .problem();
  if (mode == "full-screen")
    config.mode = Config::Mode::FullScreen;
  else if (mode == "tray")
    config.mode = Config::Mode::Tray;
  else if (mode != "window" && problem.empty())
    problem = "unknown --mode " + mode;
  if (!problem.empty() || config.client.empty() || config.web.empty() || config.work.empty() || config.rows.empty()) {
    if (!problem.empty()) std::cerr << problem << "\n";
    std::cerr << "usage: playback_race --client PATH --web DIR --work DIR --rows FILE [--browser PATH] [--bare PATH] "
                 "[--quick PATH] "
                 "[--rounds N]\n"
                 "       [--warmup S] [--seconds S] [--heights 720,1080] [--gpu-path] [--graphics-card]\n"
                 "       [--mode window|full-screen|tray]\n";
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
                               .fullScreenOnClick = config.mode == Config::Mode::FullScreen,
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
      if (!config.quick.empty()) players.push_back(Player::Quick);
      std::map<Player, std::vector<Run>> runs;
      // Out of the window the browser opens at the TV view's size.
      std::pair<int, int> viewSize{537, 299};
      for (int round = 0; round < config.rounds; ++round) {
        // Alternating: who goes first changes from round to round.
        std::vector<Player> order = players;
        if (round % 2) std::reverse(order.begin(), order.end());
        for (const Player p : order) {
          // The client goes first in the first round, so the TV view's size is known.
          const fs::path dir = fs::path(config.work) / (std::string(name(p)) + "-" + std::to_string(height));
          Run r;
          try {
            r = play(config, p, dir, service, x, viewSize);
          } catch (const std::runtime_error& e) {
            // A player that leaves full screen or stops playing on this loaded machine gets
            // a second try; the first one's failure stays in the log.
            if (config.mode == Config::Mode::Window) throw;
            std::fprintf(stderr, "%s; trying again\n", e.what());
            r = play(config, p, dir, service, x, viewSize);
          }
          if (p == Player::Client && config.mode == Config::Mode::Window) viewSize = {r.pageWidth, r.pageHeight};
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
      for (const Player p : players)
        if (p != Player::Browser) out += rows(config, height, p, average(runs[p]), browser, x.screen());
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  std::ofstream(config.rows) << out;
  std::cout << out;
  return 0;
}
