#pragma once

#include <QPoint>
#include <cstdint>
#include <optional>
#include <string>

class QWidget;

// What Qt does not offer for top-level windows under X11. Each call does nothing on
// another windowing system or before the widget has a native window.
namespace plat::qt::x11 {

// Keeps the window out of taskbars and pagers (_NET_WM_STATE_SKIP_TASKBAR and
// _NET_WM_STATE_SKIP_PAGER): on a withdrawn window by setting the states for the window
// manager to find when the window is mapped, on a mapped one by asking the window
// manager. Window managers drop the states when a window is withdrawn, so call it again
// at each show. The calls here act on the native window the widget's window handle has
// now: Qt 6.4 makes a top-level's native window anew when a web view in it is first
// shown, and QWidget::winId() goes on naming the first one.
void addSkipTaskbar(QWidget* window);
// Gives a mapped window its entry in taskbars back (it stays out of pagers).
void removeSkipTaskbar(QWidget* window);

// Whether the window manager minimizes the mapped window when asked: not where it lists
// the actions it allows on the window without minimizing (mutter 43 on Qt's tool
// windows). Where it lists none, it is taken to.
bool mayMinimize(QWidget* window);

// Right after a window that never takes the focus is shown: it does not demand the
// user's attention. KWin 5.27 marks such a window so when it maps it without the focus,
// since Qt 6.4 offers the focus protocol (WM_TAKE_FOCUS) on every window.
void claimNoAttention(QWidget* window);

// Before a window is first shown: it leads a window group of its own instead of the
// program's. Window managers of the GNOME and Xfce kind keep a program's utility
// windows (Qt 6.4's tool windows, which the program's forms are) above every other
// window of its group, in the highest layer of any of them: a full-screen window of the
// program's own group was covered by the main window.
void leadOwnGroup(QWidget* window);

// Whether the window manager keeps a mapped window above others (_NET_WM_STATE_ABOVE),
// and asking it to, or not to, without changing what Qt knows of the window. A window
// kept above stays above a full-screen window that is not above on Xfce's window
// manager (xfwm4 4.18).
bool keptAbove(QWidget* window);
void keepAbove(QWidget* window, bool above);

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
