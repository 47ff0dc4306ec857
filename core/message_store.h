#pragma once

#include <functional>
#include <string_view>

#include "core/file_stamp.h"
#include "core/module1.h"

namespace core {

// The only operations on the message store (the file named by MessageFileName). All
// reads and writes pass through the shared MessageBuffer; each operation opens and
// closes the file itself.
class MessageStore {
 public:
  explicit MessageStore(Module1& m) : m_(m) {}

  double recordCount() const;
  // Writes the placeholder record as record 1 when the file holds less than one whole record.
  void ensurePlaceholder();
  void readRecord(long n);
  // Reads every whole record from record first on, in order, in one pass over the file:
  // each goes into MessageBuffer, then to visit. Cheaper than readRecord one by one,
  // which opens the file for every record.
  void readRecords(long first, const std::function<void(long n)>& visit);
  // The store file and its journal as they are now, once any unfinished write is done.
  StoreStamp stamp() const;
  void writeRecord(long n);
  // Stores MessageKey, MessageTitle, the given link, MessageText and "Yeni" as the record
  // after the last whole one (count taken just before).
  void appendMessage(std::string_view link);
  void markRead(long n);
  // Deletes the file, then writes the placeholder into a fresh one.
  void deleteAll();

  static void fillPlaceholder(MessageRecord& record);

 private:
  Module1& m_;
};

}  // namespace core
