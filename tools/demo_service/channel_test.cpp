#include "channel.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A stand-in encoder: writes a playlist and a segment into its directory, then waits
// for its signal (or, with "once", ends by itself; with "never", writes nothing).
class FakeEncoder {
 public:
  FakeEncoder() {
    std::string dir = (fs::temp_directory_path() / "channel-test-XXXXXX").string();
    if (!mkdtemp(dir.data())) throw std::runtime_error("mkdtemp");
    dir_ = dir;
    std::ofstream(dir_ / "encoder") << "#!/bin/sh\n"
                                       "[ \"$1\" = never ] && exec sleep 600\n"
                                       "printf '#EXTM3U\\nseg00000.ts\\n' > canli.m3u8\n"
                                       "echo segment > seg00000.ts\n"
                                       "[ \"$1\" = once ] && exit 3\n"
                                       "exec sleep 600\n";
    fs::permissions(dir_ / "encoder", fs::perms::owner_all);
  }
  ~FakeEncoder() { fs::remove_all(dir_); }
  demo::EncoderCommand command(std::vector<std::string> args = {}) const {
    return {(dir_ / "encoder").string(), std::move(args)};
  }

 private:
  fs::path dir_;
};

// The number after "(pid " in a log line.
pid_t pidIn(const std::string& line) {
  const auto at = line.find("(pid ");
  return at == std::string::npos ? -1 : std::stoi(line.substr(at + 5));
}

// The channel's log, and the encoder's pid and directory it names.
struct Log {
  std::mutex mutex;
  std::vector<std::string> lines;
  void operator()(const std::string& line) {
    std::lock_guard lock(mutex);
    lines.push_back(line);
  }
  std::string all() {
    std::lock_guard lock(mutex);
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
  }
  // The last "encoder started (pid N) in DIR" line's pid and directory.
  std::pair<pid_t, fs::path> started() {
    std::lock_guard lock(mutex);
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      if (it->find("encoder started") != std::string::npos)
        return {pidIn(*it), fs::path(it->substr(it->rfind(" in ") + 4))};
    }
    return {-1, {}};
  }
};

// Whether a process still runs (a zombie counts as ended).
bool running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const auto close = line.rfind(')');
  return close != std::string::npos && line.size() > close + 2 && line[close + 2] != 'Z';
}

template <class Condition>
bool within(std::chrono::milliseconds limit, Condition condition) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

TEST(LiveChannel, StartsOnTheFirstPlaylistRequestAndStopsWhenIdleOrDestroyed) {
  FakeEncoder fake;
  Log log;
  pid_t first = -1, second = -1;
  fs::path firstDir, secondDir;
  {
    demo::LiveChannel channel(fake.command(), 500ms, std::ref(log));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(log.started().first, -1) << "started before anyone asked";
    EXPECT_EQ(channel.segment("seg00000.ts"), std::nullopt);

    EXPECT_EQ(channel.playlist(10s), "#EXTM3U\nseg00000.ts\n");
    std::tie(first, firstDir) = log.started();
    ASSERT_GT(first, 0) << log.all();
    EXPECT_TRUE(running(first));
    EXPECT_TRUE(fs::exists(firstDir / "seg00000.ts"));
    EXPECT_EQ(channel.segment("seg00000.ts"), "segment\n");
    for (const char* name : {"canli.m3u8", "encoder", "../seg00000.ts", "seg0.ts/x", "seg.ts"})
      EXPECT_EQ(channel.segment(name), std::nullopt) << name;

    // Requests keep it running past the idle time...
    for (int i = 0; i < 8; ++i) {
      std::this_thread::sleep_for(100ms);
      ASSERT_TRUE(channel.segment("seg00000.ts")) << i;
    }
    EXPECT_TRUE(running(first));
    // ...and without them it stops and its files go.
    EXPECT_TRUE(within(10s, [&] {
      return log.all().find("encoder stopped (nothing was requested") != std::string::npos;
    })) << log.all();
    EXPECT_FALSE(running(first));
    EXPECT_FALSE(fs::exists(firstDir));
    EXPECT_EQ(channel.segment("seg00000.ts"), std::nullopt);

    // The next viewer starts it again.
    ASSERT_TRUE(channel.playlist(10s));
    std::tie(second, secondDir) = log.started();
    EXPECT_NE(second, first);
    EXPECT_TRUE(running(second));
  }
  EXPECT_FALSE(running(second)) << "the encoder outlived the channel";
  EXPECT_FALSE(fs::exists(secondDir));
  EXPECT_NE(log.all().find("encoder stopped (the service is ending)"), std::string::npos) << log.all();
}

TEST(LiveChannel, AnEncoderThatEndsByItselfIsCleanedUpAndStartedAgain) {
  FakeEncoder fake;
  Log log;
  demo::LiveChannel channel(fake.command({"once"}), 30s, std::ref(log));
  ASSERT_TRUE(channel.playlist(10s));
  const auto [pid, dir] = log.started();
  EXPECT_TRUE(within(10s, [&] { return log.all().find("ended by itself (exit status 3)") != std::string::npos; }))
      << log.all();
  EXPECT_TRUE(within(10s, [&] { return !fs::exists(dir); }));
  ASSERT_TRUE(channel.playlist(10s));
  EXPECT_NE(log.started().first, pid);
}

TEST(LiveChannel, ClosingAnswersAWaitingRequestAtOnceAndStopsTheEncoder) {
  FakeEncoder fake;
  Log log;
  demo::LiveChannel channel(fake.command({"never"}), 30s, std::ref(log));
  std::optional<std::string> answer = "not yet";
  std::thread viewer([&] { answer = channel.playlist(60s); });
  ASSERT_TRUE(within(10s, [&] { return log.started().first > 0; })) << log.all();
  const auto [pid, dir] = log.started();
  const auto before = std::chrono::steady_clock::now();
  channel.close();
  viewer.join();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 10s) << "the waiting request held the service up";
  EXPECT_EQ(answer, std::nullopt);
  EXPECT_FALSE(running(pid));
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_EQ(channel.playlist(1s), std::nullopt) << "a closed channel started again";
}

TEST(LiveChannel, TheEncoderDiesWithAKilledService) {
  FakeEncoder fake;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t service = fork();
  if (service == 0) {
    close(pipeFds[0]);
    demo::LiveChannel channel(fake.command(), 30s, [&](const std::string& line) {
      const std::string l = line + "\n";
      if (write(pipeFds[1], l.data(), l.size()) < 0) _exit(1);
    });
    channel.playlist(10s);
    pause();
    _exit(0);
  }
  close(pipeFds[1]);
  std::string text;
  char buffer[256];
  while (text.find('\n') == std::string::npos) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    ASSERT_GT(n, 0) << "the service said nothing";
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  const pid_t encoder = pidIn(text);
  ASSERT_GT(encoder, 0) << text;
  EXPECT_TRUE(running(encoder));

  kill(service, SIGKILL);
  waitpid(service, nullptr, 0);
  EXPECT_TRUE(within(10s, [&] { return !running(encoder); })) << "an orphaned encoder runs on";
}

TEST(LiveChannel, OnlySegmentNamesAreSegments) {
  for (const char* name : {"seg00000.ts", "seg1.ts", "seg123456789.ts"}) EXPECT_TRUE(demo::isSegmentName(name)) << name;
  for (const char* name : {"", "seg.ts", "seg1.ts.tmp", "seg-1.ts", "../seg1.ts", "seg1/.ts", "canli.m3u8",
                           "seg12345678901234567.ts", "xseg1.ts"})
    EXPECT_FALSE(demo::isSegmentName(name)) << name;
}

}  // namespace
