#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWebChannel>
#include <functional>
#include <memory>

class QWebEngineView;

namespace plat::qt::media {

// What a page's media are doing, as a desktop player shows it.
struct MediaState {
  QString status = QStringLiteral("Stopped");  // "Playing", "Paused" or "Stopped"
  double volume = 1.0;                         // 0 when muted
  bool operator==(const MediaState&) const = default;
};

// The media elements of a web view's page, driven and watched through small scripts run
// in a world of the program's own, apart from the page's scripts. The element acted on
// is the one playing, or else the page's first. The page's state is read when its media
// say they changed, never on a clock: a client that plays all day in the tray wakes for
// nothing else.
class PageMedia {
 public:
  // onChanged runs whenever the page's media change state, by the desktop's hand or the
  // page's own.
  PageMedia(QWebEngineView* view, std::function<void(const MediaState&)> onChanged);
  ~PageMedia();
  PageMedia(const PageMedia&) = delete;
  PageMedia& operator=(const PageMedia&) = delete;

  const MediaState& state() const { return state_; }
  void play();
  void pause();
  void playPause();
  void stop();
  void setVolume(double volume);

 private:
  void act(const QString& action, double value = 0);
  void poll();

  QPointer<QWebEngineView> view_;
  std::function<void(const MediaState&)> onChanged_;
  MediaState state_;
  QTimer settle_;  // started by the page's media events; reads the state when it fires
  QWebChannel channel_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace plat::qt::media
