#include "page_media.h"

#include <QFile>
#include <QVariantList>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <algorithm>
#include <utility>

namespace plat::qt::media {

namespace {

// A burst of media events (a seek, a source change) is read once, this long after its
// last event.
constexpr int kSettleMs = 100;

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

// Run in the program's world of every document the page loads: each media event of the
// document (they do not bubble, but pass the document on their way down) restarts the
// watcher's timer, reached through the page's web channel, which that world alone sees.
const char kWatch[] = R"JS(
  new QWebChannel(qt.webChannelTransport, channel => {
    const settle = channel.objects.mediaSettle;
    for (const type of ['play', 'playing', 'pause', 'ended', 'volumechange', 'emptied', 'loadedmetadata'])
      document.addEventListener(type, () => settle.start(), true);
  });
)JS";

QString webChannelLibrary() {
  QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString script(const char* body, const QString& arguments) {
  return QStringLiteral("((action, value) => {%1%2})(%3)")
      .arg(QString::fromUtf8(kFindElement), QString::fromUtf8(body), arguments);
}

}  // namespace

PageMedia::PageMedia(QWebEngineView* view, std::function<void(const MediaState&)> onChanged)
    : view_(view), onChanged_(std::move(onChanged)) {
  settle_.setObjectName(QStringLiteral("mediaSettle"));
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  QObject::connect(&settle_, &QTimer::timeout, [this] { poll(); });
  channel_.registerObject(settle_.objectName(), &settle_);
  QWebEnginePage* page = view->page();
  page->setWebChannel(&channel_, QWebEngineScript::ApplicationWorld);
  QWebEngineScript watch;
  watch.setName(QStringLiteral("media watch"));
  watch.setWorldId(QWebEngineScript::ApplicationWorld);
  watch.setInjectionPoint(QWebEngineScript::DocumentCreation);
  watch.setRunsOnSubFrames(false);
  watch.setSourceCode(webChannelLibrary() + QString::fromUtf8(kWatch));
  page->scripts().insert(watch);
  // A new document starts with no media playing, and says nothing of it.
  QObject::connect(page, &QWebEnginePage::loadFinished, &settle_, [this] { settle_.start(); });
}

PageMedia::~PageMedia() {
  if (view_) view_->page()->setWebChannel(nullptr, QWebEngineScript::ApplicationWorld);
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
  // The page's events would tell too, but not when the action changed nothing.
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
