#pragma once

// Whether the program's windows can be drawn by a graphics card: the kernel offers a
// render node (/dev/dri/renderD*), and on X11 the display hands the card's buffers to
// its clients (the DRI3 or DRI2 extension). A virtual display (Xvfb, a remote desktop)
// or a virtual machine without a virtual graphics card has neither, and OpenGL there
// runs on the processor. Off X11, only Wayland and eglfs count as drawing on a card. Cheap enough for the start-up
// path: one directory listing and one round trip to the X server. Needs the QGuiApplication.
namespace plat::qt {

bool graphicsCardUsable();

}  // namespace plat::qt
