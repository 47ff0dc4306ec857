#include "core/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/file_error.h"
#include "core/record_journal.h"

namespace core {

RecordFile::RecordFile(const std::string& path, std::size_t recordLength)
    : path_(path), length_(recordLength), fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
  if (fd_ < 0) throw FileError("açılamadı", path_, errno);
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

void RecordFile::writeInPlace(long n, const char* data) {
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

void RecordFile::write(long n, const char* data) {
  if (n < 1) throw FileError("yazılamadı", path_, EINVAL);
  std::optional<RecordJournal> journal = RecordJournal::begin(path_, n, data, length_);
  writeInPlace(n, data);
  if (journal) journal->finish();
}

void RecordFile::finishInterruptedWrite() {
  if (std::optional<JournalEntry> entry = RecordJournal::pending(path_, length_))
    writeInPlace(entry->record, entry->bytes.data());
  RecordJournal::discard(path_);
}

void deleteFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw FileError("silinemedi", path, errno);
  // A journal left behind must not write its record into the file made anew.
  RecordJournal::discard(path);
}

}  // namespace core
