// The client left playing the live channel for a long time, a news item arriving at every
// poll (each raising the notifier), optionally with the TV view's page process killed at
// regular intervals as a crash or the out-of-memory killer would. Records the memory,
// descriptors and threads of the whole process tree each minute, whether the client
// survived and the page came back after each kill, and checks at the end that every item
// offered was stored exactly once, in order.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_service.h"
#include "core/records.h"
#include "live_channel.h"
#include "options.h"
#include "process_tree.h"
#include "stats.h"
#include "stores.h"

namespace fs = std::filesystem;
using bench::Clock;
using namespace std::chrono_literals;

namespace {

// Filled by bench::Options in main. growthLimit is a fraction: 0.05 allows RSS to grow 5 % from
// the baseline to the end.
struct Config {
  std::string client;
  std::string web;
  std::string work;
  std::string rows;
  std::string title = "Watch";
  int minutes = 30;
  // The minute whose readings serve as the baseline for memory growth.
  int baselineMinute = 5;
  int killEveryMinutes = 0;  // 0: no kills
  int height = 0;            // 0: the demo service's own channel; 720 or 1080: one made here
  double growthLimit = 0.05;
};

// One reading of the tree a minute. minute is the real elapsed time, in fractional minutes, when
// the reading was taken.
struct Sample {
  double minute = 0;
  bench::Memory memory;
  bench::Handles handles;
};

// checkRecords expects the record at position i + 1 to hold key(i).
std::string key(int n) { return "gece-" + std::to_string(n); }

// Each fetch of the news text offers a new item and repeats the two before it, as a
// feed that keeps its latest items does; n counts fetches from 0.
std::string feed(int n, int& newest) {
  // Fetch n offers key(n + 1) as its new item. Fetch 0 gives key(1) alone, fetch 1 gives keys 1
  // and 2, and fetch 5 gives keys 4, 5 and 6.
  newest = n + 1;
  std::vector<std::string> keys;
  for (int k = std::max(1, n - 1); k <= n + 1; ++k) keys.push_back(key(k));
  return bench::newsText(keys);
}

// The page process of the TV view: of the page processes, the one that used the most
// processor time over the last seconds, since it alone plays video.
std::optional<pid_t> busiestRenderer(pid_t root) {
  // CPU ticks of every process of kind "renderer", read before the 3 s wait.
  std::map<pid_t, long> before;
  for (const pid_t pid : bench::processTree(root))
    if (bench::processKind(pid, root) == "renderer") before[pid] = bench::cpuTicks(pid);
  // This wait blocks the minute loop, so the readings of later minutes can come a little late.
  std::this_thread::sleep_for(3s);
  std::optional<pid_t> busiest;
  long most = -1;
  for (const auto& [pid, ticks] : before) {
    const long used = bench::cpuTicks(pid) - ticks;
    // A process whose first reading was negative is skipped. On a tie, the earlier pid in map
    // order is kept, because the test is strictly greater.
    if (ticks >= 0 && used > most) most = used, busiest = pid;
  }
  // This is empty when no renderer was found.
  return busiest;
}

struct Records {
  int stored = 0;
  bool exact = true;  // keys 1..stored, each once, in order, after the placeholder
  std::string problem;
};

// Reads whole records of fixed size one by one, skipping the first. Record i, from i = 2 on, must
// hold key(i − 1) after trimming; for example, records 2, 3 and 4 holding keys 1, 2 and 3 give
// stored 3 and exact. Only the first mismatch is described in problem, and every record after the
// first counts as stored, whether it matches or not.
Records checkRecords(const fs::path& path) {
  Records r;
  std::ifstream in(path, std::ios::binary);
  std::array<char, core::MessageRecord::kSize> bytes;
  int index = 0;
  while (in.read(bytes.data(), bytes.size())) {
    ++index;
    if (index == 1) continue;  // the placeholder
    const auto record = core::MessageRecord::decode(bytes);
    const std::string expected = key(index - 1);
    if (record.Key.trimmed() != expected && r.exact) {
      r.exact = false;
      r.problem = "record " + std::to_string(index) + " holds \"" + std::string(record.Key.trimmed()) + "\", not \"" +
                  expected + "\"";
    }
    ++r.stored;
  }
  // After the last full read, a nonzero gcount means leftover bytes fewer than one record.
  if (in.gcount() != 0 && r.exact) {
    r.exact = false;
    r.problem = "the file ends in a partial record";
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  Config c;
  const std::string problem = bench::Options(argc, argv)
                                  .text("--client", c.client)
                                  .text("--web", c.web)
                                  .text("--work", c.work)
                                  .text("--rows", c.rows)
                                  .text("--title", c.title)
                                  .number("--minutes", c.minutes)
                                  .number("--baseline", c.baselineMinute)
                                  .number("--kill-every", c.killEveryMinutes)
                                  .number("--height", c.height)
                                  .real("--growth-limit", c.growthLimit)
                                  .problem();
  if (!problem.empty() || c.client.empty() || c.web.empty() || c.work.empty() || c.rows.empty()) {
    if (!problem.empty()) std::cerr << problem << "\n";
    std::cerr << "usage: watch_soak --client PATH --web DIR --work DIR --rows FILE [--title T] [--minutes N]\n"
                 "       [--baseline MINUTE] [--kill-every MINUTES] [--height 720|1080] [--growth-limit 0.05]\n"
                 "(without --height, the demo service's own live channel plays)\n";
    return 2;
  }
  bench::adoptOrphans();
  const fs::path work = fs::absolute(c.work);
  // Each run begins from an empty work directory, deleting anything left by an earlier run.
  fs::remove_all(work);
  fs::create_directories(work / "live");
  fs::create_directories(work / "data/home");
  std::ofstream(work / "data/ayarlar.svr") << "on        on        ";

  // After the loop, this holds the highest key offered so far, which becomes the "offered" count.
  std::atomic<int> newest{0};
  std::optional<bench::LiveChannel> own;
  // With a height set, the channel is generated here into work/live, and the run stops with 1 if
  // it does not go live.
  if (c.height) {
    own.emplace(c.height, work / "live");
    if (!own->waitUntilLive(60)) {
      std::cerr << "the channel did not start\n";
      return 1;
    }
  }
  bench::BenchService service(
      {.channel = c.height ? bench::BenchService::Channel::Directory : bench::BenchService::Channel::Demo,
       .channelDir = (work / "live").string(),
       .webDir = c.web,
       .reportQuality = true,
       .newsFeed = [&newest](int n) {
         // Each fetch stores its newest key, so newest rises with every poll the client makes.
         int k = 0;
         std::string text = feed(n, k);
         newest = k;
         return text;
       }});
  const auto t0 = Clock::now();
  // The client runs with data as its working directory and its own home. Its store,
  // data/kayit.svr, is the file checked at the end.
  const pid_t pid = bench::startProgram({c.client}, (work / "data").string(),
                                        bench::ownHome((work / "data/home").string()), (work / "client.log").string());
  std::ofstream log(work / "minutes.tsv");
  log << "minute\trss_kb\tpss_kb\tfds\tthreads\tprocesses\ttv_requests\tdecoded\tnews_fetches\n";

  auto minutesSince = [&](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count() / 60; };
  std::vector<Sample> samples;
  int kills = 0, recovered = 0;
  std::vector<double> recoverySeconds;
  bool crashed = false;
  std::string crash;
  // Kills come halfway into each interval: with --kill-every 10, they happen at minutes 5, 15, 25
  // and so on.
  int nextKillMinute = c.killEveryMinutes > 0 ? c.killEveryMinutes / 2 : -1;
  for (int minute = 1; minute <= c.minutes; ++minute) {
    // Waits for the minute mark in steps of one second. It stops early once the client's root
    // process is gone, and the empty tree below then records the crash.
    while (minutesSince(t0) < minute) {
      std::this_thread::sleep_for(1s);
      bench::reapChildren();
      if (::kill(pid, 0) != 0) break;
    }
    const auto tree = bench::processTree(pid);
    if (tree.empty()) {
      crashed = true;
      crash = "the client ended at minute " + bench::fixed(minutesSince(t0), 1);
      break;
    }
    Sample s{minutesSince(t0), bench::memoryOf(tree), bench::handlesOf(tree)};
    samples.push_back(s);
    auto q = service.lastReport("quality");
    // The decoded column shows "-" until the service has received its first quality report.
    log << minute << '\t' << s.memory.rssKb << '\t' << s.memory.pssKb << '\t' << s.handles.fds << '\t'
        << s.handles.threads << '\t' << tree.size() << '\t' << service.requests("/program/tv.php", t0) << '\t'
        << (q ? q->values["decoded"] : "-") << '\t' << service.requests("/tvupdate/tvupdate.txt", t0) << std::endl;

    // The next kill minute is moved on before the search, so a minute in which no renderer is
    // found skips its kill without trying again.
    if (minute == nextKillMinute) {
      nextKillMinute += c.killEveryMinutes;
      const auto renderer = busiestRenderer(pid);
      if (!renderer) continue;
      const auto killedAt = Clock::now();
      ::kill(*renderer, SIGKILL);
      ++kills;
      // Back when the TV page is asked for again and plays: reports of frames decoded
      // arriving after the new request.
      const auto deadline = killedAt + 90s;
      while (Clock::now() < deadline) {
        std::this_thread::sleep_for(500ms);
        const auto request = service.firstRequest("/program/tv.php", killedAt);
        auto report = service.lastReport("quality");
        if (request && report && report->at > *request + 1s && std::atol(report->values["decoded"].c_str()) > 0) {
          ++recovered;
          recoverySeconds.push_back(std::chrono::duration<double>(*request - killedAt).count());
          break;
        }
      }
      std::fprintf(stderr, "minute %d: killed page process %d, %s\n", minute, *renderer,
                   recovered == kills ? "the page came back" : "the page did not come back");
    }
  }
  // Totals are read before the tree is ended.
  const int tvRequests = service.requests("/program/tv.php", t0);
  const int fetches = service.requests("/tvupdate/tvupdate.txt", t0);
  const int offered = newest;
  bench::endTree(pid);
  // The store is checked only after the client has ended.
  const Records records = checkRecords(work / "data/kayit.svr");

  // The rows of the table.
  const std::string channelName =
      c.height ? "a live " + std::to_string(c.height) + "p30 channel" : "the demo service's live channel";
  const std::string title =
      c.title + " (" + std::to_string(c.minutes) + " min, " + channelName + ", a news item at every poll" +
      (c.killEveryMinutes ? ", the TV page's process killed every " + std::to_string(c.killEveryMinutes) + " min"
                          : "") +
      ")";
  std::string out;
  // TV requests beyond the one at start-up and one for each recovered kill. Example: 5 requests
  // with 3 recoveries leaves 1. A negative value shows as 0 in the text.
  const int unexplained = tvRequests - 1 - recovered;
  out += bench::tableRow(title + ": crashes",
                         crashed ? crash
                                 : "0 (client alive at the end; TV page requested " + std::to_string(tvRequests) +
                                       " times: 1 at start, " + std::to_string(recovered) + " after kills, " +
                                       std::to_string(std::max(0, unexplained)) + " unexplained)",
                         "0", !crashed && unexplained <= 0);
  // This row appears only when kills were asked for. It passes only if at least one kill happened
  // and every kill recovered.
  if (c.killEveryMinutes) {
    std::string times;
    for (const double t : recoverySeconds) times += (times.empty() ? "" : ", ") + bench::fixed(t, 1);
    out += bench::tableRow(title + ": page process deaths survived (the page requested again and playing)",
                           std::to_string(recovered) + " of " + std::to_string(kills) +
                               (times.empty() ? "" : " (requested again after " + times + " s)"),
                           "all", kills > 0 && recovered == kills);
  }
  // Passes when the records are exact, at least one is stored, and no more than one offered item
  // is missing. Example: with 31 offered, at least 30 must be stored.
  out += bench::tableRow(title + ": news items stored, every record of kayit.svr checked",
                         std::to_string(records.stored) + " stored of " + std::to_string(offered) + " offered over " +
                             std::to_string(fetches) + " fetches" +
                             (records.exact ? ", each exactly once, in order" : "; " + records.problem),
                         "each exactly once", records.exact && records.stored >= offered - 1 && records.stored > 0);
  // Each point is the lowest of three readings a minute apart (the point and its
  // neighbours), so that a notice on screen at the moment of a reading (its window and
  // page process, for some twenty seconds after a poll) does not count as growth.
  auto lowest = [&](std::size_t from, std::size_t to) {
    // Takes the minimum of each field over samples[from, to) on its own, so the four values can
    // come from different minutes. from must be a valid index.
    Sample low = samples[from];
    for (std::size_t i = from; i < to && i < samples.size(); ++i) {
      low.memory.rssKb = std::min(low.memory.rssKb, samples[i].memory.rssKb);
      low.memory.pssKb = std::min(low.memory.pssKb, samples[i].memory.pssKb);
      low.handles.fds = std::min(low.handles.fds, samples[i].handles.fds);
      low.handles.threads = std::min(low.handles.threads, samples[i].handles.threads);
    }
    return low;
  };
  // Picks the first sample whose minute plus 0.5 reaches the baseline. With readings at 1.0, 2.0
  // and so on and a baseline of 5, index 4 (minute 5.0) is chosen and shown as "5 min".
  std::size_t baseIndex = 0;
  while (baseIndex + 1 < samples.size() && samples[baseIndex].minute + 0.5 < c.baselineMinute) ++baseIndex;
  // Both growth rows are left out unless there are at least 6 samples and at least 4 from the
  // baseline index on.
  if (samples.size() >= 6 && baseIndex + 3 < samples.size()) {
    // The baseline is the lowest of the readings before, at and after the chosen one.
    const Sample base = lowest(baseIndex > 0 ? baseIndex - 1 : 0, baseIndex + 2);
    const Sample first = lowest(0, 3);
    const Sample last = lowest(samples.size() - 3, samples.size());
    const std::string baseMinute = std::to_string(baseIndex + 1);
    const std::string endMinute = std::to_string(samples.size());
    // Example: going from 400000 to 410000 kB is 0.025, or 2.5 %, which passes a limit of 0.05.
    const double growth = static_cast<double>(last.memory.rssKb - base.memory.rssKb) / base.memory.rssKb;
    const double pssGrowth = static_cast<double>(last.memory.pssKb - base.memory.pssKb) / base.memory.pssKb;
    out += bench::tableRow(
        title + ": memory of the process tree at " + baseMinute + " min → at the end (" + endMinute +
            " min; lowest of three readings a minute apart)",
        "RSS " + std::to_string(base.memory.rssKb / 1024) + " → " + std::to_string(last.memory.rssKb / 1024) +
            " MiB (" + bench::fixed(growth * 100, 1) + " %), PSS " + std::to_string(base.memory.pssKb / 1024) + " → " +
            std::to_string(last.memory.pssKb / 1024) + " MiB (" + bench::fixed(pssGrowth * 100, 1) + " %)",
        "RSS growth ≤ " + bench::fixed(c.growthLimit * 100, 0) + " %", growth <= c.growthLimit);
    // With kills, descriptors and threads are compared from the first minutes instead of from the
    // baseline.
    const Sample& from = c.killEveryMinutes ? first : base;
    const std::string fromMinute = c.killEveryMinutes ? "1" : baseMinute;
    out += bench::tableRow(
        title + ": open descriptors and threads of the process tree at " + fromMinute +
            " min → at the end (lowest of three readings)",
        "descriptors " + std::to_string(from.handles.fds) + " → " + std::to_string(last.handles.fds) + ", threads " +
            std::to_string(from.handles.threads) + " → " + std::to_string(last.handles.threads),
        "flat (at most 10 more)",
        last.handles.fds <= from.handles.fds + 10 && last.handles.threads <= from.handles.threads + 10);
  }
  std::ofstream(c.rows) << out;
  std::cout << out;
  // Only a crash changes the exit code; a failed row still returns 0.
  return crashed ? 1 : 0;
}
