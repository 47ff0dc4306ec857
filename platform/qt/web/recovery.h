#pragma once

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

#include "backoff.h"

class QWebEngineLoadingInfo;
class QWebEngineView;

namespace plat::qt::web {

// Keeps a web view showing its page through faults of the page's process and of the
// network, on the view's side only: what the program asked of the view stays as it was.
// - A page whose process ends abnormally (crash, kill, out of memory) is reloaded by
//   itself, at once or, in a crash loop, after a growing wait (CrashBackoff).
// - A page that cannot be reached (no connection, name not found, time-out, HTTP 5xx)
//   is replaced by the client's own notice; with `retry`, the view tries it again with
//   a growing wait until it loads. A page that loaded is left alone.
// Each try, and each reload after a death, is of the page the program asked for, not of
// wherever the page had gone since.
// Made a child of the view: it ends with it.
class PageRecovery final : public QObject {
 public:
  PageRecovery(QWebEngineView* view, bool retry);

  // Loads the address the program asked for; from here on, that page is the one kept.
  void load(const QUrl& url);

 private:
  void loadingChanged(const QWebEngineLoadingInfo& info);
  void cannotReach();
  void processEnded();
  void showNotice(std::optional<int> retrySeconds);
  void loadPage();
  void later(Milliseconds wait, std::function<void()> action);
  void showEnginesErrorPages(bool on);

  QWebEngineView* view_;
  bool retry_;
  QUrl page_;            // the page the program asked for (never the notice)
  bool notice_ = false;  // the notice is shown in place of page_
  int failures_ = 0;     // loads of page_ in a row that could not reach it
  CrashBackoff crashes_;
  QTimer timer_;
  std::function<void()> due_;  // what timer_ runs
};

}  // namespace plat::qt::web
