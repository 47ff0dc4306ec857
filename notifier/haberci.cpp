/*
 * Drives the notifier popup as a chain of timers. Timer4 ends the first wait and enables Timer1
 * (the slide-in) and ekrandakalmasuresi. ekrandakalmasuresi enables Timer2 (the slide-out), which
 * finally unloads the form. Form_Load parks the form at the bottom edge of the screen with zero
 * height and resets PopupTop, the slide-in progress kept in the shared context.
 */
#include "notifier/haberci.h"

#include "core/layouts.h"

namespace notifier {

Haberci::Haberci(core::Context& ctx) : plat::Form(ctx.app, core::layouts::haberci()), ctx_(ctx) {
  control("Timer4").onTimer = [this] { Timer4_Timer(); };
  control("Timer1").onTimer = [this] { Timer1_Timer(); };
  control("ekrandakalmasuresi").onTimer = [this] { ekrandakalmasuresi_Timer(); };
  control("Timer2").onTimer = [this] { Timer2_Timer(); };
  control("Image1").onClick = [this] { unload(); };
}

void Haberci::Form_Load() {
  core::Module1& m = ctx_.m;
  m.ScreenHeight = ctx_.services().screen.heightTwips();
  m.ScreenWidth = ctx_.services().screen.widthTwips();
  // Places the popup 200 twips in from the right edge of the screen.
  setLeft(m.ScreenWidth - width() - 200);
  setTop(m.ScreenHeight);
  setHeight(0);
  m.PopupTop = 1;
  ustte_kal();
}

void Haberci::ustte_kal() { setTopmost(true); }

void Haberci::Timer4_Timer() {
  const core::Module1& m = ctx_.m;
  control("Timer4").setEnabled(false);
  // The slide-in runs only when PopupOption or UpdateNoticeState is 2, and the sound plays only
  // when SoundOption is 2. The stay timer starts either way, so a popup that never slid in still
  // leaves later.
  if (m.PopupOption.is(2) || m.UpdateNoticeState.is(2)) control("Timer1").setEnabled(true);
  if (m.SoundOption.is(2)) ctx_.services().sound.playAsync(m.SoundFileName);
  control("ekrandakalmasuresi").setEnabled(true);
}

// The bottom edge stays put while the top edge rises 100 twips a tick.
void Haberci::Timer1_Timer() {
  core::Module1& m = ctx_.m;
  // Starting from PopupTop 1, fifteen ticks bring it to 1501 with a height of 1726 twips, and the
  // next tick stops Timer1.
  if (m.PopupTop < 1500) {
    m.PopupTop += 100;
    setTop(m.ScreenHeight - static_cast<float>(m.PopupTop) - width() + 2000);
    setHeight(static_cast<float>(m.PopupTop + 225));
  } else {
    control("Timer1").setEnabled(false);
  }
}

// Never switches itself off: while the popup stays loaded it restarts the slide-out
// every ten seconds.
void Haberci::ekrandakalmasuresi_Timer() { control("Timer2").setEnabled(true); }

void Haberci::Timer2_Timer() {
  if (top() < ctx_.m.ScreenHeight) {
    setTop(top() + 100);
    if (height() > 100) {
      setHeight(height() - 100);
    } else {
      // Once the popup is too short to shrink by another 100 twips it is hidden, but it keeps
      // moving down until its top passes the screen height.
      hide();
    }
  } else {
    control("Timer2").setEnabled(false);
    // The browser is blanked before the form unloads.
    control("link").navigate("about:blank");
    unload();
  }
}

}  // namespace notifier
