/*
 * Wraps the system calls that change data files so that each is reported after it is made, whether
 * it succeeds or fails, to the one observer setObserver installs; reported passes the result
 * through unchanged.
 */
#include "core/disk_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace core::disk {

namespace {

std::function<void(const Call&)>& observer() {
  static std::function<void(const Call&)> installed;
  return installed;
}

template <typename Result>
Result reported(Result result, Op op, const std::string& path) {
  if (observer()) {
    // errno is saved around the observer so the caller still sees the error of the call itself.
    const int saved = errno;
    observer()(Call{op, path});
    errno = saved;
  }
  return result;
}

}  // namespace

void setObserver(std::function<void(const Call&)> watch) { observer() = std::move(watch); }

bool writeAll(int fd, const char* data, std::size_t size, off_t offset, const std::string& path) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    // An interrupted write is retried, and a short write continues from offset + done; one report
    // covers the whole buffer.
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // A write of 0 bytes sets EIO, so the loop cannot spin and the caller sees an error.
      if (put == 0) errno = EIO;
      return reported(false, Op::Write, path);
    }
    done += static_cast<std::size_t>(put);
  }
  return reported(true, Op::Write, path);
}

int truncate(int fd, off_t length, const std::string& path) {
  return reported(::ftruncate(fd, length), Op::Truncate, path);
}

int syncData(int fd, const std::string& path) { return reported(::fdatasync(fd), Op::Sync, path); }

int syncDirectoryOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare name such as "data.db" has an empty parent, so the current directory is synced; the
  // report names the directory, not the file.
  const std::string dir = parent.empty() ? std::string(".") : parent.string();
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return reported(-1, Op::SyncDirectory, dir);
  const int result = ::fsync(fd);
  // close may change errno, so fsync's errno is kept across it.
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return reported(result, Op::SyncDirectory, dir);
}

int remove(const std::string& path) { return reported(::unlink(path.c_str()), Op::Remove, path); }

}  // namespace core::disk
