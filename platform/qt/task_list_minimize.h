#pragma once

class QWidget;

// A window kept out of taskbars that must still be found again where the desktop has
// no notification area: minimized into the taskbar, and out of it again once it is
// back.
namespace plat::qt::taskList {

// Minimizes the window with a taskbar entry. When the window manager restores it (the
// user picks the entry), the entry goes again. Where the window manager does not
// minimize the window, it is hidden instead: showing the form brings it back.
void minimize(QWidget* window);

// Brings a window minimized by minimize() back; does nothing to any other window.
void restore(QWidget* window);

}  // namespace plat::qt::taskList
