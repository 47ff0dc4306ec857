#include "recovery.h"

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <chrono>
#include <utility>

#include "error_page.h"

namespace plat::qt::web {

namespace {

// Chromium's error codes of the failures that mean "the service is not there (yet)",
// beyond whole domains of them.
constexpr int kAborted = -3;
constexpr int kTimedOut = -7;
constexpr int kNetworkChanged = -21;
constexpr int kInvalidResponse = -320;
constexpr int kEmptyResponse = -324;

bool cannotBeReached(const QWebEngineLoadingInfo& info) {
  const int code = info.errorCode();
  switch (info.errorDomain()) {
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
    case QWebEngineLoadingInfo::DnsErrorDomain: return true;
    case QWebEngineLoadingInfo::InternalErrorDomain: return code == kTimedOut || code == kNetworkChanged;
    case QWebEngineLoadingInfo::HttpErrorDomain: return code == kInvalidResponse || code == kEmptyResponse;
    case QWebEngineLoadingInfo::HttpStatusCodeDomain: return code >= 500 && code <= 599;
    default: return false;
  }
}

bool isNotice(const QUrl& url) { return url.scheme() == QLatin1String("data"); }

}  // namespace

PageRecovery::PageRecovery(QWebEngineView* view, bool retry) : QObject(view), view_(view), retry_(retry) {
  timer_.setSingleShot(true);
  // A coarse timer may fire 5 % early, sooner than the back-off allows.
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (auto action = std::exchange(due_, nullptr)) action();
  });
  connect(view->page(), &QWebEnginePage::loadingChanged, this, &PageRecovery::loadingChanged);
  connect(view, &QWebEngineView::renderProcessTerminated, this,
          [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
            if (status != QWebEnginePage::NormalTerminationStatus) processEnded();
          });
}

void PageRecovery::load(const QUrl& url) {
  timer_.stop();
  due_ = nullptr;
  failures_ = 0;
  // The notice was for the page before: a late report of that one's load is not news.
  notice_ = false;
  page_ = url;
  loadPage();
}

void PageRecovery::loadPage() {
  // While the notice is up, a try that fails leaves it in place instead of the engine's
  // own error page.
  showEnginesErrorPages(!notice_);
  view_->load(page_);
}

void PageRecovery::loadingChanged(const QWebEngineLoadingInfo& info) {
  if (isNotice(info.url())) return;
  switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus: break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
      // A load that succeeded may still carry the answer's HTTP status: Qt documents
      // HttpStatusCodeDomain for successful loads too. QtWebEngine 6.4.2 reports a 5xx
      // answer as a failed load, with a body or without; a 5xx reported as loaded must
      // not pass for the page either.
      if (cannotBeReached(info)) {
        cannotReach();
        break;
      }
      failures_ = 0;
      notice_ = false;
      showEnginesErrorPages(true);
      break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
      if (cannotBeReached(info)) {
        cannotReach();
      } else if (notice_ && info.errorCode() != kAborted) {
        // Reached, but refused: no point in trying again.
        showNotice(std::nullopt);
      }
      break;
    case QWebEngineLoadingInfo::LoadStoppedStatus: break;
  }
}

void PageRecovery::cannotReach() {
  ++failures_;
  // Whatever the page had navigated to, the next try is the program's page.
  if (!retry_ || page_.isEmpty()) {
    showNotice(std::nullopt);
    return;
  }
  const Milliseconds wait = unreachableRetryDelay(failures_);
  showNotice(static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(wait).count()));
  later(wait, [this] { loadPage(); });
}

void PageRecovery::processEnded() {
  const Milliseconds wait = crashes_.delayAfterDeath(CrashBackoff::Clock::now());
  // A try of the page is due anyway: it brings the page back.
  if (timer_.isActive() || page_.isEmpty()) return;
  if (notice_ && !retry_) {
    later(wait, [this] { showNotice(std::nullopt); });
  } else {
    later(wait, [this] { loadPage(); });
  }
}

void PageRecovery::showNotice(std::optional<int> retrySeconds) {
  notice_ = true;
  view_->setHtml(unreachablePage(retrySeconds));
}

void PageRecovery::later(Milliseconds wait, std::function<void()> action) {
  due_ = std::move(action);
  timer_.start(wait);
}

void PageRecovery::showEnginesErrorPages(bool on) {
  view_->page()->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, on);
}

}  // namespace plat::qt::web
