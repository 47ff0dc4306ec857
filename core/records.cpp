/*
 * Converts message and settings records to and from their fixed byte layouts. Each field is copied
 * to or from its own offset, and the offsets follow the field widths one after another, so the
 * fields fill the record end to end.
 */
#include "core/records.h"

namespace core {

// Offsets 0, 50, 100, 150 and 250 are running sums of the widths 50, 50, 50 and 100; State's 10
// bytes end at 260, which is kSize.
std::array<char, MessageRecord::kSize> MessageRecord::encode() const {
  std::array<char, kSize> out{};
  Key.copyTo(&out[0]);
  Title.copyTo(&out[50]);
  Link.copyTo(&out[100]);
  Text.copyTo(&out[150]);
  State.copyTo(&out[250]);
  return out;
}

MessageRecord MessageRecord::decode(const std::array<char, kSize>& bytes) {
  MessageRecord r;
  r.decodeFrom(bytes.data());
  return r;
}

void MessageRecord::decodeFrom(const char* bytes) {
  Key.copyFrom(&bytes[0]);
  Title.copyFrom(&bytes[50]);
  Link.copyFrom(&bytes[100]);
  Text.copyFrom(&bytes[150]);
  State.copyFrom(&bytes[250]);
}

// The key goes through a field of Key's own type and is read back, so it gets the same cut and
// trim as a stored key.
std::string MessageRecord::asStoredKey(std::string_view key) {
  decltype(Key) field;
  field.store(key);
  return std::string(field.trimmed());
}

std::array<char, SettingsRecord::kSize> SettingsRecord::encode() const {
  std::array<char, kSize> out{};
  Sound.copyTo(&out[0]);
  Popup.copyTo(&out[10]);
  return out;
}

SettingsRecord SettingsRecord::decode(const std::array<char, kSize>& bytes) {
  SettingsRecord r;
  r.Sound.copyFrom(&bytes[0]);
  r.Popup.copyFrom(&bytes[10]);
  return r;
}

}  // namespace core
