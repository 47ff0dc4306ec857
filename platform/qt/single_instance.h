#pragma once

#include <QLocalServer>
#include <functional>

namespace plat::qt {

// One client per data directory (its working directory). The first start there claims
// the directory; a later start, by the same user, hands over to that client and ends.
// The claim is a socket in Linux's abstract namespace, named after the directory's
// device and inode: it needs no file, and it vanishes with its process, however that
// ends.
class SingleInstance final : public QObject {
 public:
  // Claims the working directory. False when a client already runs there: it has been
  // asked to come forward, and this start should end. Needs the QCoreApplication.
  bool claim();

  // Runs on the user-interface thread each time a later start has handed over.
  std::function<void()> onHandOver;

 private:
  void answer();

  QLocalServer server_;
};

}  // namespace plat::qt
