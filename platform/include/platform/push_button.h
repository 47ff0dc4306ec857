#pragma once

namespace plat {

class Control;

// Images and labels that act as push buttons (ControlSpec::accessibleButton), as the
// keyboard and screen readers reach them.

// Whether the control is the one the user sees at its place: visible, and not entirely
// covered by a visible control that lies above it in the same container (the pressed
// look of a button under its normal image, the second state of a two-state button).
// Only such a control takes the keyboard focus or is told to screen readers.
bool seenAtItsPlace(const Control& control);

// Presses the control without the mouse (Enter or Space, a screen reader's press): it
// gets the mouse events that its handlers act on, as a left click in its middle gives
// them (down, up, click), each through the application's dispatch, and no more once
// its form is unloaded. A control that acts on a double click gets that double click
// instead: its press starts something else (a drag of the window).
void pressButton(Control& control);

}  // namespace plat
