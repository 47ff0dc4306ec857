/*
 * Plays a generated test clip as a live HLS channel in a directory. clip makes a 20-second clip at
 * 30 fps with ffmpeg once per height and caches it in a temp directory. The constructor empties
 * the channel directory and starts ffmpeg looping that clip in real time into canli.m3u8 and
 * 2-second segments, keeping the last six in the list. waitUntilLive polls the playlist until it
 * lists three segments, and the destructor ends the ffmpeg process tree.
 */
#include "live_channel.h"

#include <sys/wait.h>

#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "process_tree.h"

namespace fs = std::filesystem;

namespace bench {

namespace {

// Returns the program's exit code, or -1 when waitpid fails or the program did not exit normally.
int runToEnd(const std::vector<std::string>& argv, const fs::path& log) {
  const pid_t pid = startProgram(argv, fs::temp_directory_path().string(), {}, log.string());
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path clip(int height) {
  const fs::path cache = fs::temp_directory_path() / "suvratv-bench-clips";
  const fs::path path = cache / ("clip-" + std::to_string(height) + "p30.mp4");
  if (fs::exists(path)) return path;
  fs::create_directories(cache);
  // Any height other than 1080 gives 720p but is cached under its own name: height 480 makes a
  // 1280x720 clip named clip-480p30.mp4.
  const std::string size = height == 1080 ? "1920x1080" : "1280x720";
  const std::string bitrate = height == 1080 ? "6M" : "3M";
  // The clip is made under a partial name and renamed only once ffmpeg has succeeded, so a failed
  // run is never taken for a cached clip.
  const fs::path partial = cache / ("partial-" + std::to_string(height) + ".mp4");
  // A keyframe every two seconds, so that every segment starts with one.
  if (runToEnd({"ffmpeg",
                "-nostdin",
                "-loglevel",
                "error",
                "-y",
                "-f",
                "lavfi",
                "-i",
                "testsrc2=size=" + size + ":rate=30",
                "-f",
                "lavfi",
                "-i",
                "sine=frequency=440:sample_rate=48000",
                "-t",
                "20",
                "-c:v",
                "libx264",
                "-preset",
                "veryfast",
                "-profile:v",
                "high",
                "-pix_fmt",
                "yuv420p",
                "-g",
                "60",
                "-keyint_min",
                "60",
                "-sc_threshold",
                "0",
                "-b:v",
                bitrate,
                "-c:a",
                "aac",
                "-b:a",
                "128k",
                "-ac",
                "2",
                partial.string()},
               cache / "ffmpeg.log") != 0)
    throw std::runtime_error("ffmpeg could not make the clip; see " + (cache / "ffmpeg.log").string());
  fs::rename(partial, path);
  return path;
}

}  // namespace

LiveChannel::LiveChannel(int height, fs::path dir) : dir_(std::move(dir)) {
  const fs::path source = clip(height);
  fs::create_directories(dir_);
  // Removes old playlists and segments so that waitUntilLive does not count stale ones.
  for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
  // -re paces the input at real time, and -c copy does not re-encode. That relies on the clip's
  // keyframe every 60 frames (2 s at 30 fps) for hls_time 2 to cut each segment at a keyframe. The
  // log goes to the parent directory, so clearing dir_ does not delete it.
  pid_ = startProgram({"ffmpeg",
                       "-nostdin",
                       "-loglevel",
                       "warning",
                       "-re",
                       "-stream_loop",
                       "-1",
                       "-i",
                       source.string(),
                       "-c",
                       "copy",
                       "-f",
                       "hls",
                       "-hls_time",
                       "2",
                       "-hls_list_size",
                       "6",
                       "-hls_flags",
                       "delete_segments+omit_endlist+temp_file",
                       "-hls_segment_filename",
                       (dir_ / "seg%06d.ts").string(),
                       (dir_ / "canli.m3u8").string()},
                      dir_.string(), {}, (dir_.parent_path() / "channel.log").string());
}

LiveChannel::~LiveChannel() { endTree(pid_); }

bool LiveChannel::waitUntilLive(int timeoutSeconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream playlist(dir_ / "canli.m3u8");
    int segments = 0;
    // Counts the playlist lines that end in ".ts". A playlist not yet written counts as 0.
    for (std::string line; std::getline(playlist, line);) segments += line.ends_with(".ts");
    // Three segments mean about six seconds of video are available before the wait ends.
    if (segments >= 3) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return false;
}

}  // namespace bench
