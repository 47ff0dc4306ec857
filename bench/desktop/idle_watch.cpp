// The client left alone: chat panel closed, a TV page without animation or script, and
// a service whose news text holds only an item the client has stored. Measures the CPU
// time of its whole process tree over a watch and its memory at the watch's start and end.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "bench_service.h"
#include "options.h"
#include "process_tree.h"
#include "stats.h"
#include "stores.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

int main(int argc, char** argv) {
  std::string client, rows;
  // By default the watch lasts five minutes, after 20 seconds for the client to settle.
  int seconds = 300, settle = 20;
  const std::string problem = bench::Options(argc, argv)
                                  .text("--client", client)
                                  .text("--rows", rows)
                                  .number("--seconds", seconds)
                                  .number("--settle", settle)
                                  .problem();
  // A parse problem, or a missing --client or --rows, ends the run with the usage line and code 2.
  if (!problem.empty() || client.empty() || rows.empty()) {
    if (!problem.empty()) std::cerr << problem << "\n";
    std::cerr << "usage: idle_watch --client PATH --rows FILE [--seconds N] [--settle N]\n";
    return 2;
  }
  bench::adoptOrphans();
  bench::WorkDir dir;
  bench::makeStore("kayit.svr", 2);
  // The same settings text that playback_race writes for each of its players.
  std::ofstream("ayarlar.svr") << "on        on        ";
  // The 2 matches the count given to makeStore above, so the one news item is already stored and
  // each poll finds nothing new.
  bench::BenchService service({.staticTvPage = true, .newsText = bench::newsText({bench::storedKey(2)})});
  const std::string home = (dir.path() / "home").string();
  const pid_t pid =
      bench::startProgram({client}, dir.path().string(), bench::ownHome(home), (dir.path() / "client.log").string());
  // The client's start-up cost falls before the first sample and is not counted.
  std::this_thread::sleep_for(std::chrono::seconds(settle));

  bench::CpuMeter cpu;
  auto tree = bench::processTree(pid);
  cpu.sample(tree);
  // The meter's total so far is the baseline, subtracted at the end.
  const double cpuAtStart = cpu.seconds();
  const bench::Memory atStart = bench::memoryOf(tree);
  const auto since = bench::Clock::now();
  for (int s = 0; s < seconds; ++s) {
    std::this_thread::sleep_for(1s);
    // The tree is read again each second, so processes started during the watch are counted too.
    tree = bench::processTree(pid);
    cpu.sample(tree);
  }
  const double used = cpu.seconds() - cpuAtStart;
  const bench::Memory atEnd = bench::memoryOf(tree);
  // Only polls from the watch's start are counted, for the table row.
  const int polls = service.requests("/tvupdate/tvupdate.txt", since);
  // The tree is ended before the check below, so a failed run leaves no process behind.
  bench::endTree(pid);
  // An empty tree means the last sample found no process of the client.
  if (tree.empty()) {
    std::cerr << "the client ended during the watch\n";
    return 1;
  }

  // CPU seconds per second of watch: 1.5 s over 300 s gives 0.005, 0.5 % of a core, which passes.
  const double share = used / seconds;
  // 300 s gives "5" with no decimal; 330 s gives "5.5".
  const std::string minutes = bench::fixed(seconds / 60.0, seconds % 60 ? 1 : 0);
  std::string out = bench::tableRow("Idle " + minutes + " min under Xvfb (" + std::to_string(polls) +
                                        " polls, nothing new): CPU time of the process tree",
                                    bench::fixed(used, 2) + " s = " + bench::fixed(share * 100, 2) + " % of a core",
                                    "< 1 % of a core", share < 0.01);
  // Growth is relative to the start: 200000 kB to 203000 kB is 1.5 %, within the 2 % allowed.
  const double growth = static_cast<double>(atEnd.rssKb - atStart.rssKb) / static_cast<double>(atStart.rssKb);
  out += bench::tableRow("Idle " + minutes + " min: memory of the process tree at start → end",
                         "RSS " + std::to_string(atStart.rssKb / 1024) + " → " + std::to_string(atEnd.rssKb / 1024) +
                             " MiB (" + bench::fixed(growth * 100, 1) + " %), PSS " +
                             std::to_string(atStart.pssKb / 1024) + " → " + std::to_string(atEnd.pssKb / 1024) + " MiB",
                         "no growth beyond noise (≤ 2 %)", growth <= 0.02);
  // The rows file and standard output get the same rows.
  std::ofstream(rows) << out;
  std::cout << out;
  return 0;
}
