#include "core/record_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/disk_calls.h"

namespace core {

namespace {

constexpr char kMagic[8] = {'S', 'V', 'R', 'J', 'N', 'L', '0', '1'};
constexpr std::size_t kHeader = 8 + 8 + 8;
constexpr std::size_t kMostBytes = 4096;  // one page: a single write of it is never cut

void putU64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

std::uint64_t getU64(const char* at) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(at[i]);
  return v;
}

std::uint64_t checksum(const char* data, std::size_t size) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= static_cast<unsigned char>(data[i]);
    hash *= 1099511628211ull;
  }
  return hash;
}

bool isOurs(const struct stat& st) { return st.st_uid == ::geteuid(); }

// Opens the journal without following a symbolic link and without waiting on a FIFO, and
// keeps it only if it is a regular file of the user's own with no other name, so that
// neither another file's bytes (or another user's) are taken for a journal nor emptying
// it empties another file. -1 otherwise.
int openJournal(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || !isOurs(st)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string journalPath(const std::string& dataPath) { return dataPath + ".journal"; }

std::optional<RecordJournal> RecordJournal::begin(const std::string& dataPath, long record, const char* data,
                                                  std::size_t length) {
  std::string content(kMagic, sizeof kMagic);
  putU64(content, static_cast<std::uint64_t>(record));
  putU64(content, length);
  content.append(data, length);
  putU64(content, checksum(content.data(), content.size()));
  if (content.size() > kMostBytes) return std::nullopt;

  const std::string path = journalPath(dataPath);
  const int fd = openJournal(path, O_WRONLY | O_CREAT);
  if (fd < 0) return std::nullopt;
  if (disk::truncate(fd, 0, path) != 0 || !disk::writeAll(fd, content.data(), content.size(), 0, path) ||
      disk::syncData(fd, path) != 0) {
    // Emptied if it can be; a journal left half written fails its checksum and is never
    // replayed either way.
    [[maybe_unused]] const int emptied = ::ftruncate(fd, 0);
    ::close(fd);
    return std::nullopt;
  }
  // The journal's name must be on the disk before the record is written in place. A
  // directory that cannot be flushed (or opened for it) still keeps the journal as the
  // file system keeps names; it then protects against a killed process as ever.
  disk::syncDirectoryOf(path);
  return RecordJournal(path, fd);
}

RecordJournal::RecordJournal(RecordJournal&& other) noexcept : path_(std::move(other.path_)), fd_(other.fd_) {
  other.fd_ = -1;
}

RecordJournal::~RecordJournal() {
  if (fd_ >= 0) ::close(fd_);
}

void RecordJournal::finish() {
  // Where the journal cannot be removed, emptying it makes it invalid just the same.
  if (disk::remove(path_) != 0) disk::truncate(fd_, 0, path_);
  ::close(fd_);
  fd_ = -1;
}

std::optional<JournalEntry> RecordJournal::pending(const std::string& dataPath, std::size_t length,
                                                   std::uint64_t dataBytes) {
  const int fd = openJournal(journalPath(dataPath), O_RDONLY);
  if (fd < 0) return std::nullopt;
  char buffer[kMostBytes + 1];
  ssize_t got;
  do {
    got = ::pread(fd, buffer, sizeof buffer, 0);
  } while (got < 0 && errno == EINTR);
  ::close(fd);
  const std::size_t expected = kHeader + length + 8;
  if (got != static_cast<ssize_t>(expected) || std::memcmp(buffer, kMagic, sizeof kMagic) != 0 ||
      getU64(buffer + 16) != length || getU64(buffer + kHeader + length) != checksum(buffer, kHeader + length)) {
    return std::nullopt;
  }
  // Every write of ours is to a record within the file or to the one just past its end.
  const std::uint64_t record = getU64(buffer + 8);
  if (record < 1 || record > dataBytes / length + 1) return std::nullopt;
  return JournalEntry{static_cast<long>(record), std::string(buffer + kHeader, length)};
}

std::optional<FileStamp> RecordJournal::stamp(const std::string& dataPath) {
  struct stat st {};
  if (::lstat(journalPath(dataPath).c_str(), &st) != 0) return std::nullopt;
  return stampOf(st);
}

void RecordJournal::discard(const std::string& dataPath) {
  const std::string path = journalPath(dataPath);
  // Another user's file is theirs: it is left where it is, neither read nor emptied.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !isOurs(st)) return;
  if (disk::remove(path) == 0 || errno == ENOENT) return;
  const int fd = openJournal(path, O_WRONLY);
  if (fd < 0) return;
  disk::truncate(fd, 0, path);
  ::close(fd);
}

}  // namespace core
