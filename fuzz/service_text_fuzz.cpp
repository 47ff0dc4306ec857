// The service's text as anyone on the network path could shape it, read by the whole
// client on the headless backend: the update check after start-up, then two ticks of
// the news poll, with the store in a scratch directory.
#include <set>

#include "core/fixed_text.h"
#include "fuzz_support.h"
#include "service/news_poll.h"
#include "support/headless_program.h"

namespace {

constexpr long long kPollMs = 65'500;

void checkStore(const std::string& store) {
  using fuzzing::kRecord;
  fuzzing::require(store.size() % kRecord == 0, "the store holds whole records only");
  fuzzing::require(store.compare(0, kRecord, fuzzing::placeholderRecord()) == 0, "record 1 is the placeholder");
  std::set<std::string> keys;
  for (std::size_t at = 0; at < store.size(); at += kRecord) {
    const std::string_view key = core::trimSpaces(std::string_view(store).substr(at, 50));
    fuzzing::require(keys.insert(std::string(key)).second, "no key is stored twice");
    if (at > 0) fuzzing::require(store.compare(at + 250, 10, "Yeni      ") == 0, "a stored item is new");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::ScratchDir dir;
  const auto inside = dir.enter();
  const std::string text(reinterpret_cast<const char*>(data), size);

  testing_support::HeadlessProgram client;
  auto& platform = client.platform;
  platform.setFetcher([&](const std::string&) { return plat::FetchResult{.ok = true, .body = text}; });
  client.program.start();
  platform.advance(kPollMs);  // the update check, then the first poll
  fuzzing::require(!platform.processEnded(), "the client keeps running");
  const std::string afterFirst = fuzzing::readFile("kayit.svr");
  checkStore(afterFirst);

  // A tick takes at most kMostNewItems new items; only a text with more than that leaves
  // any for the second tick, which then adds to what the first stored.
  platform.advance(kPollMs);
  fuzzing::require(!platform.processEnded(), "the client keeps running");
  const std::string afterSecond = fuzzing::readFile("kayit.svr");
  checkStore(afterSecond);
  const std::size_t firstTaken = afterFirst.size() / fuzzing::kRecord - 1;
  if (firstTaken < service::NewsPoll::kMostNewItems)
    fuzzing::require(afterSecond == afterFirst, "the same text stores nothing twice");
  else
    fuzzing::require(afterSecond.starts_with(afterFirst), "a later tick only appends");
  for (const auto& call : platform.callsTo("haberci.link", "navigate"))
    fuzzing::require(fuzzing::isWebAddressOrBlank(call.detail), "a notice opens web addresses only");
  return 0;
}
