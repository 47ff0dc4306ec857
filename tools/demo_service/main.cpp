// Demo HTTP service for the SuvraTV Zezi client: serves the TV, chat, About,
// news and update pages and the news/update notice on 127.0.0.1, a live TV channel
// made on demand by ffmpeg, and a chat room.
#include "channel.h"
#include "chat.h"
#include "chat_client.h"
#include "options.h"
#include "pages.h"
#include "request_log.h"

#include <httplib.h>

#include <pthread.h>
#include <sys/socket.h>
#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The encoder stops when nothing of the channel was asked for this long.
constexpr auto kChannelIdle = 30s;
constexpr const char* kJson = "application/json; charset=utf-8";

// A figure of the TV page's report: digits, perhaps with a fraction ("12.34"), short
// enough for a log line.
bool isReportNumber(std::string_view value) {
  const auto dot = value.find('.');
  const auto whole = value.substr(0, dot);
  const auto fraction = dot == std::string_view::npos ? std::string_view() : value.substr(dot + 1);
  const auto digits = [](std::string_view s, std::size_t most) {
    return !s.empty() && s.size() <= most && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return digits(whole, 9) && (dot == std::string_view::npos || digits(fraction, 3));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 0 ? argv[0] : "suvratv-demo-service";
  std::string error;
  const auto parsed = demo::parseArgs(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), error);
  if (!parsed) {
    std::cerr << program << ": " << error << "\n" << demo::usage(program);
    return 2;
  }
  demo::ServiceOptions options = *parsed;
  if (options.webDir.empty()) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
      std::cerr << program << ": cannot tell where this program is (" << ec.message()
                << "): looking for hls.min.js in ./web\n";
    options.webDir = (self.parent_path() / "web").string();
  }

  // SIGINT/SIGTERM are taken by a waiting thread rather than a handler, so
  // the server is stopped from ordinary code. Block them before any thread
  // starts so that every thread inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  httplib::Server server;
  std::mutex logMutex;
  const auto note = [&](const std::string& line) {
    std::lock_guard<std::mutex> lock(logMutex);
    std::cerr << line << std::endl;
  };

  std::unique_ptr<demo::LiveChannel> channel;
  if (options.channel) {
    if (const auto ffmpeg = demo::findInPath("ffmpeg")) {
      channel = std::make_unique<demo::LiveChannel>(demo::ffmpegCommand(*ffmpeg), kChannelIdle, note);
    } else {
      note(program + ": ffmpeg is not installed: running without the live channel");
      options.channel = false;
    }
  }
  demo::ChatRoom chat;
  std::mutex chatMutex;
  const demo::ChatIds chatIds;
  // A chat page or poll from a browser without an id of this run gets one, so that a
  // page left open while the service started again can still post.
  const auto giveChatId = [&](const httplib::Request& req, httplib::Response& res) {
    if (!chatIds.fromCookies(req.get_header_value("Cookie")))
      res.set_header("Set-Cookie", demo::chatClientCookie(chatIds.issue()));
  };

  // One line per request, flushed at once: tests read this log.
  server.set_logger([&](const httplib::Request& req, const httplib::Response& res) {
    std::lock_guard<std::mutex> lock(logMutex);
    std::cout << demo::requestLogLine(req.method, req.path, res.status) << std::endl;
  });

  // A viewer's post is at most 500 characters: a few kilobytes, encoded.
  server.set_payload_max_length(16 * 1024);

  server.Get("/program/canli/" + std::string(demo::kPlaylist), [&](const httplib::Request&, httplib::Response& res) {
    // Never waits for a starting encoder: a hung one would hold the server's workers.
    auto playlist = channel ? channel->playlist() : demo::LiveChannel::Playlist{};
    if (!playlist.text) {
      res.status = channel ? 503 : 404;
      if (channel) res.set_header("Retry-After", std::to_string(playlist.retryAfter.count()));
      res.set_header("Cache-Control", "no-store");
      res.set_content(demo::errorPage(res.status), demo::kHtml);
      return;
    }
    res.set_header("Cache-Control", "no-cache");
    res.set_content(*playlist.text, "application/vnd.apple.mpegurl");
  });
  server.Get("/program/canli/([^/]+)", [&](const httplib::Request& req, httplib::Response& res) {
    const auto bytes = channel ? channel->segment(req.matches[1].str()) : std::nullopt;
    if (!bytes) {
      res.status = 404;
      res.set_content(demo::errorPage(404), demo::kHtml);
      return;
    }
    res.set_content(*bytes, "video/mp2t");
  });
  // What the TV page sees of its video, once a second: written to the log.
  server.Post("/program/durum", [&](const httplib::Request& req, httplib::Response& res) {
    std::string line = "TV:";
    for (const char* key : {"zaman", "duraklatildi", "sessiz", "ses"}) {
      const std::string value = req.get_param_value(key);
      line += std::string(" ") + key + "=" + (isReportNumber(value) ? value : "?");
    }
    note(line);
    res.status = 204;
  });

  server.Get("/sohbet/sohbet.php", [&](const httplib::Request& req, httplib::Response& res) {
    demo::Reply reply = demo::respond(req.path, options, std::time(nullptr));
    giveChatId(req, res);
    res.status = reply.status;
    res.set_content(std::move(reply.body), reply.contentType.c_str());
  });
  server.Get("/sohbet/mesajlar", [&](const httplib::Request& req, httplib::Response& res) {
    std::uint64_t after = 0;
    const std::string value = req.get_param_value("sonra");
    std::from_chars(value.data(), value.data() + value.size(), after);
    std::string json;
    {
      std::lock_guard<std::mutex> lock(chatMutex);
      json = chat.messagesAfter(after);
    }
    giveChatId(req, res);
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_content(json, kJson);
  });
  server.Post("/sohbet/mesajlar", [&](const httplib::Request& req, httplib::Response& res) {
    res.set_header("X-Content-Type-Options", "nosniff");
    const auto client = chatIds.fromCookies(req.get_header_value("Cookie"));
    if (!client) {
      res.status = 403;
      res.set_content(R"({"hata":"Sohbet oturumu bulunamadı: sohbet sayfasını yeniden açın."})", kJson);
      return;
    }
    const auto nowMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    demo::ChatRoom::Answer answer;
    {
      std::lock_guard<std::mutex> lock(chatMutex);
      answer = chat.post(*client, req.get_param_value("rumuz"), req.get_param_value("metin"), nowMs);
    }
    res.status = answer.status;
    res.set_content(answer.json, kJson);
  });

  server.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
    demo::Reply reply = demo::respond(req.path, options, std::time(nullptr));
    res.status = reply.status;
    res.set_content(std::move(reply.body), reply.contentType.c_str());
  });

  // Errors raised by the library itself (other methods, bad requests) get
  // a small page too; replies that already carry a body are left alone.
  server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    res.set_content(demo::errorPage(res.status), demo::kHtml);
    return httplib::Server::HandlerResponse::Handled;
  }));

  // The library's default also sets SO_REUSEPORT, which would let a second
  // instance (say, one left over from an earlier test run) share the port
  // silently. Allow quick restarts only, so a busy port is an error.
  server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });

  if (!server.bind_to_port("127.0.0.1", options.port)) {
    std::cerr << program << ": cannot listen on 127.0.0.1:" << options.port << "\n";
    return 1;
  }

  std::atomic<bool> listenDone{false};
  std::atomic<bool> signalled{false};
  std::thread waiter([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    signalled = true;
    if (channel) channel->close();
    // stop() only acts on a running server; a signal that arrives just
    // before listening has begun must still end it.
    while (!server.is_running() && !listenDone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    server.stop();
  });

  std::cerr << "SuvraTV demo service on http://127.0.0.1:" << options.port << "/\n";
  const bool ok = server.listen_after_bind();
  listenDone = true;
  if (!signalled) pthread_kill(waiter.native_handle(), SIGTERM);  // wake the waiter
  waiter.join();
  return ok || signalled ? 0 : 1;
}
