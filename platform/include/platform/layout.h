#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat {

enum class ControlKind { PictureBox, Image, Label, Frame, CommandButton, CheckBox, ListBox, Timer, Browser, HttpFetch };

// Windowed controls have a window of their own and lie above every image and label.
bool isWindowed(ControlKind kind);

struct Font {
  std::string family;
  float points = 0;
  bool bold = false;
  int charset = 0;
  bool operator==(const Font&) const = default;
};

// One control of a form layout. Geometry in twips, relative to the container's client
// area; an empty container means the form itself.
struct ControlSpec {
  std::string name;
  ControlKind kind = ControlKind::Image;
  std::string container;
  float left = 0, top = 0, width = 0, height = 0;
  std::string image;     // embedded resource path, empty for none
  bool stretch = false;  // image scaled to the control's size
  std::string caption;   // UTF-8
  std::string toolTip;   // UTF-8
  Font font;             // empty family: the form's default font
  std::optional<std::uint32_t> foreColor;
  bool visible = true;
  int interval = 0;      // timers, milliseconds
  bool enabled = false;  // timers
  int tabIndex = -1;
  // Browser: a page that cannot be reached is tried again until it loads. For the views
  // of the service's own pages (TV, chat); the others only say it cannot be reached.
  bool retryUnreachable = false;
  // What screen readers are told (UTF-8): a name where neither the tool tip nor the
  // caption gives one, and whether an image or a label acts as a push button.
  std::string accessibleName;
  bool accessibleButton = false;
};

enum class BorderStyle { None, FixedDialog };
enum class StartPosition { Manual, CenterScreen };

struct FormSpec {
  std::string name;
  std::string caption;
  BorderStyle border = BorderStyle::None;
  StartPosition start = StartPosition::Manual;
  float left = 0, top = 0, width = 0, height = 0;  // client area, twips
  std::uint32_t backColor = 0x00FFFFFF;
  std::string icon;                   // embedded resource path, empty for none
  std::string picture;                // background picture drawn at the top-left corner
  bool takesFocus = true;             // false: shown without being activated (a popup)
  std::vector<ControlSpec> controls;  // in stacking order: earlier lies above later
  std::string accessibleName;         // for screen readers, where the caption says nothing; UTF-8
};

}  // namespace plat
