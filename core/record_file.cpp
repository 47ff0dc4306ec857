#include "core/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

namespace {

void readAll(int fd, std::string& out, const std::string& path) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw FileError("okunamadı", path, errno);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  out.resize(done);
}

bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

// A write in place that spans two pages of the page cache can be cut between them when
// the process is killed, leaving a torn record. So the whole new content goes into a
// fresh file beside the old one, which then takes the old one's place in one step: a
// kill at any moment leaves either the old file or the new one.
void RecordFile::write(long n, const char* data) {
  if (n < 1) throw FileError("yazılamadı", path_, EINVAL);
  const std::size_t offset = static_cast<std::size_t>(n - 1) * length_;
  std::string content(lengthBytes(), '\0');
  readAll(fd_, content, path_);
  if (content.size() < offset + length_) content.resize(offset + length_, '\0');
  content.replace(offset, length_, data, length_);

  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw FileError("yazılamadı", path_, errno);
  const std::string fresh = path_ + ".tmp";
  const int fd = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 0777);
  if (fd < 0) throw FileError("yazılamadı", path_, errno);
  if (::fchmod(fd, st.st_mode & 0777) != 0 || !writeAll(fd, content) || ::rename(fresh.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(fresh.c_str());
    throw FileError("yazılamadı", path_, error);
  }
  ::dup2(fd, fd_);
  ::close(fd);
}

void deleteFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw FileError("silinemedi", path, errno);
}

}  // namespace core
