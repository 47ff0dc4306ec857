#include "core/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "core/file_error.h"

namespace core {

RecordFile::RecordFile(const std::string& path, std::size_t recordLength)
    : path_(path), length_(recordLength), fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
  if (fd_ < 0) throw FileError("açılamadı", path_, errno);
}

RecordFile::~RecordFile() { ::close(fd_); }

std::uint64_t RecordFile::lengthBytes() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw FileError("okunamadı", path_, errno);
  return static_cast<std::uint64_t>(st.st_size);
}

double RecordFile::recordCount() const {
  return static_cast<double>(lengthBytes()) / static_cast<double>(length_);
}

void RecordFile::read(long n, char* out) const {
  std::memset(out, 0, length_);
  if (n < 1) return;
  const off_t offset = static_cast<off_t>(n - 1) * static_cast<off_t>(length_);
  if (static_cast<std::uint64_t>(offset) + length_ > lengthBytes()) return;
  std::size_t done = 0;
  while (done < length_) {
    const ssize_t got = ::pread(fd_, out + done, length_ - done, offset + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FileError("okunamadı", path_, errno);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  if (done < length_) std::memset(out, 0, length_);
}

void RecordFile::write(long n, const char* data) {
  if (n < 1) throw FileError("yazılamadı", path_, EINVAL);
  const off_t offset = static_cast<off_t>(n - 1) * static_cast<off_t>(length_);
  std::size_t done = 0;
  while (done < length_) {
    const ssize_t put = ::pwrite(fd_, data + done, length_ - done, offset + static_cast<off_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      throw FileError("yazılamadı", path_, errno);
    }
    done += static_cast<std::size_t>(put);
  }
}

long recordNumber(double value) { return static_cast<long>(std::nearbyint(value)); }

void deleteFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw FileError("silinemedi", path, errno);
}

}  // namespace core
