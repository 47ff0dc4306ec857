// A writer process killed at random moments while it appends messages and marks them
// read: when the store is opened again, every record written before is intact, the
// store holds whole records only, and a record marked read stays read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "core/message_store.h"
#include "support/numbered_messages.h"
#include "support/temp_dir.h"

namespace {

using testing_support::readFile;
using testing_support::TempWorkDir;

constexpr int kKills = 300;
constexpr int kKillsPerStore = 25;
constexpr auto kMostTime = std::chrono::seconds(60);
constexpr long kMostRecords = 1500;

const std::string kPlaceholder = [] {
  core::MessageRecord r;
  core::MessageStore::fillPlaceholder(r);
  const auto bytes = r.encode();
  return std::string(bytes.data(), bytes.size());
}();

// Starts the writer in the current directory and kills it once it has been writing for
// the given time.
void runAndKill(std::chrono::microseconds after) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execl(STORE_WRITER, STORE_WRITER, std::to_string(kMostRecords).c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  char started = 0;
  const bool writing = ::read(out[0], &started, 1) == 1;
  ::close(out[0]);
  std::this_thread::sleep_for(after);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(writing) << "the writer did not start";
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own: " << status;
}

TEST(TornRecords, AWriterKilledAtAnyMomentLeavesWholeIntactRecords) {
  TempWorkDir dir;
  core::Module1 m;
  m.MessageFileName = "kayit.svr";
  std::mt19937 random(260);
  std::string previous;
  int kills = 0;
  const auto deadline = std::chrono::steady_clock::now() + kMostTime;
  for (; kills < kKills && std::chrono::steady_clock::now() < deadline; ++kills) {
    if (kills % kKillsPerStore == 0) {  // a fresh store now and then, so that appends go on being killed
      std::filesystem::remove("kayit.svr");
      previous.clear();
    }
    runAndKill(std::chrono::microseconds(random() % 3000));
    if (HasFatalFailure()) return;
    // The store as the client finds it when it next opens it.
    core::MessageStore(m).recordCount();
    const std::string store = readFile("kayit.svr");
    SCOPED_TRACE("kill " + std::to_string(kills) + ", " + std::to_string(store.size()) + " bytes");
    ASSERT_EQ(store.size() % 260, 0u) << "a partial record";
    ASSERT_GE(store.size(), previous.size()) << "records lost";
    ASSERT_EQ(store.substr(0, 260), kPlaceholder);
    for (std::size_t at = 260; at < store.size(); at += 260) {
      const long n = static_cast<long>(at / 260) + 1;
      ASSERT_EQ(store.substr(at, 250), testing_support::numberedFields(n)) << "record " << n;
      const std::string state = store.substr(at + 250, 10);
      const bool wasRead = at < previous.size() && previous.compare(at + 250, 10, "Okundu    ") == 0;
      if (state == "Okundu    ") {
        ASSERT_TRUE(testing_support::markable(n)) << "record " << n << " marked read";
      } else {
        ASSERT_EQ(state, "Yeni      ") << "record " << n;
        ASSERT_FALSE(wasRead) << "record " << n << " lost its read mark";
      }
    }
    previous = store;
  }
  EXPECT_GE(kills, 100) << "too few kills within the time bound";
  EXPECT_GT(previous.size(), 260u) << "the writer never stored a message";
  std::printf("%d kills, %zu records at the end\n", kills, previous.size() / 260);
}

}  // namespace
