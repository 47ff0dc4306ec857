#pragma once

#include <string>
#include <vector>

#include "app/program.h"
#include "headless_platform.h"
#include "platform/application.h"

namespace testing_support {

// The whole client on the headless backend, its service at a given origin.
struct HeadlessProgram {
  explicit HeadlessProgram(std::string origin = "http://service.test")
      : program(app, core::ServiceAddress{std::move(origin)}) {}

  plat::headless::HeadlessPlatform platform;
  plat::Application app{platform.services()};
  app::Program program;
};

// The pages of the notices raised so far: a notice shows the popup, then navigates it.
inline std::vector<std::string> noticesRaised(const plat::headless::HeadlessPlatform& platform) {
  std::vector<std::string> pages;
  const auto& calls = platform.calls();
  for (std::size_t i = 1; i < calls.size(); ++i)
    if (calls[i].target == "haberci.link" && calls[i].op == "navigate" && calls[i - 1].target == "haberci" &&
        calls[i - 1].op == "show")
      pages.push_back(calls[i].detail);
  return pages;
}

}  // namespace testing_support
