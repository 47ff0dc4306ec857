/*
 * Converts between twips and whole pixels with the kTwipsPerPixel factor; twips to pixels rounds
 * to nearest, with halves rounded away from zero.
 */
#include "platform/units.h"

#include <cmath>

namespace plat {

int twipsToPixels(float twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

float pixelsToTwips(int pixels) { return static_cast<float>(pixels) * kTwipsPerPixel; }

}  // namespace plat
