/*
 * Test servers bound to loopback addresses at ports the system picks. LoopbackRoutes runs an
 * httplib server on its own thread, and LoopbackHttpServer uses it to answer one GET path with a
 * body and status that can be changed. RawReplyServer and ScriptedServer accept TCP connections
 * one at a time on their own thread, read the request head, then either write fixed bytes or hand
 * the socket to a script. SilentServer listens but never accepts, and refusingOrigin names a port
 * where nothing listens. Each threaded server's destructor stops its loop first, then joins the
 * thread.
 */
#include "support/loopback_servers.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

namespace {

std::string loopbackOrigin(int port) { return "http://127.0.0.1:" + std::to_string(port); }

// A socket bound to 127.0.0.1 at a free port, listening when asked to.
int boundSocket(int& port, bool listening) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || (listening && ::listen(fd, 8) != 0) ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("cannot open a loopback socket");
  port = ntohs(addr.sin_port);
  return fd;
}

// Reads what the client sends until the end of its request head, or until it stops.
void readRequestHead(int fd) {
  // Gives up silently after 2000 ms without data, on end of file or on a read error. What is read
  // is thrown away, and it may include bytes past the blank line.
  std::string head;
  char buf[1024];
  while (head.find("\r\n\r\n") == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return;
    head.append(buf, static_cast<std::size_t>(n));
  }
}

}  // namespace

// Routes are registered before binding, so no request can arrive at a server that has no handlers
// yet.
LoopbackRoutes::LoopbackRoutes(const std::function<void(httplib::Server&)>& routes, std::string host)
    : host_(std::move(host)), server_(std::make_unique<httplib::Server>()) {
  routes(*server_);
  port_ = server_->bind_to_any_port(host_);
  if (port_ <= 0) throw std::runtime_error("cannot bind the loopback HTTP server");
  // Bound and listening already: connections wait in the backlog until accepted.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() only reaches a server that has started its loop.
  while (!server_->is_running()) std::this_thread::yield();
}

// stop makes listen_after_bind return, so the join cannot block forever.
LoopbackRoutes::~LoopbackRoutes() {
  server_->stop();
  thread_.join();
}

std::string LoopbackRoutes::url(const std::string& path) const {
  return "http://" + host_ + ":" + std::to_string(port_) + path;
}

LoopbackHttpServer::LoopbackHttpServer(std::string path)
    : routes_([this, path](httplib::Server& server) {
        // The count is raised before the lock is taken, which is possible because requests_ is
        // atomic. Body and status are read under the same mutex that serve writes under.
        server.Get(path, [this](const httplib::Request&, httplib::Response& res) {
          ++requests_;
          std::lock_guard lock(mutex_);
          res.status = status_;
          res.set_content(body_, "text/plain");
        });
      }) {}

void LoopbackHttpServer::serve(std::string body, int status) {
  std::lock_guard lock(mutex_);
  body_ = std::move(body);
  status_ = status;
}

// Each connection is handled fully and closed before the next one is accepted.
RawReplyServer::RawReplyServer(std::string reply) : reply_(std::move(reply)), listener_(boundSocket(port_, true)) {
  thread_ = std::thread([this] {
    for (;;) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;  // the listener was shut down
      readRequestHead(fd);
      (void)!::write(fd, reply_.data(), reply_.size());
      ::close(fd);
    }
  });
}

// Shutting the listener down makes the blocked accept4 fail, which ends the thread. The descriptor
// is closed only after the join, so its number cannot be reused while the thread still uses it.
RawReplyServer::~RawReplyServer() {
  ::shutdown(listener_, SHUT_RDWR);
  thread_.join();
  ::close(listener_);
}

std::string RawReplyServer::origin() const { return loopbackOrigin(port_); }

ScriptedServer::ScriptedServer(Script script) : script_(std::move(script)), listener_(boundSocket(port_, true)) {
  thread_ = std::thread([this] {
    for (;;) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;  // the listener was shut down
      readRequestHead(fd);
      script_(fd, stopping_);
      ::close(fd);
    }
  });
}

// stopping_ is set before the shutdown, so a script in the middle of a connection can see it and
// return. The join waits for that script as well.
ScriptedServer::~ScriptedServer() {
  stopping_ = true;
  ::shutdown(listener_, SHUT_RDWR);
  thread_.join();
  ::close(listener_);
}

std::string ScriptedServer::origin() const { return loopbackOrigin(port_); }

bool sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE. Partial sends
    // loop, and a return of 0 or less counts as the peer having gone.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The kernel completes the connections into the backlog; nobody ever accepts them.
SilentServer::SilentServer() : listener_(boundSocket(port_, true)) {}

// Closing the listener drops the connections still waiting in its backlog.
SilentServer::~SilentServer() { ::close(listener_); }

std::string SilentServer::origin() const { return loopbackOrigin(port_); }

// The socket is bound but never listens, then closed, so the port it got is free and connections
// to it are refused.
std::string refusingOrigin() {
  int port = 0;
  ::close(boundSocket(port, false));
  return loopbackOrigin(port);
}

}  // namespace testing_support
