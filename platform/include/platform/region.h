#pragma once

#include <vector>

namespace plat {

// An integer rectangle in pixels: [x1, x2) × [y1, y2). The two corners may be given in
// any order; the constructor normalises them, so (W, 0, W-1, 5) is the column x = W-1.
struct PixelRect {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  static PixelRect fromCorners(int ax, int ay, int bx, int by);
  bool empty() const { return x1 >= x2 || y1 >= y2; }
  bool operator==(const PixelRect&) const = default;
};

// A window outline as a set of disjoint rectangles. Only what shaping a window needs:
// start from a rectangle, subtract rectangles, ask whether a pixel belongs to it.
class Region {
 public:
  Region() = default;
  explicit Region(PixelRect r);

  void subtract(PixelRect r);
  bool contains(int x, int y) const;
  const std::vector<PixelRect>& rects() const { return rects_; }
  bool operator==(const Region& other) const;

 private:
  std::vector<PixelRect> rects_;
};

}  // namespace plat
