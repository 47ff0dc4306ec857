/*
 * Runs each GET on a detached thread and returns its result to the user-interface thread as a call
 * queued on receiver_, which passes it through the context's dispatch. Worker threads and the
 * service share the Mailbox, and the destructor clears its receiver under its mutex, which stops
 * any later delivery.
 */
#include <QMetaObject>
#include <system_error>
#include <thread>

#include "curl_fetch.h"
#include "qt_context.h"
#include "qt_services.h"

namespace plat::qt {

QtHttpFetch::QtHttpFetch(Context& ctx) : ctx_(ctx), mailbox_(std::make_shared<Mailbox>()) {
  mailbox_->receiver = &receiver_;
}

QtHttpFetch::~QtHttpFetch() {
  // Fetches still running finish on their own and find nobody to deliver to; results
  // already queued are dropped with the receiver.
  std::lock_guard<std::mutex> lock(mailbox_->mutex);
  mailbox_->receiver = nullptr;
}

void QtHttpFetch::deliver(std::function<void(FetchResult)> done, FetchResult result) {
  ctx_.dispatch([&] { done(std::move(result)); });
}

void QtHttpFetch::get(const std::string& url, std::function<void(FetchResult)> done) {
  auto job = [this, mailbox = mailbox_, url, done]() mutable {
    FetchResult result = fetchBlocking(url);
    std::lock_guard<std::mutex> lock(mailbox->mutex);
    // The lock is held through the queueing, so the destructor cannot clear the receiver between
    // this check and the call.
    if (!mailbox->receiver) return;
    QMetaObject::invokeMethod(
        mailbox->receiver,
        [this, done = std::move(done), result = std::move(result)]() mutable {
          deliver(std::move(done), std::move(result));
        },
        Qt::QueuedConnection);
  };
  try {
    std::thread(std::move(job)).detach();
  } catch (const std::system_error& e) {
    FetchResult failed;
    failed.error = std::string("cannot start the fetch: ") + e.what();
    QMetaObject::invokeMethod(
        &receiver_,
        [this, done = std::move(done), failed = std::move(failed)]() mutable {
          deliver(std::move(done), std::move(failed));
        },
        Qt::QueuedConnection);
  }
}

}  // namespace plat::qt
