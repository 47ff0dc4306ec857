#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "headless_platform.h"
#include "platform/application.h"
#include "support/temp_dir.h"

namespace bench {

// A fresh directory that is the current directory while the object lives.
using WorkDir = testing_support::TempWorkDir;

// The key of the message stored as record n (n ≥ 2); record 1 is the placeholder.
std::string storedKey(long n);

// A message store of the given number of records: the placeholder, then messages.
// Made once per size in a cache directory and copied from there.
void makeStore(const std::filesystem::path& path, long records);

// A news text as the service writes it: an update block for the client's own version,
// then one news block for each key.
std::string newsText(const std::vector<std::string>& keys);

// The whole client on the headless backend, started in the current directory, its
// service's text served from memory.
struct HeadlessClient {
  HeadlessClient();
  void serve(std::string text);
  // One tick of the news poll's timer, with its fetch delivered.
  void pollTick();

  plat::headless::HeadlessPlatform platform;
  plat::Application app{platform.services()};
  app::Program program{app, core::ServiceAddress{"http://service.test"}};
  std::string text;
};

}  // namespace bench
