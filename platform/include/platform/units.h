#pragma once

namespace plat {

// Geometry is held in twips, as single-precision reals. The layouts were drawn at
// 96 dots per inch, where 15 twips make one pixel; the mapping to device-independent
// pixels therefore always uses 15, and high-DPI scaling happens below that.
inline constexpr float kTwipsPerPixel = 15.0f;

int twipsToPixels(float twips);
float pixelsToTwips(int pixels);

// Colours are 0x00BBGGRR, as the layouts write them.
inline constexpr unsigned kWhite = 0x00FFFFFF;
inline constexpr unsigned kBlack = 0x00000000;

}  // namespace plat
