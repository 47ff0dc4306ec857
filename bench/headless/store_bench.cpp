// What the client's work on its message store costs as the store grows: one tick of
// the news poll apart from the network (parsing the text, the already-stored test,
// the appends), the message list's fill, and the store's own operations.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/message_store.h"
#include "stats.h"
#include "stores.h"

namespace {

bool quick() { return std::getenv("BENCH_QUICK") != nullptr; }

// Keys of blocks that the store of the given size already holds: the newest ones, or the
// placeholder's when there is nothing else.
std::vector<std::string> storedKeys(long records, long blocks) {
  std::vector<std::string> keys;
  for (long i = 0; i < blocks; ++i)
    keys.push_back(records > 1 ? bench::storedKey(std::max(2L, records - i)) : "SuvraTV Zezi");
  return keys;
}

// The store copied for a benchmark as the client finds it between two ticks: on the
// disk (a copy still in the page cache would make the first flush of a write pay for the
// whole file) and last changed long before.
void settleStore() {
  const int fd = ::open("kayit.svr", O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) throw std::runtime_error("cannot flush the store");
  ::close(fd);
  std::filesystem::last_write_time("kayit.svr",
                                   std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));
}

// A tick whose text holds only items the store has, after a first tick (the first after
// start-up reads the store once).
void PollTickNothingNew(benchmark::State& state) {
  const long records = state.range(0), blocks = state.range(1);
  bench::WorkDir dir;
  bench::makeStore("kayit.svr", records);
  settleStore();
  bench::HeadlessClient client;
  client.serve(bench::newsText(storedKeys(records, blocks)));
  client.pollTick();
  for (auto _ : state) client.pollTick();
  if (client.program.haberci().loaded()) state.SkipWithError("an item that the store holds was announced");
}

// A tick whose text ends with one item that is new each time: announced and appended.
void PollTickOneNew(benchmark::State& state) {
  const long records = state.range(0), blocks = state.range(1);
  bench::WorkDir dir;
  bench::makeStore("kayit.svr", records);
  bench::HeadlessClient client;
  settleStore();
  auto keys = storedKeys(records, blocks - 1);
  keys.emplace_back();
  long fresh = 0;
  for (auto _ : state) {
    state.PauseTiming();
    keys.back() = "yeni-" + std::to_string(++fresh);
    client.serve(bench::newsText(keys));
    client.platform.clearCalls();
    state.ResumeTiming();
    client.pollTick();
  }
  core::MessageStore store(client.program.shared());
  if (static_cast<long>(store.recordCount()) != records + fresh) state.SkipWithError("an item was not appended");
}

// The settings window's refill of its message list (its timer's tick).
void MessageListFill(benchmark::State& state) {
  const long records = state.range(0);
  bench::WorkDir dir;
  bench::makeStore("kayit.svr", records);
  bench::HeadlessClient client;
  auto& ayarlar = client.program.ayarlar()();
  plat::Control& timer = ayarlar.control("Timer1");
  for (auto _ : state) client.app.dispatch([&] { timer.onTimer(); });
  if (static_cast<long>(ayarlar.control("List1").items().size()) != records - 1)
    state.SkipWithError("wrong line count");
}

void MarkRead(benchmark::State& state) {
  const long records = state.range(0);
  bench::WorkDir dir;
  bench::makeStore("kayit.svr", records);
  settleStore();
  core::Module1 m;
  m.MessageFileName = "kayit.svr";
  core::MessageStore store(m);
  for (auto _ : state) store.markRead(records / 2 + 1);
}

void Append(benchmark::State& state) {
  const long records = state.range(0);
  bench::WorkDir dir;
  bench::makeStore("kayit.svr", records);
  settleStore();
  core::Module1 m;
  m.MessageFileName = "kayit.svr";
  m.MessageKey = "yeni";
  m.MessageTitle = "Yeni program";
  m.MessageText = "Her hafta yeni bir program.";
  core::MessageStore store(m);
  for (auto _ : state) store.appendMessage("http://127.0.0.1:18080/haber/1");
}

void DeleteAll(benchmark::State& state) {
  const long records = state.range(0);
  bench::WorkDir dir;
  core::Module1 m;
  m.MessageFileName = "kayit.svr";
  core::MessageStore store(m);
  for (auto _ : state) {
    state.PauseTiming();
    bench::makeStore("kayit.svr", records);
    state.ResumeTiming();
    store.deleteAll();
  }
}

std::vector<long> sizes(std::vector<long> all) {
  if (quick()) std::erase_if(all, [](long n) { return n > 100'000; });
  return all;
}

void registerAll() {
  const int repetitions = quick() ? 1 : 5;
  auto add = [&](const char* name, void (*fn)(benchmark::State&)) {
    return benchmark::RegisterBenchmark(name, fn)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true);
  };
  for (const long blocks : {1L, 100L}) {
    for (const long records : sizes({1, 1'000, 10'000, 100'000, 1'000'000})) {
      add("PollTickNothingNew", PollTickNothingNew)->Args({records, blocks});
      add("PollTickOneNew", PollTickOneNew)->Args({records, blocks});
    }
  }
  for (const long records : sizes({1'000, 100'000, 1'000'000})) add("MessageListFill", MessageListFill)->Arg(records);
  for (const long records : sizes({1, 1'000, 100'000, 1'000'000})) {
    add("MarkRead", MarkRead)->Arg(records);
    add("Append", Append)->Arg(records);
    // Each iteration copies a whole store beforehand: a few are enough.
    add("DeleteAll", DeleteAll)->Arg(records)->Iterations(10);
  }
}

// Keeps the median of every benchmark, by its name (e.g. "MarkRead/1000"), in
// microseconds, while the console shows the usual report.
class MedianCollector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) failed = true;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      medians[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
    }
  }
  std::map<std::string, double> medians;
  bool failed = false;
};

std::string us(double v) {
  return v >= 1000 ? bench::fixed(v / 1000, 1) + " ms" : bench::fixed(v, v < 10 ? 2 : 0) + " µs";
}

std::string rows(const std::map<std::string, double>& t) {
  auto at = [&](const std::string& name) {
    auto it = t.find(name);
    return it == t.end() ? 0.0 : it->second;
  };
  const bool big = !quick();
  const std::string top = big ? "1000000" : "100000";
  const std::string topLabel = big ? "10⁶" : "10⁵";
  std::string out;
  {
    // Nothing new: the keys remembered from the last tick answer while the store is
    // unchanged, so the tick costs the same whatever the store's size.
    const double small = at("PollTickNothingNew/1000/1"), large = at("PollTickNothingNew/" + top + "/1");
    out += bench::tableRow(
        "Poll tick, nothing new, 1 block, store unchanged since the last tick: " + topLabel + " / 10³ records",
        us(large) + " / " + us(small) + ": **" + bench::fixed(large / small, 2) + " ×**", "the same (≤ 1.1 ×)",
        large <= 1.1 * small);
  }
  for (const char* kind : {"PollTickNothingNew", "PollTickOneNew"}) {
    const std::string k = kind;
    const std::string what = k == "PollTickNothingNew" ? "nothing new" : "one new item";
    const double tick4 = at(k + "/10000/1");
    out += bench::tableRow("Poll tick, " + what + ", 1 block, store of 10⁴ records", us(tick4), "< 1 ms", tick4 < 1000);
    std::string series;
    for (const char* n : {"1", "1000", "10000", "100000", "1000000"}) {
      if (!t.contains(k + "/" + n + "/1")) continue;
      series += std::string(series.empty() ? "" : ", ") + n + ": " + us(at(k + "/" + n + "/1"));
    }
    // Linear growth: the cost per record at the largest store is no more than at 10⁴
    // (the fixed part of a tick makes the small stores dearer per record).
    const double perRecord4 = tick4 / 1e4, perRecordTop = at(k + "/" + top + "/1") / std::stod(top);
    out += bench::tableRow(
        "Poll tick, " + what + ", 1 block, by store size (" + series + ")",
        "per record at " + topLabel + " / per record at 10⁴: **" + bench::fixed(perRecordTop / perRecord4, 2) + "**",
        "≤ 1 (at most linear)", perRecordTop <= perRecord4 * 1.1);
    // The store is read once for all the blocks of a text, never once a block. With
    // nothing new it is not read at all, and what is left to grow with the blocks is the
    // parsing of the text and a look-up a key.
    const double one = at(k + "/100000/1"), hundred = at(k + "/100000/100");
    const bool nothingNew = k == "PollTickNothingNew";
    out += bench::tableRow("Poll tick, " + what + ", store of 10⁵ records: 100 blocks / 1 block",
                           us(hundred) + " / " + us(one) + ": **" + bench::fixed(hundred / one, 2) + " ×**",
                           nothingNew ? "≪ 100 × (≤ 10 ×)" : "≪ 100 × (≤ 2 ×)", hundred <= (nothingNew ? 10 : 2) * one);
  }
  std::string fill;
  for (const char* n : {"1000", "100000", "1000000"}) {
    if (t.contains(std::string("MessageListFill/") + n))
      fill += std::string(fill.empty() ? "" : ", ") + n + ": " + us(at(std::string("MessageListFill/") + n));
  }
  out += bench::tableRow("Message list fill, headless, by store size", fill, "none (reported)", true);
  for (const char* op : {"MarkRead", "Append"}) {
    const std::string o = op;
    const double small = at(o + "/1"), large = at(o + "/" + top);
    out += bench::tableRow(
        std::string(o == "MarkRead" ? "Mark read" : "Append") + ": store of 1 / " + topLabel + " records",
        us(small) + " / " + us(large) + ": **" + bench::fixed(large / small, 2) + " ×**",
        "independent of size (≤ 1.5 ×)", large <= 1.5 * small);
  }
  out += bench::tableRow(
      "Append, cost of one with its flushes to the disk (journal, its directory, the record), "
      "store of 1 / 10³ records",
      us(at("Append/1")) + " / " + us(at("Append/1000")), "none (reported)", true);
  out += bench::tableRow("Delete all: store of 1 / 10³ / 10⁵" + std::string(big ? " / 10⁶" : "") + " records",
                         us(at("DeleteAll/1")) + " / " + us(at("DeleteAll/1000")) + " / " + us(at("DeleteAll/100000")) +
                             (big ? " / " + us(at("DeleteAll/1000000")) : ""),
                         "none (reported)", true);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string rowsPath;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.starts_with("--rows=")) {
      rowsPath = a.substr(7);
    } else {
      args.push_back(argv[i]);
    }
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  registerAll();
  MedianCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  if (!rowsPath.empty()) {
    const std::string table = rows(collector.medians);
    std::ofstream(rowsPath) << table;
    std::cout << table;
  }
  return collector.failed ? 1 : 0;
}
