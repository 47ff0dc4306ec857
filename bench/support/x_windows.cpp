/*
 * Talks to the X server through xcb. The constructor connects to the display, takes the chosen
 * screen's root window and size, and interns the two atoms every lookup needs.
 * Impl::mappedWindowOf finds a window by walking the root's _NET_CLIENT_LIST and comparing each
 * window's _NET_WM_PID with the given pids; resizeWindowOf and placeOf both start from the window
 * it returns.
 */
#include "x_windows.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace bench {

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  // only_if_exists is 0, so the server creates the atom if it lacks it; a failed request gives
  // XCB_ATOM_NONE.
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return a;
}

std::vector<std::uint32_t> cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
  // The length 4096 is in 32-bit units. A missing property or one of another format gives an empty
  // list, and the byte length divided by 4 is the value count.
  xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr);
  std::vector<std::uint32_t> values;
  if (r && r->format == 32) {
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
    values.assign(v, v + xcb_get_property_value_length(r) / 4);
  }
  std::free(r);
  return values;
}

}  // namespace

struct XWindows::Impl {
  xcb_connection_t* c = nullptr;
  xcb_window_t root = 0;
  int width = 0, height = 0;
  xcb_atom_t clientList = 0, wmPid = 0;

  std::optional<std::uint32_t> mappedWindowOf(const std::vector<pid_t>& pids);
};

XWindows::XWindows() : impl_(std::make_unique<Impl>()) {
  int screen = 0;
  impl_->c = xcb_connect(nullptr, &screen);
  // On failure xcb_connect returns a connection in an error state rather than null, so this check
  // is what detects a missing display.
  if (xcb_connection_has_error(impl_->c)) throw std::runtime_error("no X display");
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(impl_->c));
  // screen is the number taken from $DISPLAY, and the iterator is stepped forward to that screen.
  for (int i = 0; i < screen; ++i) xcb_screen_next(&it);
  impl_->root = it.data->root;
  impl_->width = it.data->width_in_pixels;
  impl_->height = it.data->height_in_pixels;
  impl_->clientList = atom(impl_->c, "_NET_CLIENT_LIST");
  impl_->wmPid = atom(impl_->c, "_NET_WM_PID");
}

XWindows::~XWindows() { xcb_disconnect(impl_->c); }

std::optional<std::uint32_t> XWindows::Impl::mappedWindowOf(const std::vector<pid_t>& pids) {
  for (const std::uint32_t w : cardinals(c, root, clientList, XCB_ATOM_WINDOW)) {
    const auto pid = cardinals(c, w, wmPid, XCB_ATOM_CARDINAL);
    // A client without _NET_WM_PID, or with a pid not in pids, is skipped; the first viewable
    // match in list order is returned.
    if (pid.empty() || std::find(pids.begin(), pids.end(), static_cast<pid_t>(pid[0])) == pids.end()) continue;
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    if (viewable) return w;
  }
  return std::nullopt;
}

bool XWindows::mappedWindowOf(const std::vector<pid_t>& pids) { return impl_->mappedWindowOf(pids).has_value(); }

bool XWindows::resizeWindowOf(const std::vector<pid_t>& pids, int dw, int dh) {
  const auto w = impl_->mappedWindowOf(pids);
  if (!w) return false;
  xcb_connection_t* c = impl_->c;
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, *w), nullptr);
  if (!g) return false;
  // The new size is clamped to at least 1 pixel: a window 800 wide with dw -1000 becomes 1 wide.
  const std::uint32_t size[] = {static_cast<std::uint32_t>(std::max(1, g->width + dw)),
                                static_cast<std::uint32_t>(std::max(1, g->height + dh))};
  std::free(g);
  xcb_configure_window(c, *w, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  // The flush sends the request without waiting for the window to take the new size.
  xcb_flush(c);
  return true;
}

std::optional<XWindows::Place> XWindows::placeOf(const std::vector<pid_t>& pids) {
  const auto w = impl_->mappedWindowOf(pids);
  if (!w) return std::nullopt;
  xcb_connection_t* c = impl_->c;
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, *w), nullptr);
  // Translating the window's (0, 0) to the root gives its top-left corner on the screen, inside
  // any frame.
  xcb_translate_coordinates_reply_t* t =
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, *w, impl_->root, 0, 0), nullptr);
  std::optional<Place> place;
  // If either reply is missing there is no place; free does nothing on a null reply.
  if (g && t) place = Place{*w, t->dst_x, t->dst_y, g->width, g->height};
  std::free(g);
  std::free(t);
  return place;
}

XWindows::Place XWindows::screen() const { return Place{0, 0, 0, impl_->width, impl_->height}; }

}  // namespace bench
