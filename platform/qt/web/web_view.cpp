#include "web_view.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QWebEngineView>

#include "context_menu.h"
#include "full_screen.h"
#include "qt_context.h"
#include "web_page.h"

namespace plat::qt::web {

namespace {

// A view whose right-click menu is the program's own.
class WebView final : public QWebEngineView {
 public:
  WebView(SystemBrowser& browser, QWidget* parent) : QWebEngineView(parent), browser_(browser) {}

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    const QWebEngineContextMenuRequest* request = lastContextMenuRequest();
    if (!request) return;
    QMenu* menu = makeContextMenu(*this, *request, browser_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
  }

 private:
  SystemBrowser& browser_;
};

}  // namespace

QWebEngineView* makeView(Context& ctx, QWidget* parent) {
  // The profile first: making it sets up how views draw.
  QWebEngineProfile* profile = ctx.webProfile();
  auto* view = new WebView(ctx.systemBrowser(), parent);
  view->setPage(new WebPage(profile, ctx.systemBrowser(), view));
  new FullScreen(*view);
  ctx.trackBrowser(view);
  return view;
}

}  // namespace plat::qt::web
