#pragma once

class QWebEngineView;
class QWidget;

namespace plat::qt {

class Context;

namespace web {

// A browser control's view, with the program's browser policy: its page's navigation,
// new windows, permissions, full screen and context menu. Owned by parent.
QWebEngineView* makeView(Context& ctx, QWidget* parent);

}  // namespace web
}  // namespace plat::qt
