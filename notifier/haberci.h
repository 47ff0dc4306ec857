#pragma once

#include "core/context.h"
#include "platform/form.h"

namespace notifier {

// The notifier popup: loaded below the bottom edge of the screen at zero height, it
// waits five seconds, plays the sound and slides in as the options say, stays ten
// seconds, slides out and unloads itself. Its four timers drive everything once a
// caller has raised a notice (see notice.h).
class Haberci final : public plat::Form {
 public:
  explicit Haberci(core::Context& ctx);

  void Form_Load() override;
  // Keeps the popup above all other windows without activating it.
  void ustte_kal();

 private:
  void Timer4_Timer();
  void Timer1_Timer();
  void ekrandakalmasuresi_Timer();
  void Timer2_Timer();

  core::Context& ctx_;
};

}  // namespace notifier
