#include "page_media.h"

#include <QVariantList>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <algorithm>
#include <utility>

namespace plat::qt::media {

namespace {

constexpr int kPollMs = 500;

// The element a player acts on, shared by both scripts. "Stopped" is a page with no
// media, media that ended or never played, or media the desktop stopped.
const char kFindElement[] = R"JS(
  const all = Array.from(document.querySelectorAll('video, audio'));
  const m = all.find(e => !e.paused && !e.ended) || all[0];
)JS";

const char kPoll[] = R"JS(
  if (!m) return ['Stopped', 1];
  const playing = !m.paused && !m.ended;
  if (playing) window.desktopStopped = false;
  const status = playing ? 'Playing'
      : (m.ended || m.played.length === 0 || window.desktopStopped) ? 'Stopped' : 'Paused';
  return [status, m.muted ? 0 : m.volume];
)JS";

const char kAct[] = R"JS(
  if (!m) return;
  const pauseAll = () => all.forEach(e => e.pause());
  if (action === 'play' || (action === 'playPause' && m.paused)) {
    window.desktopStopped = false;
    m.play().catch(() => {});
  } else if (action === 'pause' || action === 'playPause') {
    pauseAll();
  } else if (action === 'stop') {
    window.desktopStopped = true;
    pauseAll();
    if (Number.isFinite(m.duration)) m.currentTime = 0;
  } else if (action === 'volume') {
    m.volume = value;
    m.muted = value === 0;
  }
)JS";

QString script(const char* body, const QString& arguments) {
  return QStringLiteral("((action, value) => {%1%2})(%3)")
      .arg(QString::fromUtf8(kFindElement), QString::fromUtf8(body), arguments);
}

}  // namespace

PageMedia::PageMedia(QWebEngineView* view, std::function<void(const MediaState&)> onChanged)
    : view_(view), onChanged_(std::move(onChanged)) {
  QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
  timer_.start(kPollMs);
}

void PageMedia::play() { act(QStringLiteral("play")); }
void PageMedia::pause() { act(QStringLiteral("pause")); }
void PageMedia::playPause() { act(QStringLiteral("playPause")); }
void PageMedia::stop() { act(QStringLiteral("stop")); }
void PageMedia::setVolume(double volume) { act(QStringLiteral("volume"), std::clamp(volume, 0.0, 1.0)); }

void PageMedia::act(const QString& action, double value) {
  if (!view_) return;
  const QString arguments = QStringLiteral("'%1', %2").arg(action).arg(value);
  view_->page()->runJavaScript(script(kAct, arguments), QWebEngineScript::ApplicationWorld);
  // The desktop sees the result at once, not at the next poll.
  poll();
}

void PageMedia::poll() {
  if (!view_) return;
  // The answer may come back after this watcher is gone: it is dropped then.
  view_->page()->runJavaScript(script(kPoll, QStringLiteral("'', 0")), QWebEngineScript::ApplicationWorld,
                               [this, alive = std::weak_ptr<int>(alive_)](const QVariant& result) {
                                 if (alive.expired()) return;
                                 const QVariantList answer = result.toList();
                                 if (answer.size() != 2) return;  // a page between loads answers nothing
                                 MediaState now{answer[0].toString(), answer[1].toDouble()};
                                 if (now == state_) return;
                                 state_ = now;
                                 onChanged_(state_);
                               });
}

}  // namespace plat::qt::media
