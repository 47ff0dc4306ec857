/*
 * Builds a right-click menu whose items each run a page action on the view or hand a link to the
 * browser. Each item is enabled only as far as the view's history and the request's edit flags
 * allow. The menu is parented to the view, so it goes with the view at the latest.
 */
#include "context_menu.h"

#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include "address_kinds.h"
#include "browser_hand_off.h"

namespace plat::qt::web {

namespace {

// With the view as the connection's context, the connection ends when the view is destroyed, so
// the captured reference is never used after that.
void addPageAction(QMenu& menu, QWebEngineView& view, const QString& text, QWebEnginePage::WebAction action,
                   bool enabled) {
  QAction* item = menu.addAction(text, &view, [&view, action] { view.page()->triggerAction(action); });
  item->setEnabled(enabled);
}

}  // namespace

QMenu* makeContextMenu(QWebEngineView& view, const QWebEngineContextMenuRequest& request, BrowserHandOff& handOff) {
  auto* menu = new QMenu(&view);
  const QUrl link = request.linkUrl();
  // A link that is not a web address adds neither the item nor its separator.
  if (isWebAddress(link)) {
    // The link is copied into the action because the request is only borrowed for this call.
    menu->addAction(QStringLiteral("Bağlantıyı tarayıcıda aç"), &view, [&handOff, link] { handOff.open(link); });
    menu->addSeparator();
  }
  QWebEngineHistory* history = view.history();
  addPageAction(*menu, view, QStringLiteral("Geri"), QWebEnginePage::Back, history->canGoBack());
  addPageAction(*menu, view, QStringLiteral("İleri"), QWebEnginePage::Forward, history->canGoForward());
  // Reload is always offered, whatever the history holds.
  addPageAction(*menu, view, QStringLiteral("Yeniden yükle"), QWebEnginePage::Reload, true);
  menu->addSeparator();
  // Copy, paste and select-all follow the editing state the engine reported for the clicked spot.
  const auto edit = request.editFlags();
  addPageAction(*menu, view, QStringLiteral("Kopyala"), QWebEnginePage::Copy,
                edit.testFlag(QWebEngineContextMenuRequest::CanCopy));
  addPageAction(*menu, view, QStringLiteral("Yapıştır"), QWebEnginePage::Paste,
                edit.testFlag(QWebEngineContextMenuRequest::CanPaste));
  addPageAction(*menu, view, QStringLiteral("Tümünü seç"), QWebEnginePage::SelectAll,
                edit.testFlag(QWebEngineContextMenuRequest::CanSelectAll));
  return menu;
}

}  // namespace plat::qt::web
