#pragma once

namespace plat {

// Mouse buttons as a bit set: the press or release reports the one button concerned.
enum MouseButton : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

// A mouse event as the controls receive it. x and y are in twips, relative to the
// control that receives the event.
struct MouseEvent {
  int button = 0;
  int shift = 0;
  float x = 0;
  float y = 0;
};

}  // namespace plat
