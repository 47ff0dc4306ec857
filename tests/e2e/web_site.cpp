// A loopback web site for the end-to-end tests of the web views: serves the files of a
// directory at the client's paths, logs every request, and logs what pages report.
//
//   e2e_web_site ROOT [PORT]
//
// Log lines (standard output, flushed at once): "GET /path 200" for each request, and
// "REPORT <body>" for each POST to /report, a page telling what it sees.
#include <httplib.h>

#include <sys/socket.h>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: " << argv[0] << " ROOT [PORT]\n";
    return 2;
  }
  const std::string root = argv[1];
  const int port = argc == 3 ? std::atoi(argv[2]) : 18080;

  httplib::Server server;
  std::mutex logMutex;
  const auto log = [&](const std::string& line) {
    std::lock_guard<std::mutex> lock(logMutex);
    std::cout << line << std::endl;
  };
  server.set_logger([&](const httplib::Request& req, const httplib::Response& res) {
    if (req.path != "/report") log(req.method + ' ' + req.path + ' ' + std::to_string(res.status));
  });

  // The client's pages are .php addresses; the file server would call them downloads.
  server.set_file_extension_and_mimetype_mapping("php", "text/html; charset=utf-8");
  server.set_file_extension_and_mimetype_mapping("html", "text/html; charset=utf-8");
  server.set_file_extension_and_mimetype_mapping("mp4", "video/mp4");
  server.set_file_extension_and_mimetype_mapping("webm", "video/webm");
  server.set_file_extension_and_mimetype_mapping("txt", "text/plain; charset=windows-1254");
  if (!server.set_mount_point("/", root)) {
    std::cerr << argv[0] << ": no directory " << root << "\n";
    return 2;
  }

  server.Post("/report", [&](const httplib::Request& req, httplib::Response& res) {
    std::string body = req.body;
    for (char& c : body)
      if (c == '\n' || c == '\r') c = ' ';
    log("REPORT " + body);
    res.status = 204;
  });
  // A file that a browser would save.
  server.Get("/download/film.bin", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Disposition", "attachment; filename=\"film.bin\"");
    res.set_content(std::string(4096, 'x'), "application/octet-stream");
  });

  // As the demo service: a quick restart on the port is allowed, a second listener is not.
  // The library's default (SO_REUSEPORT alone) would leave the port unusable for the
  // next test while its closed connections linger.
  server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  if (!server.bind_to_port("127.0.0.1", port)) {
    std::cerr << argv[0] << ": cannot listen on 127.0.0.1:" << port << "\n";
    return 1;
  }
  return server.listen_after_bind() ? 0 : 1;
}
