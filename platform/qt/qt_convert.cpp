/*
 * Turns layout values into Qt ones: colours, fonts over a base font, twip rectangles as pixel
 * geometry, and window outlines as masks.
 */
#include "qt_convert.h"

#include <QApplication>
#include <QPalette>

#include "platform/units.h"

namespace plat::qt {

QColor toQColor(std::uint32_t bgr) {
  // With the high bit set, the low byte picks a role of the current application palette, and
  // Window when it is not listed.
  if (bgr & 0x80000000u) {
    const QPalette palette = QApplication::palette();
    switch (bgr & 0xFF) {
      case 0x05: return palette.color(QPalette::Base);  // window background
      case 0x08: return palette.color(QPalette::Text);  // window text
      case 0x0D: return palette.color(QPalette::Highlight);
      case 0x0E: return palette.color(QPalette::HighlightedText);
      case 0x0F: return palette.color(QPalette::Button);  // button face
      case 0x11: return palette.color(QPalette::Disabled, QPalette::Text);
      case 0x12: return palette.color(QPalette::ButtonText);
      case 0x17: return palette.color(QPalette::ToolTipText);
      case 0x18: return palette.color(QPalette::ToolTipBase);
      default: return palette.color(QPalette::Window);
    }
  }
  // Red sits in the low byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

QFont toQFont(const Font& font, const QFont& base) {
  QFont f = base;
  if (!font.family.empty()) f.setFamilies({qs(font.family)});
  // Zero or negative points keep the base size; bold is always taken from the layout.
  if (font.points > 0) f.setPointSizeF(font.points);
  f.setBold(font.bold);
  return f;
}

QRect pixelRect(float left, float top, float width, float height) {
  return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

QRegion toQRegion(const Region& region) {
  // An empty QRegion would clear the mask; a one-pixel region off the widget hides all of it.
  if (region.rects().empty()) return QRegion(-1, -1, 1, 1);
  QRegion out;
  for (const PixelRect& r : region.rects()) out += QRect(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1);
  return out;
}

}  // namespace plat::qt
