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

// A live channel made on demand. The encoder is started by the first request for the
// playlist, in a temporary directory of its own; it is stopped, and its directory
// removed, when nothing of the channel was requested for `idle`, and when this object
// goes. It dies with the service even when the service is killed (parent-death
// signal). An encoder that ends by itself is cleaned up and started again at the next
// request for the playlist.
class LiveChannel {
 public:
  using Log = std::function<void(const std::string&)>;

  LiveChannel(EncoderCommand command, std::chrono::milliseconds idle, Log log);
  ~LiveChannel();
  LiveChannel(const LiveChannel&) = delete;
  LiveChannel& operator=(const LiveChannel&) = delete;

  // Stops the encoder for good and removes its files; from then on the channel
  // answers nothing. The destructor does this too.
  void close();

  // The playlist's text, starting the encoder if it is not running and waiting up to
  // `wait` for its first playlist. Nullopt when none came in time, or once closed.
  std::optional<std::string> playlist(std::chrono::milliseconds wait);

  // The bytes of a segment of the running encoder, if it has it.
  std::optional<std::string> segment(std::string_view name);

 private:
  void supervise();
  void startEncoder();
  void stopEncoder(const std::string& why);
  std::optional<std::string> readFile(const std::filesystem::path& path);

  const EncoderCommand command_;
  const std::chrono::milliseconds idle_;
  const Log log_;

  std::mutex mutex_;
  std::condition_variable changed_;
  bool wanted_ = false;  // a playlist request is waiting for the encoder
  bool ending_ = false;
  pid_t encoder_ = -1;
  std::filesystem::path dir_;
  std::chrono::steady_clock::time_point lastRequest_;
  // Forks and reaps the encoder. The parent-death signal follows the thread that
  // forked, so one long-lived thread does it.
  std::thread supervisor_;
};

}  // namespace demo
