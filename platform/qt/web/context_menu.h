#pragma once

class QMenu;
class QWebEngineContextMenuRequest;
class QWebEngineView;

namespace plat::qt::web {

class BrowserHandOff;

// The menu of a right click in a view: moving through the page's history, reloading,
// copying and pasting, and opening a link in the user's browser. Nothing that shows the
// page's source, inspects it or saves it. The menu belongs to the caller.
QMenu* makeContextMenu(QWebEngineView& view, const QWebEngineContextMenuRequest& request, BrowserHandOff& handOff);

}  // namespace plat::qt::web
