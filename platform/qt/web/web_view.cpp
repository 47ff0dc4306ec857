/*
 * Builds the program's view around its own WebPage, adds recovery and full screen, and registers
 * the view with the shared engine. Loads go through recovery, and a right click shows the
 * program's own menu, whose links go to the user's browser.
 */
#include "web_view.h"

#include <QContextMenuEvent>
#include <QMenu>

#include "context_menu.h"
#include "full_screen.h"
#include "recovery.h"
#include "web_page.h"

namespace plat::qt::web {

View::View(Engine& engine, QWidget* parent, bool retryUnreachable) : QWebEngineView(parent) {
  page_ = new WebPage(engine.profile(), engine.browser(), engine.serviceSite(), this);
  setPage(page_);
  recovery_ = new PageRecovery(this, retryUnreachable);
  new FullScreen(*this);
  engine.track(this);
}

void View::navigate(const QUrl& url) { recovery_->load(url); }

void View::contextMenuEvent(QContextMenuEvent* event) {
  const QWebEngineContextMenuRequest* request = lastContextMenuRequest();
  // With no request from the engine there is nothing to build a menu from, so no menu appears.
  if (!request) return;
  QMenu* menu = makeContextMenu(*this, *request, page_->handOff());
  // The menu deletes itself once closed, since nothing keeps it after popup.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

View* makeView(Engine& engine, QWidget* parent, bool retryUnreachable) {
  // The profile first: making it sets up how views draw.
  engine.profile();
  return new View(engine, parent, retryUnreachable);
}

}  // namespace plat::qt::web
