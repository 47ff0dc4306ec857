#include "core/message_store.h"

#include <algorithm>
#include <vector>

#include "core/record_file.h"

namespace core {

namespace {

constexpr std::string_view kProductName = "SuvraTV Zezi";

}  // namespace

void MessageStore::fillPlaceholder(MessageRecord& record) {
  record.Key.store(kProductName);
  record.Title.store(kProductName);
  record.Link.store(kProductName);
  record.Text.store(kProductName);
  record.State.store("bos");
}

double MessageStore::recordCount() const { return RecordFile(m_.MessageFileName, MessageRecord::kSize).recordCount(); }

void MessageStore::ensurePlaceholder() {
  RecordFile file(m_.MessageFileName, MessageRecord::kSize);
  if (file.recordCount() < 1) {
    fillPlaceholder(m_.MessageBuffer);
    file.write(1, m_.MessageBuffer.encode().data());
  }
}

void MessageStore::readRecord(long n) {
  RecordFile file(m_.MessageFileName, MessageRecord::kSize);
  std::array<char, MessageRecord::kSize> bytes;
  file.read(n, bytes.data());
  m_.MessageBuffer = MessageRecord::decode(bytes);
}

void MessageStore::readRecords(long first, const std::function<void(long n)>& visit) {
  constexpr std::size_t kSize = MessageRecord::kSize;
  // Opening it as a record file first finishes a write that a killed process left
  // unfinished, so that the bytes read below are the store's.
  const RecordFile file(m_.MessageFileName, kSize);
  const long last = static_cast<long>(file.lengthBytes() / kSize);
  first = std::max(first, 1L);
  if (first > last) return;

  constexpr long kRecordsPerRead = 256;
  std::vector<char> chunk(kRecordsPerRead * kSize);
  for (long n = first; n <= last;) {
    const std::size_t want = static_cast<std::size_t>(std::min(kRecordsPerRead, last - n + 1)) * kSize;
    const std::size_t got = file.readAt(static_cast<std::uint64_t>(n - 1) * kSize, chunk.data(), want);
    // A file cut short meanwhile ends the records.
    const long whole = static_cast<long>(got / kSize);
    if (whole == 0) return;
    for (long i = 0; i < whole; ++i, ++n) {
      m_.MessageBuffer.decodeFrom(chunk.data() + i * kSize);
      visit(n);
    }
  }
}

StoreStamp MessageStore::stamp() const { return RecordFile(m_.MessageFileName, MessageRecord::kSize).stamp(); }

void MessageStore::writeRecord(long n) {
  RecordFile file(m_.MessageFileName, MessageRecord::kSize);
  file.write(n, m_.MessageBuffer.encode().data());
}

void MessageStore::appendMessage(std::string_view link) {
  RecordFile file(m_.MessageFileName, MessageRecord::kSize);
  // After the last whole record: a partial record at the end, which this program never
  // writes, is overwritten rather than kept in front of the new one.
  const long n = static_cast<long>(file.lengthBytes() / MessageRecord::kSize) + 1;
  m_.MessageBuffer.Key.store(m_.MessageKey);
  m_.MessageBuffer.Title.store(m_.MessageTitle);
  m_.MessageBuffer.Link.store(link);
  m_.MessageBuffer.Text.store(m_.MessageText);
  m_.MessageBuffer.State.store("Yeni");
  file.write(n, m_.MessageBuffer.encode().data());
}

void MessageStore::markRead(long n) {
  RecordFile file(m_.MessageFileName, MessageRecord::kSize);
  std::array<char, MessageRecord::kSize> bytes;
  file.read(n, bytes.data());
  m_.MessageBuffer = MessageRecord::decode(bytes);
  m_.MessageBuffer.State.store("Okundu");
  file.write(n, m_.MessageBuffer.encode().data());
}

void MessageStore::deleteAll() {
  deleteFile(m_.MessageFileName);
  ensurePlaceholder();
}

}  // namespace core
