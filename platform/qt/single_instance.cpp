#include "single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QRandomGenerator>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "x11_window.h"

namespace plat::qt {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kLockFile[] = "suvratv.lock";
constexpr auto kClaimTime = std::chrono::seconds(5);
// Between two looks at a claim whose holder is not listening yet, or is gone.
constexpr auto kRetry = std::chrono::milliseconds(100);
// The request, with the X server's time of the start that makes it (0: none).
const QByteArray kComeForward = "come forward ";
const QByteArray kDone = "done\n";

std::string lockPath() {
  std::error_code error;
  return (std::filesystem::current_path(error) / kLockFile).string();
}

void runUnclaimed(const std::string& why) {
  std::fprintf(stderr, "suvratv: %s; SuvraTV Zezi bu klasörde tek olduğunu denetlemeden çalışıyor.\n", why.c_str());
}

// The lock file, opened without following a link and kept only if it is a regular file
// of the user's own with no other name: the hand-over's name is written into it, which
// must neither go to a file elsewhere nor be read from another user's. -1 (and why, on
// stderr) otherwise.
int openLockFile() {
  const int fd = ::open(kLockFile, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) {
    const char* reason = errno == ELOOP ? "normal bir dosya değil" : std::strerror(errno);
    runUnclaimed("\"" + lockPath() + "\" açılamadı: " + reason);
    return -1;
  }
  struct stat st {};
  const char* refusal = nullptr;
  if (::fstat(fd, &st) != 0) {
    refusal = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode) || st.st_nlink != 1) {
    refusal = "normal bir dosya değil";
  } else if (st.st_uid != ::geteuid()) {
    refusal = "dosya başka bir kullanıcıya ait";
  }
  if (refusal) {
    ::close(fd);
    runUnclaimed("\"" + lockPath() + "\" kullanılamadı: " + refusal);
    return -1;
  }
  return fd;
}

// An address in the abstract namespace: a NUL byte, then the name, no terminator.
socklen_t abstractAddress(const std::string& name, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  const std::size_t size = std::min(name.size(), sizeof address.sun_path - 1);
  std::memcpy(address.sun_path + 1, name.data(), size);
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + size);
}

// The name the holder of the claim answers under, as it wrote it into the lock file;
// nothing while it has not written it yet.
std::optional<std::string> handOverName(int lock) {
  char buffer[128];
  const ssize_t got = ::pread(lock, buffer, sizeof buffer, 0);
  if (got <= 1 || buffer[got - 1] != '\n') return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(got - 1));
}

bool peerIsSameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

int msUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

enum class HandOver { Done, NoAnswer, NotOurs };

// Asks the client holding the claim, under the name it answers under, to come forward.
HandOver handOver(const std::string& name, Clock::time_point deadline) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return HandOver::NoAnswer;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  sockaddr_un address;
  const socklen_t size = abstractAddress(name, address);
  // A name that nobody listens under (its holder is starting or has just ended), or a
  // holder whose queue of connections is full: looked at again in the next round.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) return HandOver::NoAnswer;
  if (!peerIsSameUser(fd)) return HandOver::NotOurs;
  const QByteArray request = kComeForward + QByteArray::number(x11::serverTime().value_or(0)) + '\n';
  if (::send(fd, request.constData(), static_cast<std::size_t>(request.size()), MSG_NOSIGNAL) != request.size()) {
    return HandOver::NoAnswer;
  }
  // The answer comes once the client has brought its window forward. A client that is
  // busy (still starting up, say) has the request all the same and answers later.
  QByteArray answer;
  while (answer.size() < kDone.size()) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, msUntil(deadline));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return HandOver::Done;
    char buffer[16];
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // Gone before it answered: it ended just now.
    if (got <= 0) return answer.isEmpty() ? HandOver::NoAnswer : HandOver::Done;
    answer.append(buffer, got);
  }
  return HandOver::Done;
}

}  // namespace

SingleInstance::~SingleInstance() {
  if (lock_ >= 0) ::close(lock_);
}

bool SingleInstance::claim() {
  const int lock = openLockFile();
  if (lock < 0) return true;
  const Clock::time_point deadline = Clock::now() + kClaimTime;
  // Taking the lock is atomic: of two starts at the same moment exactly one gets it, and
  // the other hands over to that one. A holder that ends meanwhile lets the lock go for
  // the next round.
  for (;;) {
    if (::flock(lock, LOCK_EX | LOCK_NB) == 0) {
      lock_ = lock;
      listenForHandOver();
      return true;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      runUnclaimed("\"" + lockPath() + "\" kilitlenemedi: " + std::strerror(errno));
      ::close(lock);
      return true;
    }
    if (const std::optional<std::string> name = handOverName(lock)) {
      switch (handOver(*name, deadline)) {
        case HandOver::Done: ::close(lock); return false;
        case HandOver::NotOurs:
          runUnclaimed("bu klasördeki istemcinin adını başka bir kullanıcının programı tutuyor");
          ::close(lock);
          return true;
        case HandOver::NoAnswer: break;
      }
    }
    if (Clock::now() >= deadline) {
      runUnclaimed("bu klasörde çalışan istemci 5 saniyede yanıt vermedi");
      ::close(lock);
      return true;
    }
    std::this_thread::sleep_for(std::min<Clock::duration>(kRetry, deadline - Clock::now()));
  }
}

// Listens under a new random name, then writes the name into the lock file for later
// starts to find.
void SingleInstance::listenForHandOver() {
  quint64 random[2];
  QRandomGenerator::system()->fillRange(random);
  const std::string name = QStringLiteral("suvratv-%1%2")
                               .arg(random[0], 16, 16, QLatin1Char('0'))
                               .arg(random[1], 16, 16, QLatin1Char('0'))
                               .toStdString();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address;
  const socklen_t size = abstractAddress(name, address);
  if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0 || ::listen(fd, 16) != 0) {
    std::fprintf(stderr, "suvratv: sonraki başlatmalar dinlenemiyor: %s\n", std::strerror(errno));
    if (fd >= 0) ::close(fd);
    return;
  }
  if (!server_.listen(fd)) {
    std::fprintf(stderr, "suvratv: sonraki başlatmalar dinlenemiyor: %s\n", qPrintable(server_.errorString()));
    ::close(fd);
    return;
  }
  QObject::connect(&server_, &QLocalServer::newConnection, this, [this] { answer(); });
  const std::string line = name + '\n';
  if (::ftruncate(lock_, 0) != 0 || ::pwrite(lock_, line.data(), line.size(), 0) != static_cast<ssize_t>(line.size())) {
    std::fprintf(stderr, "suvratv: \"%s\" yazılamadı: %s\n", lockPath().c_str(), std::strerror(errno));
  }
}

void SingleInstance::answer() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsSameUser(static_cast<int>(socket->socketDescriptor()))) {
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
