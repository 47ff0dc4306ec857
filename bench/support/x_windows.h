#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <vector>

namespace bench {

// A connection to the X display in $DISPLAY, to see when a program's window appears.
class XWindows {
 public:
  XWindows();  // throws std::runtime_error without a display
  ~XWindows();
  XWindows(const XWindows&) = delete;
  XWindows& operator=(const XWindows&) = delete;

  // Whether a window that the window manager manages (_NET_CLIENT_LIST), owned by one
  // of pids (_NET_WM_PID), is mapped and viewable.
  bool mappedWindowOf(const std::vector<pid_t>& pids);

  // Grows or shrinks the mapped, managed window of one of pids by (dw, dh) pixels, as a
  // user dragging its corner would. False when there is no such window.
  bool resizeWindowOf(const std::vector<pid_t>& pids, int dw, int dh);

  // Where the mapped, managed window of one of pids is on the screen (its inside, without
  // the window manager's frame), for clicks into it, and its id.
  struct Place {
    unsigned long window = 0;
    int x = 0, y = 0, width = 0, height = 0;
  };
  std::optional<Place> placeOf(const std::vector<pid_t>& pids);

  // The size of the screen (x and y are 0).
  Place screen() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bench
