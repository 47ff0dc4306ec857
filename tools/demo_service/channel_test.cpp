/*
 * Tests LiveChannel, removeStaleChannelDirs and isSegmentName against a shell script that plays
 * the encoder, written into a temporary directory of its own. Each test hands the channel a Log
 * and reads back the encoder's pid and directory from the "encoder started (pid N) in DIR" line.
 * /proc is then used to see whether that pid still runs and which descriptors it holds. Timing
 * checks poll with within() rather than sleeping a fixed time, and the last test forks a child
 * service and kills it outright.
 */
#include "channel.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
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
// for its signal. Other ways, given as its argument or by setMode() for the next start:
// "once" ends right after writing, "brief" a second after, "never" writes
// nothing, "fail" ends at once without writing.
class FakeEncoder {
 public:
  FakeEncoder() {
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs the writable buffer that
    // std::string::data() gives.
    std::string dir = (fs::temp_directory_path() / "channel-test-XXXXXX").string();
    if (!mkdtemp(dir.data())) throw std::runtime_error("mkdtemp");
    dir_ = dir;
    // The mode comes from the first argument, else from the file "$0.mode" next to the script. The
    // script writes into its current directory, so the playlist and segment land in the channel's
    // own directory. "once" exits with status 3, which a later test looks for in the log.
    std::ofstream(dir_ / "encoder") << "#!/bin/sh\n"
                                       "mode=${1:-$(cat \"$0.mode\" 2>/dev/null)}\n"
                                       "[ \"$mode\" = never ] && exec sleep 600\n"
                                       "[ \"$mode\" = fail ] && exit 1\n"
                                       "printf '#EXTM3U\\nseg00000.ts\\n' > canli.m3u8\n"
                                       "echo segment > seg00000.ts\n"
                                       "[ \"$mode\" = once ] && exit 3\n"
                                       "[ \"$mode\" = brief ] && sleep 1 && exit 0\n"
                                       "exec sleep 600\n";
    // owner_all replaces every other permission bit and makes the script executable by its owner.
    fs::permissions(dir_ / "encoder", fs::perms::owner_all);
  }
  ~FakeEncoder() { fs::remove_all(dir_); }
  // The script reads this file only when it starts, so a new mode takes effect at the next encoder
  // start; an empty mode gives the default of writing and then waiting.
  void setMode(const std::string& mode) const { std::ofstream(dir_ / "encoder.mode") << mode << "\n"; }
  demo::EncoderCommand command(std::vector<std::string> args = {}) const {
    return {(dir_ / "encoder").string(), std::move(args)};
  }

 private:
  fs::path dir_;
};

// The number after "(pid " in a log line.
pid_t pidIn(const std::string& line) {
  const auto at = line.find("(pid ");
  // std::stoi stops at the first non-digit, so the ")" after the number is ignored; a line with
  // "(pid " but no digits after it makes stoi throw.
  return at == std::string::npos ? -1 : std::stoi(line.substr(at + 5));
}

// The channel's log, and the encoder's pid and directory it names.
struct Log {
  std::mutex mutex;
  std::vector<std::string> lines;
  std::vector<std::chrono::steady_clock::time_point> starts;
  // The channel calls this from its own threads, so every member is guarded by the mutex. Start
  // times are kept separately so the restart test can measure the gaps between starts.
  void operator()(const std::string& line) {
    std::lock_guard lock(mutex);
    lines.push_back(line);
    if (line.find("encoder started") != std::string::npos) starts.push_back(std::chrono::steady_clock::now());
  }
  std::vector<std::chrono::steady_clock::time_point> startTimes() {
    std::lock_guard lock(mutex);
    return starts;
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
    // The search runs from the newest line, so after a restart the second encoder is found. The
    // directory is everything after the last " in ".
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
  // The process state follows the command name in parentheses, and that name may itself contain
  // ')', hence rfind. A missing /proc entry counts as not running.
  const auto close = line.rfind(')');
  return close != std::string::npos && line.size() > close + 2 && line[close + 2] != 'Z';
}

template <class Condition>
bool within(std::chrono::milliseconds limit, Condition condition) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // The condition is checked before the deadline, so one that already holds returns true at once;
  // polling is every 20 ms.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// Asks for the playlist as a player does, until there is one or `limit` has passed.
std::optional<std::string> playlistWithin(demo::LiveChannel& channel, std::chrono::milliseconds limit) {
  std::optional<std::string> text;
  // The assignment inside the lambda keeps the last answer, so the caller gets the text that ended
  // the wait, or nullopt after the limit.
  within(limit, [&] { return (text = channel.playlist().text).has_value(); });
  return text;
}

TEST(LiveChannel, StartsOnTheFirstPlaylistRequestAndStopsWhenIdleOrDestroyed) {
  FakeEncoder fake;
  Log log;
  pid_t first = -1, second = -1;
  fs::path firstDir, secondDir;
  {
    // Log holds a mutex and cannot be copied, and std::function needs a copyable target, so
    // std::ref passes a reference to this log instead.
    demo::LiveChannel channel(fake.command(), 500ms, std::ref(log));
    // 300 ms is below the 500 ms idle, so only the absence of a request can explain why no start
    // is logged.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(log.started().first, -1) << "started before anyone asked";
    EXPECT_EQ(channel.segment("seg00000.ts"), std::nullopt);

    const auto asked = channel.playlist();
    EXPECT_EQ(asked.text, std::nullopt) << "a playlist before the encoder could write one";
    // The first request only asks for a start and must come back at once, telling the player to
    // retry in a second.
    EXPECT_EQ(asked.retryAfter, 1s);
    EXPECT_EQ(playlistWithin(channel, 10s), "#EXTM3U\nseg00000.ts\n");
    std::tie(first, firstDir) = log.started();
    ASSERT_GT(first, 0) << log.all();
    EXPECT_TRUE(running(first));
    EXPECT_TRUE(fs::exists(firstDir / "seg00000.ts"));
    EXPECT_EQ(channel.segment("seg00000.ts"), "segment\n");
    // Each of these names breaks the "seg" + digits + ".ts" rule, including the playlist itself
    // and the script file in the directory.
    for (const char* name : {"canli.m3u8", "encoder", "../seg00000.ts", "seg0.ts/x", "seg.ts"})
      EXPECT_EQ(channel.segment(name), std::nullopt) << name;

    // Requests keep it running past the idle time...
    for (int i = 0; i < 8; ++i) {
      // Eight requests 100 ms apart span 800 ms, longer than the 500 ms idle, so the encoder
      // survives only because each request resets the idle clock.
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
    ASSERT_TRUE(playlistWithin(channel, 10s));
    std::tie(second, secondDir) = log.started();
    // A new pid shows the encoder was started afresh rather than the old one revived.
    EXPECT_NE(second, first);
    EXPECT_TRUE(running(second));
  }
  // Leaving the scope runs the destructor, which must stop the encoder and remove its directory.
  EXPECT_FALSE(running(second)) << "the encoder outlived the channel";
  EXPECT_FALSE(fs::exists(secondDir));
  EXPECT_NE(log.all().find("encoder stopped (the service is ending)"), std::string::npos) << log.all();
}

TEST(LiveChannel, AnEncoderThatEndsByItselfIsCleanedUpAndStartedAgain) {
  FakeEncoder fake;
  Log log;
  // The idle time of 30 s keeps an idle stop from mixing with the encoder's own end.
  demo::LiveChannel channel(fake.command({"once"}), 30s, std::ref(log));
  ASSERT_TRUE(playlistWithin(channel, 10s));
  const auto [pid, dir] = log.started();
  EXPECT_TRUE(within(10s, [&] { return log.all().find("ended by itself (exit status 3)") != std::string::npos; }))
      << log.all();
  EXPECT_TRUE(within(10s, [&] { return !fs::exists(dir); }));
  ASSERT_TRUE(playlistWithin(channel, 10s));
  EXPECT_NE(log.started().first, pid);
}

TEST(LiveChannel, AHungEncoderHoldsNoRequestAndClosingStopsIt) {
  FakeEncoder fake;
  Log log;
  // In "never" mode the script writes nothing and sleeps, so no playlist ever appears.
  demo::LiveChannel channel(fake.command({"never"}), 30s, std::ref(log));
  // Ten viewers asking over and over while the encoder writes nothing: every answer
  // comes at once and tells them to come back.
  std::vector<std::thread> viewers;
  std::atomic<int> slow = 0, answered = 0, withText = 0;
  for (int v = 0; v < 10; ++v) {
    viewers.emplace_back([&] {
      for (int i = 0; i < 20; ++i) {
        const auto before = std::chrono::steady_clock::now();
        const auto reply = channel.playlist();
        // Any answer taking over 500 ms would mean playlist() blocked on the hung encoder.
        if (std::chrono::steady_clock::now() - before > 500ms) ++slow;
        if (reply.text) ++withText;
        if (reply.retryAfter >= 1s) ++answered;
        std::this_thread::sleep_for(50ms);
      }
    });
  }
  for (auto& viewer : viewers) viewer.join();
  EXPECT_EQ(slow, 0);
  EXPECT_EQ(withText, 0);
  // 10 viewers × 20 requests = 200 answers, every one of which must carry a retry time.
  EXPECT_EQ(answered, 200);
  const auto [pid, dir] = log.started();
  ASSERT_GT(pid, 0) << log.all();
  // The second search starts one past the first match; npos there means exactly one start was
  // logged.
  EXPECT_EQ(log.all().find("encoder started", log.all().find("encoder started") + 1), std::string::npos)
      << "a hung encoder was started twice:\n"
      << log.all();

  channel.close();
  EXPECT_FALSE(running(pid));
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_EQ(channel.playlist().text, std::nullopt) << "a closed channel answered";
  EXPECT_EQ(log.all().find("encoder started", log.all().find("encoder started") + 1), std::string::npos)
      << "a closed channel started again";
}

TEST(LiveChannel, AnEncoderThatFailsAtOnceIsStartedAgainAfterGrowingWaits) {
  FakeEncoder fake;
  fake.setMode("fail");
  Log log;
  // With these values the waits between failing starts go 200, 400, 800 ms and then stay at 800,
  // the cap.
  const demo::RestartPolicy policy{.quickEnd = 400ms, .firstWait = 200ms, .longestWait = 800ms};
  demo::LiveChannel channel(fake.command(), 30s, std::ref(log), policy);
  // A player asking every 20 ms for 3 s.
  bool toldToWait = false;
  const auto end = std::chrono::steady_clock::now() + 3s;
  while (std::chrono::steady_clock::now() < end) {
    const auto reply = channel.playlist();
    EXPECT_EQ(reply.text, std::nullopt);
    toldToWait = toldToWait || reply.retryAfter >= 1s;
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(toldToWait);
  const auto starts = log.startTimes();
  // Starts at 0, then at least 0.2, 0.4, 0.8 and 0.8 s apart: five at most in 3 s.
  ASSERT_GE(starts.size(), 3u) << log.all();
  EXPECT_LE(starts.size(), 5u) << log.all();
  const std::chrono::milliseconds waits[] = {200ms, 400ms, 800ms, 800ms};
  for (std::size_t i = 1; i < starts.size(); ++i)
    EXPECT_GE(starts[i] - starts[i - 1], waits[i - 1] * 9 / 10) << "start " << i << "\n" << log.all();
  EXPECT_NE(log.all().find("the next start waits 800 ms"), std::string::npos) << log.all();

  // Once an encoder runs longer than a failure would, the next one starts at once.
  fake.setMode("brief");
  ASSERT_TRUE(playlistWithin(channel, 5s)) << log.all();
  ASSERT_TRUE(within(5s, [&] { return log.all().find("(exit status 0)") != std::string::npos; })) << log.all();
  const std::size_t before = log.startTimes().size();
  fake.setMode("");
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_TRUE(playlistWithin(channel, 5s)) << log.all();
  ASSERT_EQ(log.startTimes().size(), before + 1) << log.all();
  // The reset wait means the start follows the request almost immediately; 150 ms leaves room only
  // for the polling delay.
  EXPECT_LT(log.startTimes().back() - asked, 150ms) << log.all();
}

TEST(LiveChannel, TheEncoderInheritsNoDescriptorOfTheService) {
  FakeEncoder fake;
  Log log;
  // What a service holds open without close-on-exec: a file and a connection.
  const fs::path marker = fs::temp_directory_path() / ("channel-test-marker-" + std::to_string(getpid()));
  // open without O_CLOEXEC and socketpair without SOCK_CLOEXEC leave both descriptors inheritable
  // across exec unless the channel closes them.
  const int file = open(marker.c_str(), O_RDWR | O_CREAT, 0600);
  int sockets[2];
  ASSERT_GE(file, 0);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);

  demo::LiveChannel channel(fake.command({"never"}), 30s, std::ref(log));
  channel.playlist();
  ASSERT_TRUE(within(10s, [&] { return log.started().first > 0; })) << log.all();
  const pid_t pid = log.started().first;
  // Once it runs the encoder program (sleep, for "never"), its descriptors are final.
  ASSERT_TRUE(within(10s, [&] {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    return std::getline(comm, name) && name == "sleep";
  }));
  std::vector<std::string> open;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    std::error_code ec;
    open.push_back(entry.path().filename().string() + " -> " + fs::read_symlink(entry.path(), ec).string());
  }
  // Exactly three descriptors are expected, and none of them may be the socket or the marker file.
  EXPECT_EQ(open.size(), 3u) << ::testing::PrintToString(open);
  for (const std::string& fd : open) {
    EXPECT_EQ(fd.find("socket:"), std::string::npos) << fd;
    EXPECT_EQ(fd.find(marker.string()), std::string::npos) << fd;
  }
  ::close(file);
  ::close(sockets[0]);
  ::close(sockets[1]);
  fs::remove(marker);
}

TEST(LiveChannel, OnlyStaleChannelDirectoriesAreRemoved) {
  const fs::path tmp = fs::temp_directory_path() / ("channel-test-sweep-" + std::to_string(getpid()));
  fs::create_directories(tmp);
  // Sixty seconds back is treated as old enough to count as unchanged for a while.
  const auto old = fs::file_time_type::clock::now() - 60s;
  const auto makeDir = [&](const std::string& name, bool aged) {
    fs::create_directories(tmp / name);
    std::ofstream(tmp / name / "seg00001.ts") << "x";
    // Writing the segment updates the directory's time, so the age is set after the write.
    if (aged) fs::last_write_time(tmp / name, old);
  };
  makeDir("suvratv-channel-killed", true);
  makeDir("suvratv-channel-running", true);
  makeDir("suvratv-channel-writing", false);
  makeDir("unrelated-dir", true);
  makeDir("outside", true);
  // The link points at a real, aged directory outside the sweep, which must not be followed.
  fs::create_directory_symlink(tmp / "outside", tmp / "suvratv-channel-link");
  // A running service holds its directory locked.
  const int held = open((tmp / "suvratv-channel-running").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  std::vector<std::string> said;
  demo::removeStaleChannelDirs(tmp, [&](const std::string& line) { said.push_back(line); });
  const struct {
    const char* name;
    bool kept;
  } cases[] = {
      {"suvratv-channel-killed", false}, {"suvratv-channel-running", true}, {"suvratv-channel-writing", true},
      {"unrelated-dir", true},           {"suvratv-channel-link", true},    {"outside/seg00001.ts", true},
  };
  // symlink_status looks at the link itself, so a removed link is seen as gone even while its
  // target remains.
  for (const auto& c : cases) EXPECT_EQ(fs::exists(fs::symlink_status(tmp / c.name)), c.kept) << c.name;
  // Only the killed service's directory is removed, and it alone is logged.
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("suvratv-channel-killed"), std::string::npos) << said[0];

  ::close(held);
  fs::remove_all(tmp);
}

TEST(LiveChannel, TheEncoderDiesWithAKilledService) {
  FakeEncoder fake;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  // The child plays the service; its log lines reach the parent through the pipe.
  const pid_t service = fork();
  if (service == 0) {
    close(pipeFds[0]);
    demo::LiveChannel channel(fake.command(), 30s, [&](const std::string& line) {
      const std::string l = line + "\n";
      // The child leaves with status 1 if the parent can no longer read the pipe.
      if (write(pipeFds[1], l.data(), l.size()) < 0) _exit(1);
    });
    playlistWithin(channel, 10s);
    // The child waits here until the parent kills it, keeping the encoder alive meanwhile.
    pause();
    _exit(0);
  }
  close(pipeFds[1]);
  std::string text;
  char buffer[256];
  // Reading stops at the first complete line, which is expected to be the start line carrying the
  // encoder's pid.
  while (text.find('\n') == std::string::npos) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    ASSERT_GT(n, 0) << "the service said nothing";
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  const pid_t encoder = pidIn(text);
  ASSERT_GT(encoder, 0) << text;
  EXPECT_TRUE(running(encoder));

  // SIGKILL leaves the service no chance to run its destructor, so only the parent-death signal
  // can end the encoder.
  kill(service, SIGKILL);
  // Reaping the child makes sure the service has truly gone before the encoder is checked.
  waitpid(service, nullptr, 0);
  EXPECT_TRUE(within(10s, [&] { return !running(encoder); })) << "an orphaned encoder runs on";
}

TEST(LiveChannel, OnlySegmentNamesAreSegments) {
  for (const char* name : {"seg00000.ts", "seg1.ts", "seg123456789.ts"}) EXPECT_TRUE(demo::isSegmentName(name)) << name;
  // The rejected names include a digit run far longer than the nine that pass, an extra suffix,
  // path parts and an empty name.
  for (const char* name : {"", "seg.ts", "seg1.ts.tmp", "seg-1.ts", "../seg1.ts", "seg1/.ts", "canli.m3u8",
                           "seg12345678901234567.ts", "xseg1.ts"})
    EXPECT_FALSE(demo::isSegmentName(name)) << name;
}

}  // namespace
