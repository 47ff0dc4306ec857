// The client's memory over many poll ticks on the virtual clock, each with a new item:
// the notice is raised, slides in and out and is unloaded before the next tick.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "stats.h"
#include "stores.h"

namespace {

long residentKb() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long heapInUseKb() { return static_cast<long>(mallinfo2().uordblks / 1024); }

}  // namespace

int main(int argc, char** argv) {
  const long ticks = std::getenv("BENCH_QUICK") ? 2'000 : 10'000;
  const long warmUp = ticks / 10;
  std::string rowsPath = argc > 1 ? argv[1] : "";
  bench::WorkDir dir;
  bench::makeStore("kayit.svr", 1);
  bench::HeadlessClient client;
  long notices = 0, unloaded = 0;
  long rssAtWarmUp = 0, heapAtWarmUp = 0;
  for (long tick = 1; tick <= ticks; ++tick) {
    client.serve(bench::newsText({"soak-" + std::to_string(tick)}));
    // Up to the poll's tick, which raises the notice; then its five seconds, its slide
    // in, its ten seconds on screen and its slide out.
    client.platform.advance(tick == 1 ? 65'500 : 35'500);
    if (client.platform.callsTo("haberci", "create").size() == 1) ++notices;
    client.platform.advance(30'000);
    if (!client.program.haberci().loaded()) ++unloaded;
    // The headless backend records every platform call for tests; that record is not
    // the client's memory.
    client.platform.clearCalls();
    if (tick == warmUp) {
      rssAtWarmUp = residentKb();
      heapAtWarmUp = heapInUseKb();
    }
  }
  const long rss = residentKb(), heap = heapInUseKb();
  std::fprintf(stderr, "%ld ticks: %ld notices raised, %ld unloaded; RSS %ld -> %ld kB, heap in use %ld -> %ld kB\n",
               ticks, notices, unloaded, rssAtWarmUp, rss, heapAtWarmUp, heap);
  const std::string n = std::to_string(ticks);
  std::string rows = bench::tableRow(
      "Headless soak: " + n + " poll ticks on the virtual clock, each raising a notice that is unloaded (" +
          std::to_string(notices) + " raised, " + std::to_string(unloaded) + " unloaded)",
      "RSS " + std::to_string(rssAtWarmUp) + " → " + std::to_string(rss) + " kB, heap in use " +
          std::to_string(heapAtWarmUp) + " → " + std::to_string(heap) + " kB (tick " + std::to_string(warmUp) + " → " +
          n + ")",
      "no growth (≤ 256 kB)",
      notices == ticks && unloaded == ticks && heap - heapAtWarmUp <= 256 && rss - rssAtWarmUp <= 256);
  if (!rowsPath.empty()) std::ofstream(rowsPath) << rows;
  std::cout << rows;
  return 0;
}
