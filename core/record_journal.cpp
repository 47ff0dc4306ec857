#include "core/record_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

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
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::nullopt;
  ssize_t put;
  do {
    put = ::write(fd, content.data(), content.size());
  } while (put < 0 && errno == EINTR);
  if (put != static_cast<ssize_t>(content.size())) {
    ::ftruncate(fd, 0);
    ::close(fd);
    return std::nullopt;
  }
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
  if (::unlink(path_.c_str()) != 0) ::ftruncate(fd_, 0);
  ::close(fd_);
  fd_ = -1;
}

std::optional<JournalEntry> RecordJournal::pending(const std::string& dataPath, std::size_t length) {
  const int fd = ::open(journalPath(dataPath).c_str(), O_RDONLY | O_CLOEXEC);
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
  const auto record = static_cast<long>(getU64(buffer + 8));
  if (record < 1) return std::nullopt;
  return JournalEntry{record, std::string(buffer + kHeader, length)};
}

void RecordJournal::discard(const std::string& dataPath) {
  const std::string path = journalPath(dataPath);
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return;
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
}

}  // namespace core
