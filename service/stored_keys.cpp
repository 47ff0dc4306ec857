/*
 * Answers which keys the message store holds, reusing the last answer while the store's stamp is
 * unchanged and settled. A miss clears the cache, reads every record from the first, and records
 * yes or no for each asked key.
 */
#include "service/stored_keys.h"

#include <algorithm>
#include <chrono>

#include "core/message_store.h"

namespace service {

namespace {

bool modifiedBefore(const core::FileStamp& file, std::chrono::system_clock::time_point moment) {
  const auto modified =
      std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(file.modifiedSeconds) + std::chrono::nanoseconds(file.modifiedNanoseconds)));
  return modified < moment;
}

}  // namespace

std::unordered_set<std::string> StoredKeys::among(const std::vector<std::string>& keys) {
  const auto readStart = std::chrono::system_clock::now();
  // Taken before the records are read: a change made meanwhile shows at the next tick.
  const core::StoreStamp stamp = core::MessageStore(m_).stamp();
  const bool allKnown = std::all_of(keys.begin(), keys.end(), [&](const std::string& k) { return known_.contains(k); });
  // The cache answers only when every asked key was recorded under the same stamp; a single new
  // key forces a full read.
  if (stamp_ == stamp && allKnown) {
    std::unordered_set<std::string> stored;
    for (const std::string& key : keys) {
      if (known_.at(key)) stored.insert(key);
    }
    return stored;
  }

  // Dropped before the read, so a read that throws leaves nothing trusted.
  stamp_.reset();
  known_.clear();
  const std::unordered_set<std::string_view> wanted(keys.begin(), keys.end());
  std::unordered_set<std::string> stored;
  const core::MessageRecord& record = m_.MessageBuffer;
  core::MessageStore(m_).readRecords(1, [&](long) {
    const std::string_view key = record.Key.trimmed();
    if (wanted.contains(key)) stored.emplace(key);
  });
  for (const std::string& key : keys) known_.emplace(key, stored.contains(key));
  // Example: a file modified 1 s before readStart is not older than readStart minus 2 s, so stamp_
  // stays empty and the next call reads again.
  if (modifiedBefore(stamp.file, readStart - std::chrono::seconds(kSettledSeconds))) stamp_ = stamp;
  return stored;
}

}  // namespace service
