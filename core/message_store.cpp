#include "core/message_store.h"

#include "core/record_file.h"

namespace core {

namespace {
constexpr std::string_view kProductName = "SuvraTV Zezi";
}

void MessageStore::fillPlaceholder(MessageRecord& record) {
  record.Key.store(kProductName);
  record.Title.store(kProductName);
  record.Link.store(kProductName);
  record.Text.store(kProductName);
  record.State.store("bos");
}

double MessageStore::recordCount() const {
  return RecordFile(m_.MessageFileName, MessageRecord::kSize).recordCount();
}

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
