#pragma once

#include <sys/types.h>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace demo {

// What runs the channel: a program that writes an HLS playlist named kPlaylist and
// its segments into its current directory until it is sent SIGTERM.
struct EncoderCommand {
  std::string program;            // an absolute path
  std::vector<std::string> args;  // without the program name
};

inline constexpr std::string_view kPlaylist = "canli.m3u8";

// ffmpeg making the live channel: a 640x360 test picture at 25 frames a second with the
// local time drawn on it and a 440 Hz tone, as H.264 and AAC in 2-second segments; the
// playlist holds the last 5 and older ones are deleted. Paced in real time, fast
// preset: it takes a few per cent of one core. The "CANLI" mark keeps clear of the
// right edge, which the client's side strip covers.
EncoderCommand ffmpegCommand(const std::string& ffmpegPath);

// The full path of `program` from PATH, or nullopt.
std::optional<std::string> findInPath(std::string_view program);

// Whether `name` may be a segment of the channel: "seg" + digits + ".ts" and nothing
// else, so that a request can never reach another file.
bool isSegmentName(std::string_view name);

// Removes the channel directories ("suvratv-channel-*") in `tmp` that no service
// holds any more: left behind by a service that was killed. A directory is taken only
// when it is the user's own, not a symbolic link, not locked by a running service and
// unchanged for a while (an encoder that still writes keeps changing it).
void removeStaleChannelDirs(const std::filesystem::path& tmp, const std::function<void(const std::string&)>& log);

// When an encoder that ends soon after its start is started again.
struct RestartPolicy {
  // An encoder that ends sooner than this after its start has failed.
  std::chrono::milliseconds quickEnd{2000};
  // The wait after the first such failure, doubled after each next one up to `longestWait`;
  // an encoder that ran longer sets it back.
  std::chrono::milliseconds firstWait{1000};
  std::chrono::milliseconds longestWait{32000};
};

// A live channel made on demand. The encoder is started by a request for the playlist,
// in a temporary directory of its own (locked while the service holds it); it is
// stopped, and its directory removed, when nothing of the channel was requested for
// `idle`, and when this object goes. It dies with the service even when the service is
// killed (parent-death signal), and inherits none of the service's descriptors. An
// encoder that ends by itself is cleaned up and started again at the next request for
// the playlist, after the policy's wait when it failed.
class LiveChannel {
 public:
  using Log = std::function<void(const std::string&)>;

  struct Playlist {
    std::optional<std::string> text;     // nullopt: none yet, or the channel is closed
    std::chrono::seconds retryAfter{1};  // without text: when to ask again
  };

  LiveChannel(EncoderCommand command, std::chrono::milliseconds idle, Log log, RestartPolicy restarts = {});
  ~LiveChannel();
  LiveChannel(const LiveChannel&) = delete;
  LiveChannel& operator=(const LiveChannel&) = delete;

  // Stops the encoder for good and removes its files; from then on the channel
  // answers nothing. The destructor does this too.
  void close();

  // The playlist's text when the running encoder has written one. Otherwise the
  // encoder is asked to start and the answer says when to ask again; it never waits.
  Playlist playlist();

  // The bytes of a segment of the running encoder, if it has it.
  std::optional<std::string> segment(std::string_view name);

 private:
  void supervise();
  void startEncoder();
  void stopEncoder(std::unique_lock<std::mutex>& lock, const std::string& why);
  void forgetEncoder();
  std::optional<std::string> readFile(const std::filesystem::path& path);

  const EncoderCommand command_;
  const std::chrono::milliseconds idle_;
  const Log log_;
  const RestartPolicy restarts_;

  std::mutex mutex_;
  std::condition_variable changed_;
  bool wanted_ = false;  // a playlist request is waiting for the encoder
  bool ending_ = false;
  pid_t encoder_ = -1;
  std::filesystem::path dir_;
  int dirLock_ = -1;  // the directory, open and flock()ed while the encoder uses it
  std::chrono::steady_clock::time_point lastRequest_;
  std::chrono::steady_clock::time_point startedAt_;
  std::chrono::steady_clock::time_point nextStart_;  // no start before this
  std::chrono::milliseconds failureWait_{0};         // the wait after the last quick end
  // Forks and reaps the encoder. The parent-death signal follows the thread that
  // forked, so one long-lived thread does it.
  std::thread supervisor_;
};

}  // namespace demo
