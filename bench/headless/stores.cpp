/*
 * Builds message-store files and a headless client for the benchmarks. makeStore copies a store
 * file that is built only once per record count in a temp cache directory: record 1 is the
 * placeholder the store fills itself, and records 2 to N are generated messages keyed by
 * storedKey. newsText builds the service text that a HeadlessClient serves from memory. The
 * client's fetcher returns whatever serve last set, and pollTick fires the poll timer and then
 * runs the pending platform work, so the fetch is answered within the same call.
 */
#include "stores.h"

#include <fstream>
#include <stdexcept>

#include "core/message_store.h"

namespace fs = std::filesystem;

namespace bench {

std::string storedKey(long n) { return "haber-" + std::to_string(n); }

namespace {

// Odd n get one state and even n the other, so every store mixes both states.
core::MessageRecord message(long n) {
  core::MessageRecord r;
  r.Key.store(storedKey(n));
  r.Title.store("Yeni program " + std::to_string(n));
  r.Link.store("http://127.0.0.1:18080/haber/" + std::to_string(n));
  r.Text.store("Her hafta yeni bir program: ayrıntılar sitemizde.");
  r.State.store(n % 2 ? "Okundu" : "Yeni");
  return r;
}

// Writes to a ".part" file and renames it only after the write succeeded, so an interrupted run
// never leaves a short file under the cached name for later runs to reuse. For records = 3 the
// file holds the placeholder and then messages 2 and 3, each kSize bytes long.
fs::path cachedStore(long records) {
  const fs::path cache = fs::temp_directory_path() / "suvratv-bench-stores";
  const fs::path path = cache / (std::to_string(records) + ".svr");
  if (fs::exists(path)) return path;
  fs::create_directories(cache);
  const fs::path partial = path.string() + ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    core::MessageRecord placeholder;
    core::MessageStore::fillPlaceholder(placeholder);
    out.write(placeholder.encode().data(), core::MessageRecord::kSize);
    // For records ≤ 1 the loop does not run, and the file holds only the placeholder.
    for (long n = 2; n <= records; ++n) out.write(message(n).encode().data(), core::MessageRecord::kSize);
    // Throws before the rename, so a failed write never becomes the cached store.
    if (!out) throw std::runtime_error("cannot write " + partial.string());
  }
  fs::rename(partial, path);
  return path;
}

}  // namespace

void makeStore(const fs::path& path, long records) {
  fs::copy_file(cachedStore(records), path, fs::copy_options::overwrite_existing);
}

std::string newsText(const std::vector<std::string>& keys) {
  std::string text = "tv_update=1\nduze 2,1\nhttp://127.0.0.1:18080/guncelleme.php\n";
  for (const auto& key : keys) {
    text += "h_update=1\nYeni program\nhttp://127.0.0.1:18080/haber/1\n" + key +
            "\nHer hafta yeni bir program: ayrıntılar sitemizde.\n";
  }
  return text;
}

HeadlessClient::HeadlessClient() {
  {
    // The program reads this settings file from the current directory when it starts, so the file
    // is written before program.start().
    std::ofstream options("ayarlar.svr", std::ios::binary);
    options << "on        on        ";
  }
  // Every fetch gets the current text, whatever its URL. The lambda captures this, so the client
  // must outlive any fetch the program makes.
  platform.setFetcher([this](const std::string&) {
    plat::FetchResult result;
    result.ok = true;
    result.body = text;
    return result;
  });
  program.start();
}

void HeadlessClient::serve(std::string t) { text = std::move(t); }

void HeadlessClient::pollTick() {
  plat::Control& online = program.mainWindow()().control("online");
  // The timer handler runs through the application's dispatch, and the fetch it starts is
  // delivered only by runPending, so the order of these two calls matters.
  app.dispatch([&] { online.onTimer(); });
  platform.runPending();
}

}  // namespace bench
