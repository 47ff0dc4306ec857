#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace bench {

// A live HLS channel as a TV service sends it: H.264 video at 30 frames a second and
// AAC sound, in two-second segments, a playlist of the last six, older segments removed.
// Made by ffmpeg from a twenty-second clip looped in real time; the clip is encoded once
// per picture height and kept in the temporary directory, and the channel only copies
// it into segments, so serving it costs next to nothing beside the players measured.
class LiveChannel {
 public:
  // Starts the channel in dir (created), playlist "index.m3u8"; height is 720 or 1080.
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
