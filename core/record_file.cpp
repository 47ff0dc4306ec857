#include "core/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "core/disk_calls.h"
#include "core/file_error.h"
#include "core/record_journal.h"

namespace core {

namespace {

// Opens the data file, creating it when missing, readable by the user alone. O_NONBLOCK
// keeps the opening of a FIFO or a device from waiting, and O_NOFOLLOW keeps a symbolic
// link from leading the writes to a file elsewhere; such a file is then refused, as is a
// file of another user, whose records are not ours to read or to change.
int openRegular(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0 && errno == ELOOP) throw FileError("açılamadı", path, ELOOP, "normal bir dosya değil");
  if (fd < 0) throw FileError("açılamadı", path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    throw FileError("açılamadı", path, error);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw FileError("açılamadı", path, EINVAL, "normal bir dosya değil");
  }
  if (st.st_uid != ::geteuid()) {
    ::close(fd);
    throw FileError("açılamadı", path, EPERM, "dosya başka bir kullanıcıya ait");
  }
  return fd;
}

}  // namespace

RecordFile::RecordFile(const std::string& path, std::size_t recordLength)
    : path_(path), length_(recordLength), fd_(openRegular(path)) {
  try {
    finishInterruptedWrite();
  } catch (...) {
    ::close(fd_);
    throw;
  }
}

RecordFile::~RecordFile() { ::close(fd_); }

std::uint64_t RecordFile::lengthBytes() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw FileError("okunamadı", path_, errno);
  return static_cast<std::uint64_t>(st.st_size);
}

double RecordFile::recordCount() const { return static_cast<double>(lengthBytes()) / static_cast<double>(length_); }

StoreStamp RecordFile::stamp() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw FileError("okunamadı", path_, errno);
  return StoreStamp{stampOf(st), RecordJournal::stamp(path_)};
}

std::optional<off_t> RecordFile::offsetOf(long n) const {
  off_t offset = 0, end = 0;
  if (n < 1 || __builtin_mul_overflow(static_cast<off_t>(n - 1), static_cast<off_t>(length_), &offset) ||
      __builtin_add_overflow(offset, static_cast<off_t>(length_), &end)) {
    return std::nullopt;
  }
  return offset;
}

void RecordFile::read(long n, char* out) const {
  std::memset(out, 0, length_);
  const std::optional<off_t> offset = offsetOf(n);
  if (!offset || static_cast<std::uint64_t>(*offset) + length_ > lengthBytes()) return;
  if (readAt(static_cast<std::uint64_t>(*offset), out, length_) < length_) std::memset(out, 0, length_);
}

std::size_t RecordFile::readAt(std::uint64_t offset, char* out, std::size_t size) const {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) - size) return 0;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd_, out + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FileError("okunamadı", path_, errno);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

void RecordFile::writeInPlace(off_t offset, const char* data) {
  if (!disk::writeAll(fd_, data, length_, offset, path_)) throw FileError("yazılamadı", path_, errno);
}

// The order matters for a power cut: the journal is on the disk (RecordJournal::begin)
// before the record is written in place, and the record is before the journal goes.
void RecordFile::write(long n, const char* data) {
  if (n < 1) throw FileError("yazılamadı", path_, EINVAL);
  const std::optional<off_t> offset = offsetOf(n);
  if (!offset) throw FileError("yazılamadı", path_, EFBIG);
  std::optional<RecordJournal> journal = RecordJournal::begin(path_, n, data, length_);
  writeInPlace(*offset, data);
  // A record that may not be on the disk keeps its journal, for the next opening.
  if (disk::syncData(fd_, path_) != 0) throw FileError("yazılamadı", path_, errno);
  if (journal) journal->finish();
}

void RecordFile::finishInterruptedWrite() {
  const std::optional<JournalEntry> entry = RecordJournal::pending(path_, length_, lengthBytes());
  if (const std::optional<off_t> offset = entry ? offsetOf(entry->record) : std::nullopt) {
    writeInPlace(*offset, entry->bytes.data());
    if (disk::syncData(fd_, path_) != 0) throw FileError("yazılamadı", path_, errno);
  }
  RecordJournal::discard(path_);
}

void deleteFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw FileError("silinemedi", path, errno);
  // A journal left behind must not write its record into the file made anew.
  RecordJournal::discard(path);
}

}  // namespace core
