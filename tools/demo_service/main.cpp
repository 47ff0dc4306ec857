// Demo HTTP service for the SuvraTV Zezi client: serves the TV, chat, About,
// news and update pages and the news/update notice on 127.0.0.1.
#include "options.h"
#include "pages.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <sys/socket.h>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char **argv)
{
    const std::string program = argc > 0 ? argv[0] : "suvratv-demo-service";
    std::string error;
    const auto parsed = demo::parseArgs(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), error);
    if (!parsed) {
        std::cerr << program << ": " << error << "\n" << demo::usage(program);
        return 2;
    }
    const demo::ServiceOptions options = *parsed;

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

    // One line per request, flushed at once: tests read this log.
    server.set_logger([&](const httplib::Request &req, const httplib::Response &res) {
        std::lock_guard<std::mutex> lock(logMutex);
        std::cout << req.method << ' ' << req.path << ' ' << res.status << std::endl;
    });

    server.Get(".*", [&](const httplib::Request &req, httplib::Response &res) {
        demo::Reply reply = demo::respond(req.path, options, std::time(nullptr));
        res.status = reply.status;
        res.set_content(std::move(reply.body), reply.contentType.c_str());
    });

    // Errors raised by the library itself (other methods, bad requests) get
    // a small page too; replies that already carry a body are left alone.
    server.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request &, httplib::Response &res) {
            if (!res.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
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
        // stop() only acts on a running server; a signal that arrives just
        // before listening has begun must still end it.
        while (!server.is_running() && !listenDone)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        server.stop();
    });

    std::cerr << "SuvraTV demo service on http://127.0.0.1:" << options.port << "/\n";
    const bool ok = server.listen_after_bind();
    listenDone = true;
    if (!signalled)
        pthread_kill(waiter.native_handle(), SIGTERM); // wake the waiter
    waiter.join();
    return ok || signalled ? 0 : 1;
}
