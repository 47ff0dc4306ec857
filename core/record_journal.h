#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/file_stamp.h"

namespace core {

// The write-ahead journal of a data file: the one record being written, kept in a small
// file beside the data file ("<name>.journal") until the write is done. The kernel may
// cut a write into a file at a page boundary when the process is killed; the journal
// is written from its start in one piece within one page, which a kill cannot cut, so
// after a kill either no valid journal exists (the data file was not touched yet) or it
// holds the whole record, which the next opening of the data file writes again.
//
// Against a power cut the steps reach the disk in order: the journal and its name before
// the record is written in place, the record before the journal is removed (see
// RecordFile::write). A journal path that is not a regular file of our own (a symbolic
// link, a FIFO, a device, a second name of another file, another user's file) is never
// read or written through; another user's file there is not removed either.
struct JournalEntry {
  long record = 0;
  std::string bytes;
};

std::string journalPath(const std::string& dataPath);

class RecordJournal {
 public:
  // Starts a journal for a write of record n; nothing when the journal cannot be made
  // (an unwritable directory, say), in which case the write goes on unprotected.
  static std::optional<RecordJournal> begin(const std::string& dataPath, long record, const char* data,
                                            std::size_t length);
  RecordJournal(RecordJournal&& other) noexcept;
  RecordJournal& operator=(RecordJournal&&) = delete;
  ~RecordJournal();

  // The data file holds the record now: the journal goes away.
  void finish();

  // A whole, valid journal of a record of the given length left by a killed process, for
  // a record within a data file of dataBytes bytes or just past its end. Any other record
  // number cannot come from a write of ours (a corrupt or forged journal) and gives
  // nothing.
  static std::optional<JournalEntry> pending(const std::string& dataPath, std::size_t length, std::uint64_t dataBytes);
  // What lies at the journal's path, without following a link; nothing when nothing does.
  static std::optional<FileStamp> stamp(const std::string& dataPath);
  // Forgets a journal whose record has been written again.
  static void discard(const std::string& dataPath);

 private:
  RecordJournal(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

  std::string path_;
  int fd_;
};

}  // namespace core
