#pragma once

#include "core/context.h"
#include "platform/form.h"

namespace about {

// The About window: a page of the service, requested each time the window loads.
class Hakkinda final : public plat::Form {
 public:
  explicit Hakkinda(core::Context& ctx);

  void Form_Load() override;

 private:
  core::Context& ctx_;
};

}  // namespace about
