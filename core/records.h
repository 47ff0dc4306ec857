#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/fixed_text.h"

namespace core {

// One record of the message store: 260 bytes, no separators.
struct MessageRecord {
  static constexpr std::size_t kSize = 260;
  FixedText<50> Key;
  FixedText<50> Title;
  FixedText<50> Link;
  FixedText<100> Text;
  FixedText<10> State;

  std::array<char, kSize> encode() const;
  static MessageRecord decode(const std::array<char, kSize>& bytes);
  // Decodes kSize bytes into this record.
  void decodeFrom(const char* bytes);
  bool operator==(const MessageRecord&) const = default;

  // A key as a stored record gives it back: cut to the field's width, trimmed. Keys from
  // the service are compared with stored ones in this form.
  static std::string asStoredKey(std::string_view key);
};

// The whole content of the settings file: 20 bytes.
struct SettingsRecord {
  static constexpr std::size_t kSize = 20;
  FixedText<10> Sound;
  FixedText<10> Popup;

  std::array<char, kSize> encode() const;
  static SettingsRecord decode(const std::array<char, kSize>& bytes);
  bool operator==(const SettingsRecord&) const = default;
};

}  // namespace core
