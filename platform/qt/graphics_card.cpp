#include "graphics_card.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace plat::qt {

namespace {

bool hasRenderNode() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

bool displayOffersDirectRendering(xcb_connection_t* c) {
  // Both questions leave before the first answer is read: one round trip.
  const char* names[] = {"DRI3", "DRI2"};
  xcb_query_extension_cookie_t cookies[2];
  for (int i = 0; i < 2; ++i) cookies[i] = xcb_query_extension(c, std::strlen(names[i]), names[i]);
  bool present = false;
  for (const auto cookie : cookies) {
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(c, cookie, nullptr);
    present = present || (reply && reply->present);
    std::free(reply);
  }
  return present;
}

}  // namespace

bool graphicsCardUsable() {
  if (!hasRenderNode()) return false;
  if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
    return displayOffersDirectRendering(x11->connection());
  // Wayland shares the card's buffers with every client, and eglfs draws on the card
  // itself; the other platforms (offscreen, vnc, minimal) draw in memory.
  const QString platform = QGuiApplication::platformName();
  return platform.startsWith(QLatin1String("wayland")) || platform == QLatin1String("eglfs");
}

}  // namespace plat::qt
