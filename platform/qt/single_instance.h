#pragma once

#include <QLocalServer>
#include <functional>

namespace plat::qt {

// One client per data directory (its working directory). The first start there claims
// the directory; a later start, by the same user, hands over to that client and ends.
//
// The claim is an flock on the lock file "suvratv.lock" in the directory, a file of the
// user's own that only the user can open (mode 0600); the kernel lets the lock go with
// its process, however that ends. The client holding it answers on a socket in Linux's
// abstract namespace under a random name, which it writes into the lock file: only the
// user can read the name, so no other user can take the claim or stand in the way of the
// hand-over. The whole claim is decided within 5 s. Where it cannot be made (the lock
// file is not the user's own, the client holding it does not answer), the start says so
// on stderr and runs unclaimed.
class SingleInstance final : public QObject {
 public:
  SingleInstance() = default;
  ~SingleInstance() override;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Claims the working directory. False when a client already runs there: it has been
  // asked to come forward, and this start should end. Needs the QCoreApplication.
  bool claim();

  // Runs on the user-interface thread each time a later start has handed over.
  std::function<void()> onHandOver;

 private:
  void listenForHandOver();
  void answer();

  QLocalServer server_;
  int lock_ = -1;  // open, and locked, for as long as the client runs
};

}  // namespace plat::qt
