#include "mainwindow/window_shape.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/region.h"

namespace mainwindow {

namespace {

// The outline is drawn for 96 dots per inch whatever the screen's ratio.
constexpr float kDivisor = 15.0f;

std::int16_t toInt16(long value) {
  if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
    throw std::overflow_error("window outline: " + std::to_string(value) + " does not fit 16 bits");
  return static_cast<std::int16_t>(value);
}

// Halves go to the even neighbour.
std::int16_t pixels(float twips) { return toInt16(std::lrint(twips / kDivisor)); }

// One cut-out: two opposite corners, in window pixels.
struct Row {
  std::int16_t x1, y1, x2, y2;
  Row(int ax, int ay, int bx, int by) : x1(toInt16(ax)), y1(toInt16(ay)), x2(toInt16(bx)), y2(toInt16(by)) {}
};

std::vector<Row> corners(int W, int H) {
  return {
      {0, 0, 1, 5},
      {0, 0, 2, 3},
      {0, 0, 3, 2},
      {0, 0, 4, 1},
      {W, 0, W - 1, 5},
      {W, 0, W - 2, 3},
      {W, 0, W - 3, 2},
      {W, 0, W - 4, 1},
      {0, H, 1, H - 5},
      {0, H, 2, H - 3},
      {0, H, 3, H - 2},
      {0, H, 4, H - 1},
      // The bottom-right corner is one pixel wider at every step than the other three.
      {W, H, W - 2, H - 5},
      {W, H, W - 3, H - 3},
      {W, H, W - 4, H - 2},
      {W, H, W - 5, H - 1},
  };
}

// Beside the chat area, at fixed rows from the window's top.
std::vector<Row> chatSideStrips(int W) {
  return {
      {0, 53, 10, 266},     {2, 52, 10, 53},         {5, 51, 10, 52},         {7, 50, 10, 51},
      {W - 10, 53, W, 266}, {W - 10, 50, W - 7, 51}, {W - 10, 51, W - 5, 52}, {W - 10, 52, W - 2, 53},
      {0, 266, 9, 267},     {0, 267, 7, 268},        {0, 268, 5, 269},        {0, 269, 3, 270},
      {W - 9, 266, W, 267}, {W - 7, 267, W, 268},    {W - 5, 268, W, 269},    {W - 3, 269, W, 270},
  };
}

}  // namespace

void formKes(plat::Form& window, core::StateCode chatState) {
  const std::int16_t W = pixels(window.width());
  const std::int16_t H = pixels(window.height());
  plat::Region outline(plat::PixelRect::fromCorners(0, 0, W, H));

  std::vector<Row> cuts = corners(W, H);
  if (!chatState.is(1)) {
    const std::vector<Row> strips = chatSideStrips(W);
    cuts.insert(cuts.end(), strips.begin(), strips.end());
  }
  for (const Row& r : cuts) outline.subtract(plat::PixelRect::fromCorners(r.x1, r.y1, r.x2, r.y2));

  window.setRegion(outline);
}

}  // namespace mainwindow
