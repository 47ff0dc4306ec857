// Data files of every short length and of random bytes: the client keeps running, keeps
// every whole record, and a partial record at the end of the store is never listed or
// compared and is replaced by the next message stored.
#include <gtest/gtest.h>

#include <random>

#include "support/headless_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::HeadlessProgram;
using testing_support::readFile;
using testing_support::TempWorkDir;
using testing_support::writeFile;

// Advancing the clock by this much brings one poll.
constexpr long long kPollMs = 65'500;

// Cuts text to width and pads it with spaces.
std::string padded(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}
std::string record(std::string_view key, std::string_view state = "Yeni") {
  return padded(key, 50) + padded("T", 50) + padded("http://h/", 50) + padded("x", 100) + padded(state, 10);
}
const std::string kPlaceholder = padded("SuvraTV Zezi", 50) + padded("SuvraTV Zezi", 50) + padded("SuvraTV Zezi", 50) +
                                 padded("SuvraTV Zezi", 100) + padded("bos", 10);

// The fetcher's reply for one message, with the key on the fourth line.
std::string block(std::string_view key) { return "h_update=1\nT\nhttp://h/\n" + std::string(key) + "\nx\n"; }

std::string randomBytes(std::mt19937& random, std::size_t size) {
  std::string bytes(size, '\0');
  // Keeps the low 8 bits of each draw as one byte.
  for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
  return bytes;
}

// The client started on a given store, its settings window open, then a poll offering
// the key of the store's last whole record and a new one.
struct StoreRun {
  explicit StoreRun(const std::string& store) {
    writeFile("kayit.svr", store);
    client.program.start();
    afterStart = readFile("kayit.svr");
    plat::Control& button = client.program.mainWindow()().control("ayarlar_1");
    client.app.dispatch([&] { button.onMouseUp({.button = plat::kLeftButton}); });
    if (auto* window = client.program.ayarlar().loaded()) listed = window->control("List1").items().size();

    const std::string& s = afterStart;
    // The key of the last whole record. A 400-byte store gives 400 / 260 = 1 whole record at
    // offset 0, so the key is the placeholder's; the tail is no record.
    const std::string lastKey = s.size() >= 260 ? s.substr((s.size() / 260 - 1) * 260, 50) : std::string();
    // A key holding a line feed could not come from the text.
    const bool offerable = lastKey.find('\n') == std::string::npos;
    // Trailing spaces are trimmed. For an all-space key, find_last_not_of returns npos, and npos +
    // 1 wraps to 0, giving an empty key. The old key is offered alongside "fresh", so only "fresh"
    // may be stored.
    const std::string offered =
        (offerable ? block(lastKey.substr(0, lastKey.find_last_not_of(' ') + 1)) : "") + block("fresh");
    client.platform.setFetcher(
        [offered](const std::string&) { return plat::FetchResult{.ok = true, .body = offered}; });
    client.platform.advance(kPollMs);
  }

  TempWorkDir dir;
  HeadlessProgram client;
  std::string afterStart;
  std::size_t listed = 0;
};

// What the client must make of any store: nothing lost, nothing but the new message added.
void expectWholeRecordsKept(const std::string& before) {
  SCOPED_TRACE(std::to_string(before.size()) + " bytes");
  StoreRun run(before);
  ASSERT_FALSE(run.client.platform.processEnded());
  // For a 400-byte store, whole is 1: kept is the placeholder, the list is empty, and the fresh
  // record goes at offset 260, over the 140-byte tail, for 520 bytes in all.
  const std::size_t whole = before.size() / 260;
  const std::string kept = whole == 0 ? kPlaceholder : before.substr(0, whole * 260);
  EXPECT_EQ(run.afterStart, whole == 0 ? kPlaceholder : before) << "start-up leaves a store with a record alone";
  EXPECT_EQ(run.listed, kept.size() / 260 - 1) << "the list shows whole records only";
  // A store whose last whole record already has the key "fresh" gets nothing new.
  const bool lastIsFresh = kept.compare(kept.size() - 260, 50, padded("fresh", 50)) == 0;
  std::string expected = kept + (lastIsFresh ? "" : record("fresh"));
  EXPECT_EQ(readFile("kayit.svr"), expected) << "only the new item is stored, after the last whole record";
}

// Every prefix of four records, from 0 to 1040 bytes, so 1041 stores; the loop stops at the first
// failure.
TEST(FileFaults, AStoreOfEveryLengthUpTo1040BytesKeepsItsWholeRecords) {
  const std::string full = kPlaceholder + record("k2") + record("k3", "Okundu") + record("k4");
  ASSERT_EQ(full.size(), 1040u);
  for (std::size_t length = 0; length <= full.size(); ++length) {
    expectWholeRecordsKept(full.substr(0, length));
    if (HasFatalFailure() || HasNonfatalFailure()) return;
  }
}

TEST(FileFaults, AStoreOfRandomBytesKeepsItsWholeRecords) {
  // A fixed seed gives the same 60 stores on every run, with sizes from 0 to 1999 bytes.
  std::mt19937 random(8);
  for (int i = 0; i < 60; ++i) {
    expectWholeRecordsKept(randomBytes(random, random() % 2000));
    if (HasFatalFailure() || HasNonfatalFailure()) return;
  }
}

TEST(FileFaults, ASettingsFileOfAnyLengthOrContentDecodesOnlyExactOptionsAndKeepsItsTail) {
  const std::string onOff = "on        off       on        on        ";
  std::mt19937 random(20);
  std::vector<std::string> files;
  // Every prefix of two 20-byte records, lengths 0 to 40, then 20 random files of under 60 bytes.
  for (std::size_t length = 0; length <= onOff.size(); ++length) files.push_back(onOff.substr(0, length));
  for (int i = 0; i < 20; ++i) files.push_back(randomBytes(random, random() % 60));

  for (const std::string& file : files) {
    SCOPED_TRACE(::testing::PrintToString(file));
    TempWorkDir dir;
    HeadlessProgram client;
    writeFile("ayarlar.svr", file);
    client.program.start();
    client.platform.advance(kPollMs);
    ASSERT_FALSE(client.platform.processEnded());
    const core::Module1& m = client.program.shared();
    // Only a file that begins with exactly the 20 bytes "on        off       " turns the sound on
    // (2) and the popup off (1). Anything else leaves both undecoded.
    const bool whole = file.starts_with(onOff.substr(0, 20));
    EXPECT_EQ(m.SoundOption.is(2), whole);
    EXPECT_EQ(m.PopupOption.is(1), whole);

    plat::Control& button = client.program.mainWindow()().control("ayarlar_1");
    client.app.dispatch([&] { button.onMouseUp({.button = plat::kLeftButton}); });
    auto* window = client.program.ayarlar().loaded();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->control("Check1").value(), whole ? 1 : 0);
    // Saving writes the first 20 bytes from the checkboxes: the sound is on only when it was
    // decoded, and the popup is off in every case.
    client.app.dispatch([&] { window->control("kaydet").onClick(); });
    const std::string after = readFile("ayarlar.svr");
    EXPECT_EQ(after.substr(0, 20), (whole ? "on        " : "off       ") + std::string("off       "));
    EXPECT_EQ(after.substr(20), file.size() > 20 ? file.substr(20) : "") << "bytes after the record stay";
  }
}

TEST(FileFaults, AMissingSoundFileLeavesTheNoticeToRunItsCourse) {
  TempWorkDir dir;
  HeadlessProgram client;
  writeFile("ayarlar.svr", "on        on        ");
  ASSERT_FALSE(std::filesystem::exists("type.wav"));
  int fetches = 0;
  // Each fetch answers with a new key, so each poll brings a message to store and a sound to play.
  client.platform.setFetcher([&](const std::string&) {
    return plat::FetchResult{.ok = true, .body = block("k" + std::to_string(++fetches))};
  });
  client.program.start();
  for (int tick = 1; tick <= 2; ++tick) {
    client.platform.advance(kPollMs);
    client.platform.advance(30'000);  // the notice rises, stays and goes
    // The play call is made even though type.wav does not exist, once per poll.
    EXPECT_EQ(client.platform.callsTo("sound", "play").size(), static_cast<std::size_t>(tick));
    EXPECT_EQ(client.program.haberci().loaded(), nullptr) << "the popup has gone away";
  }
  EXPECT_EQ(client.platform.callsTo("sound", "play").back().detail, "type.wav");
  EXPECT_FALSE(client.platform.processEnded());
  EXPECT_EQ(readFile("kayit.svr"), kPlaceholder + record("k2") + record("k3"));
}

}  // namespace
