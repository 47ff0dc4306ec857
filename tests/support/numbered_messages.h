#pragma once

#include <string>

#include "core/module1.h"

namespace testing_support {

// The message that a test writer stores as record n: the same fields every time, so a
// reader can check each record byte for byte.
inline void setNumberedMessage(core::Module1& m, long n) {
  m.MessageKey = "key-" + std::to_string(n);
  m.MessageTitle = "title-" + std::to_string(n);
  m.MessageText = std::string(60 + n % 40, static_cast<char>('a' + n % 26));
}
inline std::string numberedLink(long n) { return "http://h/" + std::to_string(n); }
// Only these are ever marked read.
inline bool markable(long n) { return n % 3 == 0; }

// The 250 bytes of record n before its state.
inline std::string numberedFields(long n) {
  core::Module1 m;
  setNumberedMessage(m, n);
  core::MessageRecord r;
  r.Key.store(m.MessageKey);
  r.Title.store(m.MessageTitle);
  r.Link.store(numberedLink(n));
  r.Text.store(m.MessageText);
  const auto bytes = r.encode();
  return std::string(bytes.data(), 250);
}

}  // namespace testing_support
