/*
 * Reads and writes the settings file as its single 20-byte record 1 through Module1's
 * SettingsBuffer, and turns the "on" and "off" field texts into option codes and check-box values.
 */
#include "core/settings_store.h"

#include "core/record_file.h"

namespace core {

void SettingsStore::read() {
  RecordFile file(m_.SettingsFileName, SettingsRecord::kSize);
  std::array<char, SettingsRecord::kSize> bytes;
  file.read(1, bytes.data());
  m_.SettingsBuffer = SettingsRecord::decode(bytes);
}

void SettingsStore::write(int soundCheck, int popupCheck) {
  RecordFile file(m_.SettingsFileName, SettingsRecord::kSize);
  // For a check value other than 1 or 0 the field keeps whatever SettingsBuffer already holds, so
  // that text is written back only if read filled the buffer first.
  auto store = [](FixedText<10>& field, int check) {
    if (check == 1) field.store("on");
    if (check == 0) field.store("off");
  };
  store(m_.SettingsBuffer.Sound, soundCheck);
  store(m_.SettingsBuffer.Popup, popupCheck);
  file.write(1, m_.SettingsBuffer.encode().data());
}

void SettingsStore::decodeOption(const FixedText<10>& field, StateCode& option) {
  // The comparison is on trimmed text, so "on" padded with spaces to 10 bytes matches.
  if (field.trimmed() == "on") option = 2;
  if (field.trimmed() == "off") option = 1;
}

int SettingsStore::checkValue(const FixedText<10>& field) { return field.trimmed() == "on" ? 1 : 0; }

}  // namespace core
