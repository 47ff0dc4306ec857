#pragma once

#include <cstdint>
#include <string>

namespace core {

// A data file opened for random access by record number (from 1), under its name
// relative to the current directory. Opening a missing file creates it empty, and
// finishes a write that a killed process left unfinished. The file
// is closed when the object goes away; every handler opens and closes within itself.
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
  // Writes record n; writing at count + 1 appends. A process killed meanwhile leaves
  // the record to be finished by the next opening of the file (see RecordJournal), so
  // the file is seen as it was or with the record written, never in between.
  void write(long n, const char* data);

 private:
  void writeInPlace(long n, const char* data);
  void finishInterruptedWrite();

  std::string path_;
  std::size_t length_;
  int fd_;
};

void deleteFile(const std::string& path);

}  // namespace core
