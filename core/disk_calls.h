#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

namespace core::disk {

// The system calls that change a data file or its journal, made through here so that
// the order in which they reach the kernel can be watched: each one is reported, once
// made, to the observer that a test may install. With none installed they are the bare
// calls.
enum class Op { Write, Truncate, Sync, SyncDirectory, Remove };
struct Call {
  Op op;
  std::string path;
  bool operator==(const Call&) const = default;
};
void setObserver(std::function<void(const Call&)> observer);

// Writes all the bytes at the offset; false with errno set when that cannot be done.
bool writeAll(int fd, const char* data, std::size_t size, off_t offset, const std::string& path);
int truncate(int fd, off_t length, const std::string& path);
// Puts the file's bytes (and its length) on the disk.
int syncData(int fd, const std::string& path);
// Puts the names in the directory that holds path on the disk.
int syncDirectoryOf(const std::string& path);
int remove(const std::string& path);

}  // namespace core::disk
