#pragma once

#include "core/module1.h"
#include "core/service_address.h"
#include "platform/application.h"

namespace core {

// What every window of the program shares: the event discipline with the platform's
// services, the shared values, and the service's address.
struct Context {
  plat::Application& app;
  Module1& m;
  ServiceAddress service;

  plat::Services& services() const { return app.services(); }
};

}  // namespace core
