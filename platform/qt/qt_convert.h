#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QRegion>
#include <QString>
#include <cstdint>
#include <string>

#include "platform/layout.h"
#include "platform/region.h"

namespace plat::qt {

inline QString qs(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A layout colour, 0x00BBGGRR, or a system colour (0x800000nn) taken from the palette.
QColor toQColor(std::uint32_t bgr);

// The layout's font over base; an empty family keeps base's family, no size its size.
QFont toQFont(const Font& font, const QFont& base);

// A rectangle in twips as a widget geometry in device-independent pixels.
QRect pixelRect(float left, float top, float width, float height);

// A window outline as a widget mask. An outline without any rectangle hides the whole
// window, as an empty window region does.
QRegion toQRegion(const Region& region);

}  // namespace plat::qt
