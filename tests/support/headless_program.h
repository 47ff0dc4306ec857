#pragma once

#include <string>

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

}  // namespace testing_support
