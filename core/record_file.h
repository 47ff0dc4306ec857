#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/file_stamp.h"

namespace core {

// A data file opened for random access by record number (from 1), under its name
// relative to the current directory. Opening a missing file creates it empty, and
// finishes a write that a killed process or a power cut left unfinished; anything but a
// regular file of the user's own (a FIFO, a device, a symbolic link, another user's
// file) is refused with an error at once. The file is closed
// when the object goes away; every handler opens and closes within itself.
class RecordFile {
 public:
  RecordFile(const std::string& path, std::size_t recordLength);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  std::uint64_t lengthBytes() const;
  // The length divided by the record length, as a real number.
  double recordCount() const;
  // Reads record n into out (recordLength bytes). A record that does not lie wholly in
  // the file reads as NUL bytes.
  void read(long n, char* out) const;
  // Reads up to size bytes from the offset on; fewer where the file ends before.
  std::size_t readAt(std::uint64_t offset, char* out, std::size_t size) const;
  // Writes record n; writing at count + 1 appends. A process killed or a power cut
  // meanwhile leaves the record to be finished by the next opening of the file (see
  // RecordJournal), so the file is seen as it was or with the record written, never in
  // between; once it returns the record is on the disk.
  void write(long n, const char* data);
  // The file and its journal as they are now.
  StoreStamp stamp() const;

 private:
  // Where record n starts; nothing for a record number below 1 or one whose bytes would
  // lie beyond the largest file offset.
  std::optional<off_t> offsetOf(long n) const;
  void writeInPlace(off_t offset, const char* data);
  void finishInterruptedWrite();

  std::string path_;
  std::size_t length_;
  int fd_;
};

void deleteFile(const std::string& path);

}  // namespace core
