/*
 * Publishes a browser control's page as the desktop media player and keeps its mute state. publish
 * finds the control's QWebEngineView through the form's QtFormView. It feeds a PageMedia's state
 * reports to an MprisPlayer and gives the player callbacks that drive that page. muted_ is kept
 * here, so a mute set before publish reaches the page when it is published.
 */
#include "qt_media_controls.h"

#include <QWebEnginePage>
#include <QWebEngineView>
#include <stdexcept>

#include "mpris_player.h"
#include "page_media.h"
#include "platform/form.h"
#include "qt_form_view.h"

namespace plat::qt::media {

QtMediaControls::QtMediaControls() = default;
QtMediaControls::~QtMediaControls() = default;

void QtMediaControls::publish(Control& browser, const std::string& identityUtf8, const std::string& desktopEntry) {
  auto* view = dynamic_cast<QtFormView*>(&browser.form().view());
  auto* web = view ? qobject_cast<QWebEngineView*>(view->widgetOf(browser)) : nullptr;
  // Throws when the form's view is no QtFormView or the control's widget is no web view.
  if (!web) throw std::logic_error("Only a browser control's page can be published as a player");
  view_ = web;
  view_->page()->setAudioMuted(muted_);

  // The old player's callbacks point into the old PageMedia, so it goes before page_ is replaced.
  player_.reset();
  page_ = std::make_unique<PageMedia>(web, [this](const MediaState& state) { player_->setState(state); });
  PageMedia& page = *page_;
  player_ = std::make_unique<MprisPlayer>(QString::fromStdString(identityUtf8), QString::fromStdString(desktopEntry),
                                          MprisPlayer::Target{
                                              .play = [&page] { page.play(); },
                                              .pause = [&page] { page.pause(); },
                                              .playPause = [&page] { page.playPause(); },
                                              .stop = [&page] { page.stop(); },
                                              .setVolume = [&page](double v) { page.setVolume(v); },
                                          });
  player_->setTitle(web->title());
  // The player is the connection's context, so the connection ends with it.
  QObject::connect(web, &QWebEngineView::titleChanged, player_.get(),
                   [player = player_.get()](const QString& title) { player->setTitle(title); });
  // Without a session bus there is no desktop to show a player to.
  player_->publish(QString::fromStdString(desktopEntry));
}

void QtMediaControls::setMuted(bool muted) {
  muted_ = muted;
  // view_ is a QPointer: it is null before publish and once the view is gone.
  if (view_) view_->page()->setAudioMuted(muted);
}

QString QtMediaControls::busName() const { return player_ ? player_->busName() : QString(); }

}  // namespace plat::qt::media
