#include "single_instance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocalSocket>
#include <cstdio>
#include <optional>

#include "x11_window.h"

namespace plat::qt {

namespace {

// The request, with the X server's time of the start that makes it (0: none).
const QByteArray kComeForward = "come forward ";
const QByteArray kDone = "done\n";
constexpr int kWaitMs = 5000;

// The name of the claim on the working directory, or nothing when the directory cannot
// be looked at (the client then fails on its files, with its own message).
std::optional<QString> claimName() {
  struct stat dir {};
  if (::stat(".", &dir) != 0) return std::nullopt;
  return QStringLiteral("suvratv-%1-%2-%3")
      .arg(::getuid())
      .arg(static_cast<qulonglong>(dir.st_dev), 0, 16)
      .arg(static_cast<qulonglong>(dir.st_ino), 0, 16);
}

// Abstract sockets have no owner or mode: anyone may bind any name. Only a process of
// the same user counts as a client of this directory.
bool peerIsSameUser(const QLocalSocket& socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
         peer.uid == ::getuid();
}

enum class HandOver { Done, NoClient, NotOurs };

// Asks the client that holds the claim to come forward.
HandOver handOver(const QString& name) {
  QLocalSocket socket;
  socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
  socket.connectToServer(name);
  if (!socket.waitForConnected(kWaitMs)) return HandOver::NoClient;
  if (!peerIsSameUser(socket)) return HandOver::NotOurs;
  socket.write(kComeForward + QByteArray::number(x11::serverTime().value_or(0)) + '\n');
  if (!socket.waitForBytesWritten(kWaitMs)) return HandOver::NoClient;
  // The answer comes once the client has brought its window forward; a client still
  // starting up answers later, and has the request all the same.
  while (socket.bytesAvailable() < kDone.size() && socket.waitForReadyRead(kWaitMs)) {
  }
  if (socket.bytesAvailable() == 0 && socket.state() != QLocalSocket::ConnectedState) {
    // Gone before it answered: it ended just now.
    return HandOver::NoClient;
  }
  return HandOver::Done;
}

}  // namespace

bool SingleInstance::claim() {
  const std::optional<QString> name = claimName();
  if (!name) return true;
  server_.setSocketOptions(QLocalServer::AbstractNamespaceOption);
  // Binding the name is atomic: of two starts at the same moment exactly one gets it,
  // and the other finds that one. A holder that ends between the two steps frees the
  // name for the next round.
  for (int round = 0; round < 20; ++round) {
    if (server_.listen(*name)) {
      QObject::connect(&server_, &QLocalServer::newConnection, this, [this] { answer(); });
      return true;
    }
    if (server_.serverError() != QAbstractSocket::AddressInUseError) break;
    switch (handOver(*name)) {
      case HandOver::Done: return false;
      case HandOver::NotOurs: return true;
      case HandOver::NoClient: break;
    }
  }
  std::fprintf(stderr, "suvratv: %s\n", qPrintable(server_.errorString()));
  return true;
}

void SingleInstance::answer() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsSameUser(*socket)) {
      socket->abort();
      continue;
    }
    auto read = [this, socket] {
      if (!socket->canReadLine()) return;
      const QByteArray line = socket->readLine().trimmed();
      if (line.startsWith(kComeForward)) {
        bool isTime = false;
        const uint time = line.mid(kComeForward.size()).toUInt(&isTime);
        // The user started the program just now: that is what lets its window come forward.
        if (isTime && time != 0) x11::noteUserTime(time);
        if (onHandOver) onHandOver();
      }
      socket->write(kDone);
      socket->disconnectFromServer();
    };
    QObject::connect(socket, &QLocalSocket::readyRead, socket, read);
    read();
  }
}

}  // namespace plat::qt
