#include "channel.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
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

LiveChannel::LiveChannel(EncoderCommand command, std::chrono::milliseconds idle, Log log)
    : command_(std::move(command)), idle_(idle), log_(std::move(log)), supervisor_([this] { supervise(); }) {}

LiveChannel::~LiveChannel() { close(); }

void LiveChannel::close() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  if (supervisor_.joinable()) supervisor_.join();
}

std::optional<std::string> LiveChannel::playlist(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (ending_) return std::nullopt;
      lastRequest_ = std::chrono::steady_clock::now();
      if (encoder_ > 0) {
        if (auto text = readFile(dir_ / kPlaylist)) return text;
      } else if (!wanted_) {
        wanted_ = true;
        changed_.notify_all();
      }
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(100ms);
  }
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
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait_for(lock, kCheckEvery);
    if (ending_) {
      if (encoder_ > 0) stopEncoder("the service is ending");
      return;
    }
    if (encoder_ > 0) {
      int status = 0;
      if (waitpid(encoder_, &status, WNOHANG) == encoder_) {
        log_("channel: the encoder ended by itself (" + describeStatus(status) + ")");
        encoder_ = -1;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
      } else if (std::chrono::steady_clock::now() - lastRequest_ >= idle_) {
        stopEncoder("nothing was requested for " +
                    std::to_string(std::chrono::duration_cast<std::chrono::seconds>(idle_).count()) + " s");
      }
    }
    if (wanted_ && encoder_ <= 0) startEncoder();
    wanted_ = false;
  }
}

void LiveChannel::startEncoder() {
  std::string dir = (std::filesystem::temp_directory_path() / "suvratv-channel-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    log_("channel: cannot make a directory for the encoder: " + std::string(std::strerror(errno)));
    return;
  }
  // Everything the child needs is made before fork: after it only async-signal-safe
  // calls are allowed, as other threads may hold the allocator's locks.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(command_.program.c_str()));
  for (const std::string& arg : command_.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();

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
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) {
    log_("channel: cannot start the encoder: " + std::string(std::strerror(errno)));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return;
  }
  encoder_ = pid;
  dir_ = dir;
  log_("channel: encoder started (pid " + std::to_string(pid) + ") in " + dir);
}

void LiveChannel::stopEncoder(const std::string& why) {
  kill(encoder_, SIGTERM);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
  pid_t done = 0;
  while ((done = waitpid(encoder_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  if (done == 0) {
    kill(encoder_, SIGKILL);
    waitpid(encoder_, &status, 0);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
  log_("channel: encoder stopped (" + why + ")" + (ec ? "; its files could not be removed: " + ec.message() : ""));
  encoder_ = -1;
}

}  // namespace demo
