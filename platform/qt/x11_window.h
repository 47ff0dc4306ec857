#pragma once

#include <QPoint>
#include <cstdint>
#include <optional>
#include <string>

class QWidget;

// What Qt does not offer for top-level windows under X11. Each call does nothing on
// another windowing system or before the widget has a native window.
namespace plat::qt::x11 {

// Keeps the window out of taskbars (_NET_WM_STATE_SKIP_TASKBAR): on a withdrawn window
// by setting the state for the window manager to find when the window is mapped, on a
// mapped one by asking the window manager. Window managers drop the state when a
// window is withdrawn, so call it again at each show.
void addSkipTaskbar(QWidget* window);
// Gives a mapped window its entry in taskbars back.
void removeSkipTaskbar(QWidget* window);

// Where the X server has the top-left corner of the window's client area now, in
// device-independent pixels like Qt's own window geometry; nothing when that cannot be
// asked.
std::optional<QPoint> clientPosition(QWidget* window);

// The X server's time now, read over a connection of its own: what a start of the
// program that hands over to a running one passes on, as a launcher's startup
// notification would. Nothing without an X display.
std::optional<std::uint32_t> serverTime();

// Notes the time of a user's action that reached this program from elsewhere (a later
// start that handed over). Window managers let a window be activated only for a user
// action newer than the one in the window that has the focus.
void noteUserTime(std::uint32_t time);

// Activates a window as QWidget::activateWindow does, and once more with the user time
// noted last, when there is one.
void activate(QWidget* window);

// Before the QApplication exists: the X display that Qt would fail to open, named as
// DISPLAY names it (empty when DISPLAY is not set), or nothing when it opens or when Qt
// is not going to use X11 (another platform was asked for, or a Wayland display is
// there). Qt itself aborts without a display.
std::optional<std::string> unreachableDisplay();

}  // namespace plat::qt::x11
