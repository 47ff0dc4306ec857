#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>

namespace core {

// What a file looks like from outside: which file it is, its length and when it last
// changed, to the nanosecond. A write by any program changes the length or the times
// (within the file system's timestamp granularity; see StoreStamp's users).
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
  std::int64_t changedSeconds = 0, changedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

// A data file together with its write-ahead journal (none when it has no journal).
struct StoreStamp {
  FileStamp file;
  std::optional<FileStamp> journal;
  bool operator==(const StoreStamp&) const = default;
};

FileStamp stampOf(const struct stat& st);

}  // namespace core
