/*
 * Wraps a repeating QTimer in a token whose ticks go through the context's dispatch and stop once
 * the token is destroyed.
 */
#include <QTimer>
#include <algorithm>

#include "qt_context.h"
#include "qt_services.h"

namespace plat::qt {

namespace {

class QtTimerToken final : public TimerToken {
 public:
  QtTimerToken(Context& ctx, int intervalMs, std::function<void()> tick) : timer_(new QTimer) {
    timer_->setTimerType(Qt::PreciseTimer);
    // A negative interval is clamped to 0, which makes a timer that fires on each pass of the
    // event loop.
    timer_->setInterval(std::max(0, intervalMs));
    QObject::connect(timer_, &QTimer::timeout, timer_, [&ctx, alive = alive_, tick = std::move(tick)] {
      // alive is shared with this closure, so a tick after the token is gone never reaches
      // dispatch.
      if (*alive) ctx.dispatch(tick);
    });
    timer_->start();
  }

  ~QtTimerToken() override {
    *alive_ = false;
    timer_->stop();
    // The token may be destroyed by its own tick, while the timer is still emitting.
    timer_->deleteLater();
  }

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  QTimer* timer_;
};

}  // namespace

std::unique_ptr<TimerToken> QtTimers::start(int intervalMs, std::function<void()> tick) {
  return std::make_unique<QtTimerToken>(ctx_, intervalMs, std::move(tick));
}

}  // namespace plat::qt
