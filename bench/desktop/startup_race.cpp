// The client's start-up side by side with a browser showing the same TV page: rounds
// alternate between the two, each from a fresh profile. For each round: the time from
// starting the program to the TV page's request at the service, to its first window
// being mapped, the memory of its whole process tree three seconds after the start
// (process by process) and its peak over the round. With --bare, a bare web view (the
// engine's floor) runs in each round as well.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_service.h"
#include "browser.h"
#include "options.h"
#include "process_tree.h"
#include "stats.h"
#include "x_windows.h"

namespace fs = std::filesystem;
using bench::Clock;
using namespace std::chrono_literals;

namespace {

constexpr const char* kTvPath = "/program/tv.php";

// One program's measurements in one round. The two times stay -1 until they are seen, and main
// stops the whole run with 1 if either is still -1 when the round ends.
struct Round {
  double requestMs = -1;
  double mappedMs = -1;
  // The peak RSS and the peak PSS are each kept as their own maximum, so the two can come from
  // different samples. at3s keeps an RSS of 0 until the 3 s sample is taken, and runOnce uses that
  // 0 as its "not yet" mark.
  bench::Memory peak;
  bench::Memory at3s;
  // Processes of the same kind are summed: two of kind "renderer" at 40000 and 30000 kB give
  // renderer=70000.
  std::map<std::string, long> pssKbAt3s;  // by kind of process
  // The tree's pages counted once (see bench::footprintKb): at 3 s, and the most seen.
  long footprintAt3sKb = 0;
  long footprintPeakKb = 0;
};

// The order here is the order of the programs in round 0; main rotates it in later rounds.
enum class Program { Client, Browser, Bare };

// This name also forms each round's directory (such as "client-3") and the first column of
// rounds.tsv.
const char* name(Program p) {
  switch (p) {
    case Program::Client: return "client";
    case Program::Browser: return "browser";
    case Program::Bare: return "bare";
  }
  return "";
}

// Filled by bench::Options in main. client, rows and work are required, and an empty bare means no
// Bare rounds are run.
struct Config {
  std::string client;
  std::string bare;
  std::string browser = "chromium";
  int rounds = 7;
  int settleSeconds = 8;
  std::string rows;
  std::string work;
};

// For a t that is 1.5 s after t0, this gives 1500.0.
double msSince(Clock::time_point t0, Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(t - t0).count();
}

// The client is started with no arguments, while the bare view is given the TV page's URL.
std::vector<std::string> clientCommand(const Config& c) { return {c.client}; }

// The profile lies inside the round's own directory, so every browser round starts from an empty
// one.
std::vector<std::string> browserCommand(const Config& c, const fs::path& profile) {
  return bench::browserAppCommand(c.browser, profile.string());
}

// Starts the program and polls every 5 ms for settleSeconds. Every 100 ms it samples the tree's
// memory, and twice a second, plus once at 3 s, it reads the footprint. It notes the first mapped
// window and the first request for the TV page, then ends the tree.
Round runOnce(const Config& config, Program program, const fs::path& dir, bench::BenchService& service,
              bench::XWindows& x) {
  // The home directory must exist before ownHome points the program's environment at it.
  fs::create_directories(dir / "home");
  // A fresh home: the client's web profile starts empty, like the browser's.
  const std::vector<std::string> env = bench::ownHome((dir / "home").string());
  const auto argv = program == Program::Client ? clientCommand(config)
                    : program == Program::Browser
                        ? browserCommand(config, dir / "profile")
                        : std::vector<std::string>{config.bare, bench::BenchService::url(kTvPath)};
  Round round;
  const auto t0 = Clock::now();
  // The program's output goes to output.log in the round's directory, which main names when a
  // round fails.
  const pid_t pid = bench::startProgram(argv, dir.string(), env, (dir / "output.log").string());
  // This holds the latest sampled tree. mappedWindowOf checks windows against it between samples,
  // so a window of a process born after the last sample is found on the next sample.
  std::vector<pid_t> tree{pid};
  // Starting both deadlines at t0 makes the first pass of the loop sample at once.
  auto nextSample = t0;
  auto nextFootprint = t0;
  const auto end = t0 + std::chrono::seconds(config.settleSeconds);
  while (Clock::now() < end) {
    const auto now = Clock::now();
    if (now >= nextSample) {
      tree = bench::processTree(pid);
      const bench::Memory m = bench::memoryOf(tree);
      round.peak.rssKb = std::max(round.peak.rssKb, m.rssKb);
      round.peak.pssKb = std::max(round.peak.pssKb, m.pssKb);
      // Reading every page of the tree takes a while: twice a second, and at 3 s.
      const bool at3s = round.at3s.rssKb == 0 && now - t0 >= 3s;
      // The 3 s reading forces a footprint even when the half second is not up yet, and it
      // restarts the 500 ms spacing from now.
      if (at3s || now >= nextFootprint) {
        const long f = bench::footprintKb(tree);
        round.footprintPeakKb = std::max(round.footprintPeakKb, f);
        if (at3s) round.footprintAt3sKb = f;
        nextFootprint = now + 500ms;
      }
      if (at3s) {
        round.at3s = m;
        // Each process is read on its own and added under its kind.
        for (const pid_t p : tree) round.pssKbAt3s[bench::processKind(p, pid)] += bench::memoryOf({p}).pssKb;
      }
      nextSample = now + 100ms;
    }
    // The time is taken when the check succeeds, so it is late by at most one pass of the loop.
    if (round.mappedMs < 0 && x.mappedWindowOf(tree)) round.mappedMs = msSince(t0, Clock::now());
    if (round.requestMs < 0) {
      // The request time comes from the service's own time stamp, not from when this loop notices
      // the request.
      if (auto t = service.firstRequest(kTvPath, t0)) round.requestMs = msSince(t0, *t);
    }
    std::this_thread::sleep_for(5ms);
  }
  // Every round runs the full settle time even when both events come early, so the peak always
  // covers the same span.
  bench::endTree(pid);
  return round;
}

// For each kind of process, gives the median of its PSS at 3 s over the rounds, in MiB with no
// decimals, joined by commas in the map's key order.
std::string byKind(const std::vector<Round>& rounds) {
  std::map<std::string, std::vector<double>> kinds;
  for (const auto& r : rounds)
    for (const auto& [kind, kb] : r.pssKbAt3s) kinds[kind].push_back(kb / 1024.0);
  std::string out;
  for (auto& [kind, values] : kinds) {
    // Example: over 7 rounds, a kind present in only 5 gets two zeros added before the median is
    // taken.
    values.resize(rounds.size(), 0.0);  // absent in a round: none of it
    out += (out.empty() ? "" : ", ") + kind + " " + bench::fixed(bench::median(values), 0);
  }
  return out;
}

// Turns the medians of the rounds into table rows. Each row carries the ratio of the client's
// median to the browser's median and, where a row has one, its pass mark. The rows are written to
// the rows file and to stdout.
void report(const Config& config, const std::map<Program, std::vector<Round>>& rounds) {
  // rounds.at needs an entry for the program; main creates one only from round 1 on.
  auto medianOf = [&](Program p, auto field) {
    std::vector<double> v;
    for (const auto& r : rounds.at(p)) v.push_back(field(r));
    return bench::median(v);
  };
  auto request = [](const Round& r) { return r.requestMs; };
  auto mapped = [](const Round& r) { return r.mappedMs; };
  auto rss = [](const Round& r) { return r.peak.rssKb / 1024.0; };
  auto pss = [](const Round& r) { return r.peak.pssKb / 1024.0; };
  auto pss3 = [](const Round& r) { return r.at3s.pssKb / 1024.0; };
  auto alone3 = [](const Round& r) { return r.footprintAt3sKb / 1024.0; };
  auto alonePeak = [](const Round& r) { return r.footprintPeakKb / 1024.0; };
  const Program C = Program::Client, B = Program::Browser;
  const bool bare = rounds.contains(Program::Bare);
  const std::string n = std::to_string(rounds.at(C).size());
  // Example: with medians of 600 and 1200 ms, this gives "client 600 ms, browser 1200 ms: **0.50
  // ×**".
  auto pair = [&](auto field, const char* unit, int decimals) {
    const double c = medianOf(C, field), b = medianOf(B, field);
    std::string text = "client " + bench::fixed(c, decimals) + unit + ", browser " + bench::fixed(b, decimals) + unit +
                       ": **" + bench::fixed(c / b, 2) + " ×**";
    if (bare) {
      const double f = medianOf(Program::Bare, field);
      text += " (a bare web view: " + bench::fixed(f, decimals) + unit + ", " + bench::fixed(f / b, 2) + " ×)";
    }
    return text;
  };
  // This is a ratio of medians, not a median of per-round ratios.
  auto ratio = [&](auto field) { return medianOf(C, field) / medianOf(B, field); };
  std::string rows;
  // The row passes when the ratio is at most 0.55; 600 / 1200 = 0.50 passes.
  rows += bench::tableRow("Start-up: process start to the TV page's request (median of " + n + ")",
                          pair(request, " ms", 0), "≤ 0.55 × browser", ratio(request) <= 0.55);
  rows += bench::tableRow("Start-up: process start to the window mapped (median of " + n + ")", pair(mapped, " ms", 0),
                          "none (reported)", true);
  rows += bench::tableRow(
      "Start-up: memory of the process tree 3 s after the start, PSS as if alone (each page it "
      "maps counted once; median of " +
          n + ")",
      pair(alone3, " MiB", 0), "≤ 0.75 × browser", ratio(alone3) <= 0.75);
  rows += bench::tableRow("Start-up: peak memory of the process tree over " + std::to_string(config.settleSeconds) +
                              " s, PSS as if alone (median of " + n + ")",
                          pair(alonePeak, " MiB", 0), "≤ 0.75 × browser", ratio(alonePeak) <= 0.75);
  rows += bench::tableRow("Start-up: the same as the sum of PSS as read, 3 s after the start / peak (median of " + n +
                              "; shrinks with other programs sharing the engine's pages)",
                          pair(pss3, " MiB", 0) + " / " + pair(pss, " MiB", 0), "none (reported)", true);
  rows += bench::tableRow("Start-up: the same as sum of RSS (median of " + n + ")", pair(rss, " MiB", 0),
                          "≤ 1.0 × browser", ratio(rss) <= 1.0);
  std::string kinds = "client: " + byKind(rounds.at(C)) + "; browser: " + byKind(rounds.at(B));
  if (bare) kinds += "; bare web view: " + byKind(rounds.at(Program::Bare));
  rows += bench::tableRow("Start-up: PSS 3 s after the start by process, MiB (median of " + n + ")", kinds,
                          "none (reported)", true);
  // The rows file is overwritten, not appended to.
  std::ofstream(config.rows) << rows;
  std::cout << rows;
}

}  // namespace

int main(int argc, char** argv) {
  Config config;
  const std::string problem = bench::Options(argc, argv)
                                  .text("--client", config.client)
                                  .text("--browser", config.browser)
                                  .text("--bare", config.bare)
                                  .number("--rounds", config.rounds)
                                  .number("--settle", config.settleSeconds)
                                  .text("--rows", config.rows)
                                  .text("--work", config.work)
                                  .problem();
  // Any problem with the options, or a missing required path, prints the usage line and exits with
  // 2.
  if (!problem.empty() || config.client.empty() || config.rows.empty() || config.work.empty()) {
    if (!problem.empty()) std::cerr << problem << "\n";
    std::cerr
        << "usage: startup_race --client PATH --work DIR --rows FILE [--browser PATH] [--bare PATH] [--rounds N]\n"
           "       [--settle S]\n";
    return 2;
  }
  bench::adoptOrphans();
  fs::create_directories(config.work);
  // One service and one window watcher serve every round.
  bench::BenchService service({});
  bench::XWindows x;
  std::map<Program, std::vector<Round>> rounds;
  // Every round is logged here, the uncounted round 0 included.
  std::ofstream log(fs::path(config.work) / "rounds.tsv");
  log << "program\tround\trequest_ms\tmapped_ms\tpeak_rss_kb\tpeak_pss_kb\tpss_3s_kb\talone_3s_kb\talone_peak_kb\t"
         "pss_3s_by_kind\n";
  std::vector<Program> programs{Program::Client, Program::Browser};
  if (!config.bare.empty()) programs.push_back(Program::Bare);
  // Round 0 of each only warms the page cache and is not counted.
  for (int i = 0; i <= config.rounds; ++i) {
    // Who goes first changes from round to round.
    std::vector<Program> order = programs;
    // With three programs, round 0 runs client, browser, bare; round 1 runs browser, bare, client;
    // round 2 runs bare, client, browser. With two programs, they simply alternate.
    std::rotate(order.begin(), order.begin() + i % order.size(), order.end());
    for (const Program program : order) {
      const fs::path dir = fs::path(config.work) / (std::string(name(program)) + "-" + std::to_string(i));
      const Round r = runOnce(config, program, dir, service, x);
      log << name(program) << '\t' << i << '\t' << r.requestMs << '\t' << r.mappedMs << '\t' << r.peak.rssKb << '\t'
          << r.peak.pssKb << '\t' << r.at3s.pssKb << '\t' << r.footprintAt3sKb << '\t' << r.footprintPeakKb << '\t';
      for (const auto& [kind, kb] : r.pssKbAt3s) log << kind << '=' << kb << ' ';
      // std::endl flushes the line, so the file holds each finished round even if a later round
      // stops the run.
      log << std::endl;
      std::fprintf(
          stderr,
          "%-8s round %d: request %.0f ms, mapped %.0f ms, alone at 3 s %ld MiB, peak %ld MiB, PSS at 3 s %ld MiB, "
          "peak PSS %ld MiB, RSS %ld MiB\n",
          name(program), i, r.requestMs, r.mappedMs, r.footprintAt3sKb / 1024, r.footprintPeakKb / 1024,
          r.at3s.pssKb / 1024, r.peak.pssKb / 1024, r.peak.rssKb / 1024);
      // The run stops at the first round that lacks either event, and no table is written.
      if (r.requestMs < 0 || r.mappedMs < 0) {
        std::cerr << name(program) << " did not request the TV page or map a window; see " << dir / "output.log"
                  << "\n";
        return 1;
      }
      // Round 0 is logged but left out of the medians.
      if (i > 0) rounds[program].push_back(r);
      // The home and the profile are deleted, while output.log stays behind for inspection.
      fs::remove_all(dir / "home");
      fs::remove_all(dir / "profile");
    }
  }
  report(config, rounds);
  return 0;
}
