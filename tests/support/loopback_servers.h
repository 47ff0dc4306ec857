#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
}

namespace testing_support {

// An HTTP server on a loopback address (127.0.0.1 unless told another, such as
// 127.0.0.2 standing for another site), at a port the system picks, with the routes a
// test gives it. Bound before the constructor returns; serves from a thread of the test
// process until it goes away.
class LoopbackRoutes {
 public:
  explicit LoopbackRoutes(const std::function<void(httplib::Server&)>& routes, std::string host = "127.0.0.1");
  ~LoopbackRoutes();

  // The address of a path there: "http://HOST:PORT/path".
  std::string url(const std::string& path) const;

 private:
  std::string host_;
  std::unique_ptr<httplib::Server> server_;
  int port_;
  std::thread thread_;
};

// An HTTP server on 127.0.0.1, at a port the system picks, that answers GET requests
// for one path with a body and status the test sets. Serves from a thread of the test
// process until it goes away.
class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(std::string path);

  std::string origin() const { return routes_.url(""); }
  void serve(std::string body, int status = 200);
  int requests() const { return requests_; }

 private:
  mutable std::mutex mutex_;
  std::string body_;
  int status_ = 200;
  std::atomic<int> requests_ = 0;
  LoopbackRoutes routes_;  // last: it serves from the members above
};

// A TCP server on 127.0.0.1 below HTTP: it reads each request and answers with fixed
// bytes, then closes the connection, whatever the bytes promised.
class RawReplyServer {
 public:
  explicit RawReplyServer(std::string reply);
  ~RawReplyServer();
  std::string origin() const;

 private:
  std::string reply_;
  int listener_;
  int port_;
  std::thread thread_;
};

// A TCP server on 127.0.0.1 that hands each connection, once the request head has been
// read, to a script of the test, which writes what it likes. The script should return
// when a write fails (the client gave up) or when the server is going away.
class ScriptedServer {
 public:
  using Script = std::function<void(int fd, const std::atomic<bool>& stopping)>;
  explicit ScriptedServer(Script script);
  ~ScriptedServer();
  std::string origin() const;

 private:
  Script script_;
  std::atomic<bool> stopping_ = false;
  int listener_;
  int port_;
  std::thread thread_;
};

// Writes all of bytes to a connection; false once the peer has gone.
bool sendAll(int fd, std::string_view bytes);

// A port on 127.0.0.1 that takes connections but never answers them.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  std::string origin() const;

 private:
  int listener_;
  int port_;
};

// The origin of a port on 127.0.0.1 where nothing listens.
std::string refusingOrigin();

}  // namespace testing_support
