#pragma once

#include "core/module1.h"

namespace core {

// The only operations on the settings file (the file named by SettingsFileName), through
// the shared SettingsBuffer.
class SettingsStore {
 public:
  explicit SettingsStore(Module1& m) : m_(m) {}

  // Reads record 1 into SettingsBuffer; a file shorter than one record gives NUL fields.
  void read();
  // Writes "on" for a check value of 1 and "off" for 0 (any other value leaves the
  // field as it is), then writes SettingsBuffer as record 1.
  void write(int soundCheck, int popupCheck);

  // "on" sets the option to 2, "off" to 1; anything else leaves it as it was.
  static void decodeOption(const FixedText<10>& field, StateCode& option);
  // The check-box value of a field: 1 for "on", 0 for anything else.
  static int checkValue(const FixedText<10>& field);

 private:
  Module1& m_;
};

}  // namespace core
