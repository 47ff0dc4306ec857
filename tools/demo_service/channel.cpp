#include "channel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

namespace demo {
namespace {

using namespace std::chrono_literals;

// How often the supervisor looks for an idle or ended encoder.
constexpr auto kCheckEvery = 200ms;
// How long an encoder gets to end after SIGTERM before it is killed.
constexpr auto kStopGrace = 3s;
constexpr std::string_view kChannelDirPrefix = "suvratv-channel-";
// A channel directory unchanged this long, and unlocked, is no running service's.
constexpr std::chrono::seconds kQuietBeforeStale = 10s;

std::string describeStatus(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

}  // namespace

EncoderCommand ffmpegCommand(const std::string& ffmpegPath) {
  const std::string picture =
      "testsrc2=size=640x360:rate=25,"
      "drawtext=font='DejaVu Sans Mono':fontsize=40:fontcolor=white:box=1:boxcolor=black@0.6:boxborderw=8:"
      "x=(w-tw)/2:y=h-th-24:text='%{localtime\\:%T}',"
      "drawtext=font='DejaVu Sans':fontsize=22:fontcolor=white:box=1:boxcolor=0xC62828@0.9:boxborderw=6:"
      "x=w-tw-48:y=18:text='SuvraTV CANLI'";
  return {ffmpegPath,
          {"-nostdin", "-loglevel", "error", "-re", "-f", "lavfi", "-i", picture, "-f", "lavfi", "-i",
           "sine=frequency=440:sample_rate=48000", "-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency",
           "-pix_fmt", "yuv420p", "-g", "50", "-keyint_min", "50", "-sc_threshold", "0", "-b:v", "800k", "-c:a", "aac",
           "-b:a", "96k", "-f", "hls", "-hls_time", "2", "-hls_list_size", "5",
           // temp_file: segments and playlist are written aside and renamed when whole,
           // so a request never reads half a file.
           "-hls_flags", "delete_segments+temp_file", "-hls_segment_filename", "seg%05d.ts", std::string(kPlaylist)}};
}

std::optional<std::string> findInPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (dir.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(dir) / program;
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0)
      return candidate.string();
  }
  return std::nullopt;
}

bool isSegmentName(std::string_view name) {
  constexpr std::string_view prefix = "seg", suffix = ".ts";
  if (name.size() <= prefix.size() + suffix.size() || name.size() > 20 || !name.starts_with(prefix) ||
      !name.ends_with(suffix))
    return false;
  const auto digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  return digits.find_first_not_of("0123456789") == std::string_view::npos;
}

void removeStaleChannelDirs(const std::filesystem::path& tmp, const std::function<void(const std::string&)>& log) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(tmp, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kChannelDirPrefix)) continue;
    const int fd = open(entry.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;  // gone meanwhile, a symbolic link or not a directory
    struct stat st {};
    const bool stale = fstat(fd, &st) == 0 && st.st_uid == geteuid() &&
                       std::time(nullptr) - st.st_mtime >= kQuietBeforeStale.count() &&
                       flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (stale) {
      std::error_code removeError;
      std::filesystem::remove_all(entry.path(), removeError);
      log("channel: removed " + entry.path().string() + ", left by a service that no longer runs" +
          (removeError ? " (not all of it: " + removeError.message() + ")" : ""));
    }
    ::close(fd);
  }
}

LiveChannel::LiveChannel(EncoderCommand command, std::chrono::milliseconds idle, Log log, RestartPolicy restarts)
    : command_(std::move(command)), idle_(idle), log_(std::move(log)), restarts_(restarts), supervisor_([this] {
        supervise();
      }) {}

LiveChannel::~LiveChannel() { close(); }

void LiveChannel::close() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  if (supervisor_.joinable()) supervisor_.join();
}

LiveChannel::Playlist LiveChannel::playlist() {
  std::lock_guard lock(mutex_);
  if (ending_) return {};
  const auto now = std::chrono::steady_clock::now();
  lastRequest_ = now;
  if (encoder_ > 0) {
    if (auto text = readFile(dir_ / kPlaylist)) return {std::move(text)};
    return {};
  }
  if (!wanted_) {
    wanted_ = true;
    changed_.notify_all();
  }
  const auto wait = std::chrono::ceil<std::chrono::seconds>(nextStart_ - now);
  return {std::nullopt, std::max(wait, std::chrono::seconds(1))};
}

std::optional<std::string> LiveChannel::segment(std::string_view name) {
  std::lock_guard lock(mutex_);
  lastRequest_ = std::chrono::steady_clock::now();
  if (encoder_ <= 0 || !isSegmentName(name)) return std::nullopt;
  return readFile(dir_ / name);
}

std::optional<std::string> LiveChannel::readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void LiveChannel::supervise() {
  removeStaleChannelDirs(std::filesystem::temp_directory_path(), log_);
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait_for(lock, kCheckEvery);
    if (ending_) {
      if (encoder_ > 0) stopEncoder(lock, "the service is ending");
      return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (encoder_ > 0) {
      int status = 0;
      if (waitpid(encoder_, &status, WNOHANG) == encoder_) {
        const auto ran = now - startedAt_;
        std::string line = "channel: the encoder ended by itself (" + describeStatus(status) + ") after " +
                           std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(ran).count()) + " ms";
        if (ran < restarts_.quickEnd) {
          failureWait_ =
              failureWait_.count() == 0 ? restarts_.firstWait : std::min(2 * failureWait_, restarts_.longestWait);
          nextStart_ = now + failureWait_;
          line += "; the next start waits " + std::to_string(failureWait_.count()) + " ms";
        } else {
          failureWait_ = {};
        }
        log_(line);
        forgetEncoder();
      } else if (now - lastRequest_ >= idle_) {
        stopEncoder(lock, "nothing was requested for " +
                              std::to_string(std::chrono::duration_cast<std::chrono::seconds>(idle_).count()) + " s");
        if (ending_) return;
      }
    }
    if (wanted_ && encoder_ <= 0 && std::chrono::steady_clock::now() >= nextStart_) {
      wanted_ = false;
      startEncoder();
    }
  }
}

void LiveChannel::startEncoder() {
  removeStaleChannelDirs(std::filesystem::temp_directory_path(), log_);
  std::string dir = (std::filesystem::temp_directory_path() / (std::string(kChannelDirPrefix) + "XXXXXX")).string();
  if (!mkdtemp(dir.data())) {
    log_("channel: cannot make a directory for the encoder: " + std::string(std::strerror(errno)));
    return;
  }
  // Locked for as long as this service uses it: another service's sweep leaves it alone.
  const int dirLock = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirLock < 0 || flock(dirLock, LOCK_EX | LOCK_NB) != 0) {
    log_("channel: cannot lock " + dir + ": " + std::string(std::strerror(errno)));
    if (dirLock >= 0) ::close(dirLock);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return;
  }
  // Everything the child needs is made before fork: after it only async-signal-safe
  // calls are allowed, as other threads may hold the allocator's locks.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(command_.program.c_str()));
  for (const std::string& arg : command_.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  struct rlimit files {};
  const int mostFds = getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                          ? static_cast<int>(std::min<rlim_t>(files.rlim_cur, 1 << 20))
                          : 1 << 16;

  const pid_t pid = fork();
  if (pid == 0) {
    // Killed with the service, however it ends; if it is already gone, do not start.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    // Its own process group: a terminal's Ctrl-C reaches the service, which stops
    // the encoder in order. The service blocks SIGINT/SIGTERM in every thread; the
    // encoder must get them.
    setpgid(0, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0 || chdir(dir.c_str()) != 0)
      _exit(127);
    // Nothing else of the service's reaches the encoder: not the listening socket, not
    // an accepted connection, not the directory's lock. Kernels before 5.9 have no
    // close_range.
    if (close_range(STDERR_FILENO + 1, ~0U, 0) != 0) {
      for (int fd = STDERR_FILENO + 1; fd < mostFds; ++fd) ::close(fd);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) {
    log_("channel: cannot start the encoder: " + std::string(std::strerror(errno)));
    ::close(dirLock);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return;
  }
  encoder_ = pid;
  dir_ = dir;
  dirLock_ = dirLock;
  startedAt_ = std::chrono::steady_clock::now();
  log_("channel: encoder started (pid " + std::to_string(pid) + ") in " + dir);
}

// Ends the running encoder. Requests are answered meanwhile: the lock is let go while
// an encoder that ignores SIGTERM gets its grace time.
void LiveChannel::stopEncoder(std::unique_lock<std::mutex>& lock, const std::string& why) {
  const pid_t pid = encoder_;
  const std::filesystem::path dir = dir_;
  const int dirLock = dirLock_;
  encoder_ = -1;
  dir_.clear();
  dirLock_ = -1;
  lock.unlock();

  kill(pid, SIGTERM);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
  pid_t done = 0;
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (dirLock >= 0) ::close(dirLock);
  log_("channel: encoder stopped (" + why + ")" + (ec ? "; its files could not be removed: " + ec.message() : ""));
  lock.lock();
}

// Cleans up after an encoder that has been reaped.
void LiveChannel::forgetEncoder() {
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
  if (ec) log_("channel: the files in " + dir_.string() + " could not be removed: " + ec.message());
  if (dirLock_ >= 0) ::close(dirLock_);
  encoder_ = -1;
  dir_.clear();
  dirLock_ = -1;
}

}  // namespace demo
