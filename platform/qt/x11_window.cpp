#include "x11_window.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <QPointF>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

namespace plat::qt::x11 {

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* connectionFor(QWidget* window) {
  if (!window || !window->testAttribute(Qt::WA_WState_Created)) return nullptr;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// The X window the widget has now. QWidget::winId() keeps the first one: Qt 6.4 makes
// a top-level's native window anew when a web view in it is first shown, and only the
// window handle knows the new one.
xcb_window_t nativeWindow(QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return static_cast<xcb_window_t>(handle ? handle->winId() : window->winId());
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  static QHash<QByteArray, xcb_atom_t> cache;
  const QByteArray key(name);
  auto it = cache.constFind(key);
  if (it != cache.constEnd()) return *it;
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(key.size()), name), nullptr), std::free);
  const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  if (a != XCB_ATOM_NONE) cache.insert(key, a);
  return a;
}

bool hasAtom(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t value) {
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_ATOM_ATOM, 0, 1024), nullptr), std::free);
  if (!reply || reply->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  const int n = xcb_get_property_value_length(reply.get()) / 4;
  for (int i = 0; i < n; ++i)
    if (atoms[i] == value) return true;
  return false;
}

// Sends a message about window `w` to the window manager (EWMH: to the root window,
// with the substructure masks), with up to five data words.
void askWindowManager(xcb_connection_t* c, xcb_window_t w, xcb_atom_t type, std::initializer_list<std::uint32_t> data) {
  Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), std::free);
  if (!tree) return;
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = w;
  ev.type = type;
  std::size_t i = 0;
  for (const std::uint32_t word : data) ev.data.data32[i++] = word;
  xcb_send_event(c, 0, tree->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
}

}  // namespace

namespace {

// Sets the states on a window not mapped yet, for the window manager's first look at it.
// Qt merges its own states into this property when it maps the window.
void presetSkipTaskbar(xcb_connection_t* c, xcb_window_t w) {
  const xcb_atom_t state = atom(c, "_NET_WM_STATE");
  if (state == XCB_ATOM_NONE) return;
  for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
    const xcb_atom_t skip = atom(c, name);
    if (skip != XCB_ATOM_NONE && !hasAtom(c, w, state, skip))
      xcb_change_property(c, XCB_PROP_MODE_APPEND, w, state, XCB_ATOM_ATOM, 32, 1, &skip);
  }
}

void setSkipTaskbar(QWidget* window, bool skip) {
  xcb_connection_t* c = connectionFor(window);
  if (!c) return;
  const xcb_window_t w = nativeWindow(window);
  if (window->isVisible()) {
    // A mapped window's state belongs to the window manager: ask it. The words: add or
    // remove, the states (out of pagers stays when the taskbar entry comes back), from
    // an application.
    const xcb_atom_t skipTaskbar = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (skip) {
      askWindowManager(c, w, atom(c, "_NET_WM_STATE"), {1, skipTaskbar, atom(c, "_NET_WM_STATE_SKIP_PAGER"), 1});
    } else {
      askWindowManager(c, w, atom(c, "_NET_WM_STATE"), {0, skipTaskbar, 0, 1});
    }
  } else if (skip) {
    presetSkipTaskbar(c, w);
  }
  xcb_flush(c);
}

}  // namespace

bool mayMinimize(QWidget* window) {
  xcb_connection_t* c = connectionFor(window);
  if (!c) return true;
  const xcb_atom_t allowed = atom(c, "_NET_WM_ALLOWED_ACTIONS");
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (allowed == XCB_ATOM_NONE || !hasAtom(c, screen->root, atom(c, "_NET_SUPPORTED"), allowed)) return true;
  return hasAtom(c, nativeWindow(window), allowed, atom(c, "_NET_WM_ACTION_MINIMIZE"));
}

void claimNoAttention(QWidget* window) {
  xcb_connection_t* c = connectionFor(window);
  if (!c || !window->isVisible()) return;
  askWindowManager(c, nativeWindow(window), atom(c, "_NET_WM_STATE"),
                   {0, atom(c, "_NET_WM_STATE_DEMANDS_ATTENTION"), 0, 1});
  xcb_flush(c);
}

bool keptAbove(QWidget* window) {
  xcb_connection_t* c = connectionFor(window);
  return c && window->isVisible() &&
         hasAtom(c, nativeWindow(window), atom(c, "_NET_WM_STATE"), atom(c, "_NET_WM_STATE_ABOVE"));
}

void keepAbove(QWidget* window, bool above) {
  xcb_connection_t* c = connectionFor(window);
  if (!c || !window->isVisible()) return;
  askWindowManager(c, nativeWindow(window), atom(c, "_NET_WM_STATE"),
                   {above ? 1u : 0u, atom(c, "_NET_WM_STATE_ABOVE"), 0, 1});
  xcb_flush(c);
}

void addSkipTaskbar(QWidget* window) { setSkipTaskbar(window, true); }

void removeSkipTaskbar(QWidget* window) { setSkipTaskbar(window, false); }

void leadOwnGroup(QWidget* window) {
  xcb_connection_t* c = connectionFor(window);
  if (!c) return;
  const auto w = nativeWindow(window);
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr),
      std::free);
  std::uint32_t hints[9] = {};
  if (reply && reply->format == 32) {
    const int n = std::min(9, xcb_get_property_value_length(reply.get()) / 4);
    std::copy_n(static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())), n, hints);
  }
  constexpr std::uint32_t kWindowGroupHint = 1u << 6;
  hints[0] |= kWindowGroupHint;
  hints[8] = w;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
  const xcb_atom_t leader = atom(c, "WM_CLIENT_LEADER");
  if (leader != XCB_ATOM_NONE) xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, leader, XCB_ATOM_WINDOW, 32, 1, &w);
  xcb_flush(c);
}

namespace {
std::uint32_t notedUserTime = 0;
}

std::optional<std::uint32_t> serverTime() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  std::optional<std::uint32_t> time;
  if (!xcb_connection_has_error(c)) {
    // A property change on a window of this connection, never mapped, reports the time.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_change_property(c, XCB_PROP_MODE_APPEND, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
      const bool found = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
      if (found) time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
      std::free(event);
      if (found) break;
    }
  }
  xcb_disconnect(c);
  return time;
}

void noteUserTime(std::uint32_t time) {
  // X times wrap around after 49 days: newer means less than half the range ahead.
  if (notedUserTime == 0 || static_cast<std::int32_t>(time - notedUserTime) > 0) notedUserTime = time;
}

void activate(QWidget* window) {
  window->activateWindow();
  xcb_connection_t* c = connectionFor(window);
  if (!c || notedUserTime == 0 || !window->isVisible()) return;
  const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
  if (active == XCB_ATOM_NONE) return;
  // From an application, at the time of the user's last action.
  askWindowManager(c, nativeWindow(window), active, {1, notedUserTime});
  xcb_flush(c);
}

std::optional<QPoint> clientPosition(QWidget* window) {
  xcb_connection_t* c = connectionFor(window);
  if (!c) return std::nullopt;
  const auto w = nativeWindow(window);
  Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr), std::free);
  if (!geometry) return std::nullopt;
  Reply<xcb_translate_coordinates_reply_t> at(
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, geometry->root, 0, 0), nullptr), std::free);
  if (!at) return std::nullopt;
  const QPoint native(at->dst_x, at->dst_y);
  const QScreen* screen = window->screen();
  if (!screen) return native;
  // Qt keeps a screen's origin in device pixels and scales the rest of it about there.
  const QPoint origin = screen->geometry().topLeft();
  return origin + (QPointF(native - origin) / screen->devicePixelRatio()).toPoint();
}

std::optional<std::string> unreachableDisplay() {
  const auto env = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  };
  const std::string platform = env("QT_QPA_PLATFORM");
  const bool x11 = platform.empty() ? env("WAYLAND_DISPLAY").empty() : platform.starts_with("xcb");
  if (!x11) return std::nullopt;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  const bool failed = xcb_connection_has_error(c) != 0;
  xcb_disconnect(c);
  if (!failed) return std::nullopt;
  return env("DISPLAY");
}

}  // namespace plat::qt::x11
