#pragma once

#include <optional>
#include <string>
#include <vector>

namespace demo {

struct ServiceOptions {
  int port = 18080;
  long newsPeriod = 180;        // seconds between news keys
  bool announceUpdate = false;  // put an update block before the news
  std::string newsFile;         // serve this file's bytes as the news text instead
  bool channel = true;          // run the live channel (off: the TV page is a still test card)
  std::string webDir;           // where hls.min.js is; empty: "web" beside the program
};

// Parses the command line (without the program name). On a bad or unknown
// argument returns nullopt and sets `error`.
std::optional<ServiceOptions> parseArgs(const std::vector<std::string>& args, std::string& error);

std::string usage(const std::string& program);

}  // namespace demo
