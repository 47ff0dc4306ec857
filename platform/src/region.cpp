#include "platform/region.h"

#include <algorithm>

namespace plat {

PixelRect PixelRect::fromCorners(int ax, int ay, int bx, int by) {
  return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

Region::Region(PixelRect r) {
  if (!r.empty()) rects_.push_back(r);
}

void Region::subtract(PixelRect cut) {
  if (cut.empty()) return;
  std::vector<PixelRect> out;
  out.reserve(rects_.size() + 4);
  for (const PixelRect& r : rects_) {
    const PixelRect overlap{std::max(r.x1, cut.x1), std::max(r.y1, cut.y1), std::min(r.x2, cut.x2),
                            std::min(r.y2, cut.y2)};
    if (overlap.empty()) {
      out.push_back(r);
      continue;
    }
    // Up to four pieces remain: the bands above and below the cut, and the parts
    // left and right of it within the cut's rows.
    const PixelRect pieces[] = {
        {r.x1, r.y1, r.x2, overlap.y1},
        {r.x1, overlap.y2, r.x2, r.y2},
        {r.x1, overlap.y1, overlap.x1, overlap.y2},
        {overlap.x2, overlap.y1, r.x2, overlap.y2},
    };
    for (const PixelRect& p : pieces)
      if (!p.empty()) out.push_back(p);
  }
  rects_ = std::move(out);
}

bool Region::contains(int x, int y) const {
  return std::any_of(rects_.begin(), rects_.end(),
                     [&](const PixelRect& r) { return x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2; });
}

bool Region::operator==(const Region& other) const { return rects_ == other.rects_; }

}  // namespace plat
