#pragma once

class QWidget;

namespace plat {
struct ControlSpec;
struct FormSpec;
}  // namespace plat

// What screen readers (through AT-SPI) learn of the windows and controls: names in the
// client's own words and roles that say what a control does.
namespace plat::qt::accessibility {

// A control's widget: its name is the layout's accessible name, or else its tool tip
// (labels, buttons, check boxes and frames are named by their captions otherwise); an
// image or a label that acts as a push button is told as one, and pressing it there
// presses it as Enter does (Pressable).
void describe(QWidget* widget, const ControlSpec& spec);

// Whether a push button's widget is the one seen at its place: one that another control
// covers is told as not showing, so that each place has one button, named for what
// pressing it does now.
void setSeen(QWidget* widget, bool seen);

// A form's window, as a window (a popup as a notification): named by the layout's
// accessible name, or else by its caption.
void describe(QWidget* window, const FormSpec& spec);

}  // namespace plat::qt::accessibility
