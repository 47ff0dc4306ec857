/*
 * The settings window wires its controls to handlers in the constructor, fills the message list
 * and loads the check boxes on load, and writes them back through saveOptions.
 */
#include "settings/ayarlar.h"

#include "core/layouts.h"
#include "core/settings_store.h"

namespace settings {

Ayarlar::Ayarlar(core::Context& ctx) : plat::Form(ctx.app, core::layouts::Ayarlar()), ctx_(ctx), list_(ctx, *this) {
  control("kaydet").onClick = [this] { unload(); };
  control("Timer1").onTimer = [this] { Timer1_Timer(); };
  control("List1").onDblClick = [this] { list_.List1_DblClick(); };
  control("Command1").onClick = [this] { list_.Command1_Click(); };
}

void Ayarlar::Form_Load() {
  list_.fill();
  loadOptions();
}

void Ayarlar::loadOptions() {
  // An exception from read() leaves Form_Load without setting the check boxes.
  core::SettingsStore(ctx_.m).read();
  const core::SettingsRecord& s = ctx_.m.SettingsBuffer;
  control("Check2").setValue(core::SettingsStore::checkValue(s.Popup));
  control("Check1").setValue(core::SettingsStore::checkValue(s.Sound));
}

void Ayarlar::saveOptions() { core::SettingsStore(ctx_.m).write(control("Check1").value(), control("Check2").value()); }

void Ayarlar::Timer1_Timer() {
  list_.fill();
  // One-shot: the timer turns itself off after one refill.
  control("Timer1").setEnabled(false);
}

void saveOptionsIfOpen(plat::FormSlot<Ayarlar>& slot) {
  // Does nothing when no settings window is loaded.
  if (Ayarlar* open = slot.loaded()) open->saveOptions();
}

}  // namespace settings
