#pragma once

class QWebEnginePage;

namespace plat::qt::web {

// Refuses, without asking the user, everything a page may ask for beyond showing
// itself: camera, microphone, location, notifications, screen capture, pointer lock,
// protocol handlers, access to local files.
void refusePermissions(QWebEnginePage& page);

}  // namespace plat::qt::web
