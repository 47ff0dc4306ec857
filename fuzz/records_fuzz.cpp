// Arbitrary bytes as the two data files: every record decodes and encodes back to the
// same bytes, shows as valid UTF-8, and the store operations leave every whole record
// they do not write exactly as it was. A journal left for any record number is finished
// only for a record within the store or just past its end, and dropped otherwise.
#include <algorithm>

#include "core/cp1254.h"
#include "core/message_store.h"
#include "core/record_journal.h"
#include "core/settings_store.h"
#include "fuzz_support.h"

namespace {

using fuzzing::kRecord;
using fuzzing::require;

// Decodes each whole 260-byte record and ignores a trailing partial one. It checks the round trip
// and that Key, Title, Link and State convert from cp1254 to valid UTF-8.
void decodeMessageRecords(const std::string& bytes) {
  for (std::size_t at = 0; at + kRecord <= bytes.size(); at += kRecord) {
    std::array<char, kRecord> raw;
    bytes.copy(raw.data(), kRecord, at);
    const core::MessageRecord r = core::MessageRecord::decode(raw);
    require(r.encode() == raw, "a message record encodes back to its bytes");
    for (std::string_view field : {r.Key.trimmed(), r.Title.trimmed(), r.Link.trimmed(), r.State.trimmed()})
      require(fuzzing::validUtf8(core::cp1254ToUtf8(field)), "a field shows as UTF-8");
  }
}

// Uses the input as the settings file. It checks that the file reads back as its first 20 bytes,
// that both fields agree between decodeOption and checkValue, and that a write touches only record
// 1.
void decodeSettings(core::Module1& m, const std::string& bytes) {
  fuzzing::writeFile("ayarlar.svr", bytes);
  core::SettingsStore settings(m);
  settings.read();
  std::array<char, core::SettingsRecord::kSize> expected{};  // a file shorter than a record reads as NULs
  if (bytes.size() >= expected.size()) bytes.copy(expected.data(), expected.size());
  require(m.SettingsBuffer.encode() == expected, "the settings record reads back byte for byte");
  for (const auto* field : {&m.SettingsBuffer.Sound, &m.SettingsBuffer.Popup}) {
    core::StateCode option;
    core::SettingsStore::decodeOption(*field, option);
    // The option stays unset unless the field is "on" or "off", so is(2) holds exactly when the
    // field reads "on".
    require(option.is(2) == (core::SettingsStore::checkValue(*field) == 1), "an option and its check box agree");
  }
  // A Sound of 1 and a Popup of 0 write "on" and "off", each padded with spaces to 10 bytes.
  settings.write(1, 0);
  const std::string after = fuzzing::readFile("ayarlar.svr");
  require(after.substr(0, 20) == "on        off       ", "the settings are written as record 1");
  require(bytes.size() <= 20 || after.substr(20) == bytes.substr(20), "bytes after record 1 stay");
}

void storeOperations(core::Module1& m, const std::string& bytes) {
  fuzzing::writeFile("kayit.svr", bytes);
  core::MessageStore store(m);
  store.ensurePlaceholder();
  std::string file = fuzzing::readFile("kayit.svr");
  if (bytes.size() < kRecord) {
    require(file == fuzzing::placeholderRecord(), "a store without a whole record gets the placeholder");
  } else {
    require(file == bytes, "a store with a whole record is left alone");
  }
  // This is at least 1, because a shorter file was given the placeholder.
  const std::size_t whole = file.size() / kRecord;

  // Picks a record from 1 to whole by the first byte: with byte 7 and 3 whole records, 1 + 7 % 3 =
  // 2.
  const std::size_t marked = bytes.empty() ? 1 : 1 + static_cast<unsigned char>(bytes[0]) % whole;
  store.markRead(static_cast<long>(marked));
  std::string expected = file;
  expected.replace((marked - 1) * kRecord + 250, 10, "Okundu    ");
  file = fuzzing::readFile("kayit.svr");
  require(file == expected, "marking read changes only that record's state");

  // The key may be longer than its 50-character field and the text longer than its 100, so the
  // append has to cut both to width.
  m.MessageKey = bytes.substr(0, 60);
  m.MessageTitle = "t";
  m.MessageText = bytes.substr(bytes.size() / 2);
  store.appendMessage("http://h/");
  const std::string appended = fuzzing::readFile("kayit.svr");
  // Input bytes past the last whole record are not kept, because the new record starts at whole *
  // 260.
  require(appended.size() == (whole + 1) * kRecord, "an append follows the last whole record");
  require(appended.compare(0, whole * kRecord, file, 0, whole * kRecord) == 0, "an append keeps every whole record");
  store.readRecord(static_cast<long>(whole + 1));
  require(m.MessageBuffer.State.trimmed() == "Yeni", "the appended record reads back");
}

// The first 8 bytes give the journal's record number, which may be zero, negative or far past the
// store; the remaining bytes are the data file.
void leftJournal(core::Module1& m, const std::string& bytes) {
  fuzzing::writeFile("kayit.svr", bytes.substr(std::min<std::size_t>(bytes.size(), 8)));
  std::uint64_t number = 0;
  // Little-endian, since byte i is shifted by 8 * i: bytes 01 02 give 0x0201, which is 513.
  for (std::size_t i = 0; i < 8 && i < bytes.size(); ++i) number |= std::uint64_t(std::uint8_t(bytes[i])) << (8 * i);
  const auto record = static_cast<long>(number);
  std::string written = bytes;
  // The journal holds one whole record, made from the input cut or padded with 'j' to 260 bytes.
  written.resize(kRecord, 'j');
  // A writer killed after its journal was made and before it was removed.
  { const auto journal = core::RecordJournal::begin("kayit.svr", record, written.data(), kRecord); }

  const std::string before = fuzzing::readFile("kayit.svr");
  // recordCount must deal with the left journal: the checks below need the journal gone and, for a
  // record of ours, its bytes in the data file.
  core::MessageStore(m).recordCount();
  const std::string after = fuzzing::readFile("kayit.svr");
  require(!std::filesystem::exists(std::filesystem::symlink_status("kayit.svr.journal")), "the journal is gone");
  // A record within the store or one past its end, so with 2 whole records the numbers 1 to 3
  // qualify.
  const bool ours = record >= 1 && static_cast<std::uint64_t>(record) <= before.size() / kRecord + 1;
  if (!ours) {
    require(after == before, "a journal for a record beyond the store is dropped");
    return;
  }
  // When at + 260 passes the file's end, the record is an append, and the file grows to exactly
  // that size.
  const std::size_t at = static_cast<std::size_t>(record - 1) * kRecord;
  require(after.size() == std::max(before.size(), at + kRecord), "the journal's record is written in place");
  require(after.compare(at, kRecord, written) == 0, "the journal's record is written whole");
  require(after.compare(0, at, before, 0, at) == 0, "the records before it stay");
}

}  // namespace

// The input runs through all four checks in the emptied scratch directory, with both relative file
// names resolved there.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::ScratchDir dir;
  const auto inside = dir.enter();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  core::Module1 m;
  m.MessageFileName = "kayit.svr";
  m.SettingsFileName = "ayarlar.svr";
  decodeMessageRecords(bytes);
  decodeSettings(m, bytes);
  storeOperations(m, bytes);
  leftJournal(m, bytes);
  return 0;
}
