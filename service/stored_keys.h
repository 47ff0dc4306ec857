#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/file_stamp.h"
#include "core/module1.h"

namespace service {

// Which of a text's keys a record of the message store holds, remembered from one tick
// to the next: the store is read again only when it may have changed since. It is taken
// to be unchanged while the file is the same file (device and inode) of the same length
// with the same modification and change times to the nanosecond, and its journal is as
// it was. A file's times move in steps of the file system's timestamp granularity
// (a few milliseconds, a whole second or two on some file systems), so a change made
// within the same step as the read could leave them as they were: what was read from a
// file modified less than kSettledSeconds before the read is used for that tick only.
class StoredKeys {
 public:
  static constexpr int kSettledSeconds = 2;

  explicit StoredKeys(core::Module1& m) : m_(m) {}

  // Those of the keys (as the store holds them: cut to the field, trimmed) that a record
  // holds. Reading the store passes every record through MessageBuffer.
  std::unordered_set<std::string> among(const std::vector<std::string>& keys);

 private:
  core::Module1& m_;
  // The store as it was when known_ was read; none when known_ is not to be trusted.
  std::optional<core::StoreStamp> stamp_;
  std::unordered_map<std::string, bool> known_;
};

}  // namespace service
