#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace bench {

// A live HLS channel as the demo service sends it (H.264 video and AAC sound in
// two-second segments, the playlist "canli.m3u8" naming the last few, older segments
// removed), at the benchmarks' picture sizes: 720 or 1080 lines at 30 frames a second.
// Made by ffmpeg from a twenty-second clip looped in real time; the clip is encoded once
// per picture height and kept in the temporary directory, and the channel only copies
// it into segments, so serving it costs next to nothing beside the players measured.
class LiveChannel {
 public:
  // Starts the channel in dir (emptied); height is 720 or 1080.
  // Throws std::runtime_error when ffmpeg fails.
  LiveChannel(int height, std::filesystem::path dir);
  ~LiveChannel();
  LiveChannel(const LiveChannel&) = delete;
  LiveChannel& operator=(const LiveChannel&) = delete;

  // Waits until the playlist names three segments; false after timeoutSeconds.
  bool waitUntilLive(int timeoutSeconds) const;
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
};

}  // namespace bench
