// The two data files, byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "core/disk_calls.h"
#include "core/file_error.h"
#include "core/message_store.h"
#include "core/record_file.h"
#include "core/record_journal.h"
#include "core/settings_store.h"
#include "support/journal_bytes.h"
#include "support/temp_dir.h"

using testing_support::journalOf;

namespace {

using testing_support::readFile;
using testing_support::TempWorkDir;
using testing_support::writeFile;

// One 260-byte record that the store keeps first: "SuvraTV Zezi" padded to 50, 50, 50 and 100
// bytes (12 + 38 three times, then 12 + 88), then the 10-byte state "bos", so 150 + 100 + 10 =
// 260.
const std::string kPlaceholder = "SuvraTV Zezi" + std::string(38, ' ') + "SuvraTV Zezi" + std::string(38, ' ') +
                                 "SuvraTV Zezi" + std::string(38, ' ') + "SuvraTV Zezi" + std::string(88, ' ') + "bos" +
                                 std::string(7, ' ');

// Builds a record as the store lays it out: fields of 50, 50, 50, 100 and 10 bytes, 260 in all.
std::string record(const std::string& key, const std::string& title, const std::string& link, const std::string& text,
                   const std::string& state) {
  auto pad = [](std::string s, size_t n) {
    // resize pads a short field with spaces and cuts a long one, so a 60-byte title keeps only its
    // first 50 bytes.
    s.resize(n, ' ');
    return s;
  };
  return pad(key, 50) + pad(title, 50) + pad(link, 50) + pad(text, 100) + pad(state, 10);
}

class Stores : public ::testing::Test {
 protected:
  // The names are set on the module the stores were built with, and every test below uses these
  // relative names.
  Stores() {
    m.MessageFileName = "kayit.svr";
    m.SettingsFileName = "ayarlar.svr";
  }
  TempWorkDir dir;
  core::Module1 m;
  core::MessageStore messages{m};
  core::SettingsStore settings{m};
};

TEST_F(Stores, PlaceholderIsWrittenOnlyIntoAStoreShorterThanOneRecord) {
  // Lengths 0, 1 and 259 fall short of one 260-byte record and are replaced by the placeholder.
  // Lengths of 260 and more stay byte for byte, even 400, which is not a whole number of records.
  struct Case {
    std::string before;
    std::string after;
  } cases[] = {
      {"", kPlaceholder},
      {std::string(1, 'x'), kPlaceholder},
      {std::string(259, 'x'), kPlaceholder},
      {std::string(260, 'x'), std::string(260, 'x')},
      {std::string(400, 'x'), std::string(400, 'x')},
      {std::string(520, 'y'), std::string(520, 'y')},
  };
  for (const Case& c : cases) {
    writeFile("kayit.svr", c.before);
    messages.ensurePlaceholder();
    EXPECT_EQ(readFile("kayit.svr"), c.after) << c.before.size() << " bytes before";
  }
  // A store that does not exist is created holding the placeholder alone.
  std::filesystem::remove("kayit.svr");
  messages.ensurePlaceholder();
  EXPECT_EQ(readFile("kayit.svr"), kPlaceholder) << "missing file";
}

TEST_F(Stores, RecordCountIsTheLengthOver260AsARealNumber) {
  writeFile("kayit.svr", std::string(259, 'x'));
  // 259 bytes give 0.996…, not 0: the count is not rounded down to whole records.
  EXPECT_DOUBLE_EQ(messages.recordCount(), 259.0 / 260.0);
  writeFile("kayit.svr", std::string(520, 'x'));
  EXPECT_DOUBLE_EQ(messages.recordCount(), 2.0);
}

TEST_F(Stores, AppendedMessagesFollowInArrivalOrderWithTheirFieldsCutAndPadded) {
  // The placeholder is record 1, so the two messages become records 2 and 3.
  messages.ensurePlaceholder();
  m.MessageKey = "key-1";
  // 60 bytes, cut to the 50 of the title field in the file.
  m.MessageTitle = std::string(60, 'T');
  // A byte above 0x7F is stored as it is.
  m.MessageText = "Metin \xFE";
  messages.appendMessage("http://a/1");
  m.MessageKey = "key-2";
  m.MessageTitle = "abc";
  // 120 bytes, cut to the 100 of the text field.
  m.MessageText = std::string(120, 'x');
  messages.appendMessage("http://a/2");

  EXPECT_EQ(readFile("kayit.svr"), kPlaceholder +
                                       record("key-1", std::string(50, 'T'), "http://a/1", "Metin \xFE", "Yeni") +
                                       record("key-2", "abc", "http://a/2", std::string(100, 'x'), "Yeni"));
  // Record numbers count from 1, so record 3 starts at (3 - 1) * 260 = 520, which is the second
  // appended message.
  messages.readRecord(3);
  EXPECT_EQ(m.MessageBuffer.Title.trimmed(), "abc");
}

TEST_F(Stores, MarkReadRewritesOnlyTheStateBytesOfThatRecord) {
  const std::string before = kPlaceholder + record("a", "A", "l1", "t1", "Yeni") +
                             record("b", "B", "l2", std::string(100, 'z'), "Yeni") +
                             record("c", "C", "l3", "t3", "Yeni");
  writeFile("kayit.svr", before);
  messages.markRead(3);
  const std::string after = readFile("kayit.svr");
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    // Record 3 spans bytes 520 to 779, and its state field is the last 10 of them: (3 - 1) * 260 +
    // 250 = 770 to 779. These are the only bytes allowed to change.
    if (i >= 770 && i <= 779) continue;
    ASSERT_EQ(after[i], before[i]) << "byte " << i;
  }
  EXPECT_EQ(after.substr(770, 10), "Okundu    ");

  // Writing "Okundu" over "Okundu" leaves the same bytes.
  messages.markRead(3);
  EXPECT_EQ(readFile("kayit.svr"), after) << "marking a read message again changes nothing";
}

TEST_F(Stores, DeleteAllLeavesExactlyThePlaceholder) {
  writeFile("kayit.svr", kPlaceholder + record("a", "A", "l", "t", "Yeni"));
  messages.deleteAll();
  EXPECT_EQ(readFile("kayit.svr"), kPlaceholder);
  std::filesystem::remove("kayit.svr");
  // deleteAll works on a store that does not exist as well as on one that does.
  messages.deleteAll();
  EXPECT_EQ(readFile("kayit.svr"), kPlaceholder) << "a store that is already gone is simply recreated";
}

TEST_F(Stores, ARecordOutsideTheFileReadsAsNulBytes) {
  // A 360-byte file: record 2 would need bytes 260 to 519, and only the first 100 of them exist.
  writeFile("kayit.svr", kPlaceholder + std::string(100, 'p'));
  messages.readRecord(2);
  // Even the 100 bytes that do exist are not returned. A record not wholly inside the file reads
  // as 260 NUL bytes.
  EXPECT_EQ(m.MessageBuffer.Key.raw(), std::string(50, '\0'));
  messages.readRecord(1);
  // Record 1 lies wholly inside the file and reads as usual.
  EXPECT_EQ(m.MessageBuffer.State.trimmed(), "bos");
}

TEST_F(Stores, SettingsDecodeOnlyExactOnAndOff) {
  // A settings record is 20 bytes: a 10-byte sound field, then a 10-byte popup field. decodeOption
  // gives 2 for "on" and 1 for "off" after spaces are trimmed from both ends, and checkValue gives
  // 1 for "on" and 0 otherwise. {} marks an option left undecoded.
  struct Case {
    std::string file;
    core::StateCode sound, popup;
    int check1, check2;
  } cases[] = {
      {"on        off       ", 2, 1, 1, 0},
      {"off       on        ", 1, 2, 0, 1},
      {"  on      on        ", 2, 2, 1, 1},
      {"On        OFF       ", {}, {}, 0, 0},
      {"", {}, {}, 0, 0},
      {"on        ", {}, {}, 0, 0},  // shorter than one record: nothing to decode
      {std::string("on\0\0\0\0\0\0\0\0off       ", 20), {}, 1, 0, 0},
      {"on\ton     off\t      ", {}, {}, 0, 0},  // a tab is not trimmed
  };
  // Case matters, as "On" and "OFF" show. NUL bytes are not trimmed either, so "on" followed by
  // eight NULs is not decoded, while the popup's "off" still is.
  for (const Case& c : cases) {
    writeFile("ayarlar.svr", c.file);
    settings.read();
    // These are made fresh on each pass, so a field that does not decode leaves them empty,
    // matching {}.
    core::StateCode sound, popup;
    core::SettingsStore::decodeOption(m.SettingsBuffer.Sound, sound);
    core::SettingsStore::decodeOption(m.SettingsBuffer.Popup, popup);
    EXPECT_EQ(sound, c.sound) << c.file;
    EXPECT_EQ(popup, c.popup) << c.file;
    EXPECT_EQ(core::SettingsStore::checkValue(m.SettingsBuffer.Sound), c.check1) << c.file;
    EXPECT_EQ(core::SettingsStore::checkValue(m.SettingsBuffer.Popup), c.check2) << c.file;
  }
}

TEST_F(Stores, AnUndecodableFieldKeepsTheOptionsPreviousValue) {
  writeFile("ayarlar.svr", "maybe     on        ");
  settings.read();
  // Set beforehand, so the test can see that "maybe" does not overwrite it.
  core::StateCode sound = 2;
  core::SettingsStore::decodeOption(m.SettingsBuffer.Sound, sound);
  EXPECT_EQ(sound, core::StateCode(2));
}

TEST_F(Stores, WritingSettingsStoresOnAndOffPadded) {
  // A store that does not exist is created and left empty; read writes nothing into it.
  settings.read();  // an empty, fresh file
  EXPECT_TRUE(std::filesystem::exists("ayarlar.svr"));
  EXPECT_EQ(readFile("ayarlar.svr"), "");
  // The first argument sets the sound field and the second the popup field. 0 writes "off" and 1
  // writes "on", each padded to 10 bytes.
  settings.write(0, 0);
  EXPECT_EQ(readFile("ayarlar.svr"), "off       off       ");
  settings.write(1, 1);
  EXPECT_EQ(readFile("ayarlar.svr"), "on        on        ");
  // 7 leaves the popup field as the previous write left it.
  settings.write(1, 7);
  EXPECT_EQ(readFile("ayarlar.svr"), "on        on        ") << "a check value other than 0 or 1 leaves the field";
}

TEST_F(Stores, AFileThatCannotBeOpenedIsAnErrorNamingFileAndDirectory) {
  std::filesystem::create_directory("kayit.svr");  // even root cannot open a directory for writing
  try {
    messages.ensurePlaceholder();
    FAIL() << "no error";
  } catch (const core::FileError& e) {
    const std::string what = e.what();
    // The error names the file, the directory it was opened in, and the system's text for the
    // failure.
    EXPECT_NE(what.find("kayit.svr"), std::string::npos) << what;
    EXPECT_NE(what.find(dir.path().string()), std::string::npos) << what;
    EXPECT_NE(what.find("Is a directory"), std::string::npos) << what;
  }
}

TEST_F(Stores, ANextOpeningFinishesTheWriteAKilledProcessLeftInItsJournal) {
  const std::string two = kPlaceholder + record("a", "A", "l", "t", "Yeni");
  const std::string read = record("a", "A", "l", "t", "Okundu");
  const std::string appended = record("b", "B", "l", "t", "Yeni");
  // The journal lies at the store's name plus ".journal" and holds a record number and that
  // record's bytes. In the first row the store was torn mid-write: the first 100 bytes of record 2
  // are new, and two.substr(360) supplies the old record's bytes 100 to 259, so the file is still
  // 520 bytes. Opening writes the whole record from the journal. A journal cut to 200 bytes, or
  // one holding a 5-byte record, is not used.
  struct Case {
    std::string name, store, journal, after;
  } cases[] = {
      {"a mark read cut short", kPlaceholder + read.substr(0, 100) + two.substr(360), journalOf(2, read),
       kPlaceholder + read},
      {"an append cut short", two + appended.substr(0, 77), journalOf(3, appended), two + appended},
      {"a journal cut short: the store was not touched yet", two, journalOf(3, appended).substr(0, 200), two},
      {"a journal of another record length", two, journalOf(3, "short"), two},
  };
  for (const Case& c : cases) {
    writeFile("kayit.svr", c.store);
    writeFile("kayit.svr.journal", c.journal);
    // Any opening, even a count, first finishes or drops the journal, and the journal is gone
    // afterwards either way.
    messages.recordCount();
    EXPECT_EQ(readFile("kayit.svr"), c.after) << c.name;
    EXPECT_FALSE(std::filesystem::exists("kayit.svr.journal")) << c.name;
  }
}

// A journal that passes its checksum but names a record that no write of ours can have
// been writing is dropped: the file stays as it was, and works on.
TEST_F(Stores, AJournalNamingARecordBeyondTheFileIsDroppedAndTheFileWorksOn) {
  const std::string two = kPlaceholder + record("a", "A", "l", "t", "Yeni");
  const std::string appended = record("b", "B", "l", "t", "Yeni");
  // Record 3 is one past the end of the two-record file, where an append writes. Every other
  // number names no record a write could have been writing, including 0 and numbers whose offset
  // (n - 1) * 260 does not fit in 64 bits.
  struct Case {
    std::uint64_t record;
    bool finished;
  } cases[] = {
      {3, true},  // just past the end: an append the kill cut before it touched the file
      {4, false},          {1ull << 32, false}, {1ull << 40, false}, {(1ull << 63) - 1, false},
      {1ull << 63, false}, {~0ull, false},      {0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    writeFile("kayit.svr", two);
    writeFile("kayit.svr.journal", journalOf(c.record, appended));
    EXPECT_NO_THROW(messages.recordCount());
    ASSERT_EQ(std::filesystem::file_size("kayit.svr"), (c.finished ? 3u : 2u) * 260);
    EXPECT_EQ(readFile("kayit.svr"), c.finished ? two + appended : two);
    EXPECT_FALSE(std::filesystem::exists("kayit.svr.journal"));
    // The store must still take a new message, one record past wherever it ended.
    m.MessageKey = "c";
    messages.appendMessage("l");
    EXPECT_EQ(std::filesystem::file_size("kayit.svr"), (c.finished ? 4u : 3u) * 260);
  }

  const std::string onOff = "on        off       ";
  // The settings file holds a single 20-byte record, so 3 and beyond name nothing, and the
  // journal's bytes must not reach the file.
  for (const std::uint64_t n : {3ull, 1ull << 32, 1ull << 40, 1ull << 63}) {
    SCOPED_TRACE(n);
    writeFile("ayarlar.svr", onOff);
    writeFile("ayarlar.svr.journal", journalOf(n, "off       on        "));
    EXPECT_NO_THROW(settings.read());
    ASSERT_EQ(std::filesystem::file_size("ayarlar.svr"), 20u);
    EXPECT_EQ(readFile("ayarlar.svr"), onOff);
    EXPECT_FALSE(std::filesystem::exists("ayarlar.svr.journal"));
    // A later write still works, going through a journal of its own.
    settings.write(0, 1);
    EXPECT_EQ(readFile("ayarlar.svr"), "off       on        ");
  }
}

TEST_F(Stores, ARecordNumberWhoseOffsetWouldOverflowIsAnErrorAndReadsAsNulBytes) {
  writeFile("kayit.svr", kPlaceholder);
  // Opened directly, with 260-byte records.
  core::RecordFile file("kayit.svr", 260);
  std::array<char, 260> bytes;
  // Filled with 'x' so the test can see that the read overwrites every byte.
  bytes.fill('x');
  // LONG_MAX times 260 does not fit in a long. The read gives NUL bytes, as for a record outside
  // the file, and the write throws, leaving the file as it was.
  file.read(std::numeric_limits<long>::max(), bytes.data());
  EXPECT_EQ(std::string(bytes.data(), 260), std::string(260, '\0'));
  EXPECT_THROW(file.write(std::numeric_limits<long>::max(), bytes.data()), core::FileError);
  EXPECT_EQ(readFile("kayit.svr"), kPlaceholder);
}

// A process that hangs is ended by the alarm, which fails the test.
class WithinDeadline {
 public:
  // alarm(60) delivers SIGALRM after 60 seconds, and its default action ends the process. The
  // destructor's alarm(0) cancels it once the test is done.
  WithinDeadline() { ::alarm(60); }
  ~WithinDeadline() { ::alarm(0); }
};

TEST_F(Stores, AJournalThatIsNotARegularFileOfItsOwnIsNeitherReadNorWrittenThrough) {
  const WithinDeadline deadline;
  const std::string victim = "victim's own bytes, longer than nothing";
  const std::string two = kPlaceholder + record("a", "A", "l", "t", "Yeni");
  // Inside a lambda, ASSERT returns only from the lambda, which is why HasFatalFailure is checked
  // after c.make().
  auto fifo = [] { ASSERT_EQ(::mkfifo("kayit.svr.journal", 0644), 0); };
  auto symlink = [] { std::filesystem::create_symlink("victim", "kayit.svr.journal"); };
  auto hardLink = [] { std::filesystem::create_hard_link("victim", "kayit.svr.journal"); };
  struct Case {
    const char* name;
    std::function<void()> make;
  } cases[] = {{"a FIFO", fifo}, {"a symbolic link", symlink}, {"a second name of another file", hardLink}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("kayit.svr", two);
    // A valid journal of another record behind the link must not be taken either.
    writeFile("victim", journalOf(2, record("x", "X", "l", "t", "Okundu")));
    const std::string victimBefore = readFile("victim");
    c.make();
    ASSERT_FALSE(HasFatalFailure());

    const std::string appended = record("b", "B", "l", "t", "Yeni");
    // begin returns nothing when the journal path is not a regular file of its own. It does not
    // write through the link or into the FIFO, so the victim keeps its bytes.
    EXPECT_FALSE(core::RecordJournal::begin("kayit.svr", 3, appended.data(), 260).has_value())
        << "a write goes unprotected";
    EXPECT_EQ(readFile("victim"), victimBefore);

    messages.recordCount();  // opening the store forgets what lies at the journal's path
    EXPECT_EQ(readFile("kayit.svr"), two);
    // symlink_status looks at the link itself, so even a dangling link would count as present
    // here; nothing at all may be left at the path.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("kayit.svr.journal")));
    m.MessageKey = "b";
    // The append goes ahead without a journal and grows the store to three records, and the victim
    // still keeps its bytes.
    messages.appendMessage("l");
    EXPECT_EQ(readFile("victim"), victimBefore);
    EXPECT_EQ(readFile("kayit.svr").size(), 3u * 260);
    std::filesystem::remove("victim");
  }
}

TEST_F(Stores, ADataFileThatIsAFifoOrADeviceIsAnErrorNamingItNotAWait) {
  const WithinDeadline deadline;
  // The store's path is a FIFO and the settings' path is a link to /dev/null; neither is a regular
  // file. Opening a FIFO could wait for a writer, hence the deadline.
  ASSERT_EQ(::mkfifo("kayit.svr", 0644), 0);
  std::filesystem::create_symlink("/dev/null", "ayarlar.svr");
  // Each step must throw a FileError naming the file in double quotes, the directory and the
  // reason text.
  auto expectRefused = [&](const std::function<void()>& step, const std::string& file) {
    try {
      step();
      ADD_FAILURE() << "no error for " << file;
    } catch (const core::FileError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("\"" + file + "\""), std::string::npos) << what;
      EXPECT_NE(what.find(dir.path().string()), std::string::npos) << what;
      EXPECT_NE(what.find("normal bir dosya değil"), std::string::npos) << what;
    }
  };
  expectRefused([&] { messages.ensurePlaceholder(); }, "kayit.svr");
  expectRefused([&] { messages.readRecords(1, [](long) {}); }, "kayit.svr");
  expectRefused([&] { messages.markRead(2); }, "kayit.svr");
  expectRefused([&] { settings.read(); }, "ayarlar.svr");
  expectRefused([&] { settings.write(1, 1); }, "ayarlar.svr");
}

// What may lie at a data file's or a journal's path when others could write the data
// directory, or by a mistake: the store refuses it or passes it by, and the file it leads
// to, or that belongs to another user, keeps its bytes (or stays missing). Another
// user's files can only be made as root; those rows are skipped otherwise.
TEST_F(Stores, WhatLiesAtADataFileOrJournalPathIsNeitherWrittenThroughNorReplayed) {
  const WithinDeadline deadline;
  // The user id that lchown gives the planted files. lchown changes the path itself rather than
  // what a link leads to, and only root may give files away.
  constexpr uid_t kOtherUser = 65534;
  // Inside dir but outside each row's own directory, so a link at a row's data path leads to a
  // file the store must not write.
  const std::filesystem::path elsewhere = dir.path() / "elsewhere";
  std::filesystem::create_directory(elsewhere);
  const std::string own = "a file of the user's own, outside the data directory\n";
  const std::string two = kPlaceholder + record("a", "A", "l", "t", "Yeni");
  const std::string forgedRecord = record("forged", "F", "http://127.0.0.2/", "t", "Yeni");
  const std::string offOff = "off       off       ";
  auto ofAnotherUser = [](const char* path) { ASSERT_EQ(::lchown(path, kOtherUser, kOtherUser), 0); };
  auto append = [&] {
    m.MessageKey = "b";
    m.MessageTitle = "B";
    m.MessageText = "t";
    messages.appendMessage("l");
  };
  const std::string appended = two + record("b", "B", "l", "t", "Yeni");

  // A null refusal means use must succeed; otherwise use must throw a FileError holding that
  // reason and the row's directory. watched must keep watchedBytes or, when those are nullopt, not
  // exist even as a dangling link. storeAfter is checked only when it is not empty.
  struct Case {
    const char* name;
    bool needsRoot;
    std::function<void()> plant;
    std::function<void()> use;
    const char* refusal;  // the reason the error gives; nothing when the store goes on
    std::filesystem::path watched;
    std::optional<std::string> watchedBytes;  // nothing: it must not come to exist
    std::string storeAfter;                   // kayit.svr's bytes afterwards ("" for none)
  } cases[] = {
      {"the store, a link to a file elsewhere", false,
       [&] {
         writeFile(elsewhere / "own", own);
         std::filesystem::create_symlink(elsewhere / "own", "kayit.svr");
       },
       [&] { messages.ensurePlaceholder(); }, "normal bir dosya değil", elsewhere / "own", own, ""},
      {"the store, a link to a missing file elsewhere", false,
       [&] { std::filesystem::create_symlink(elsewhere / "new", "kayit.svr"); }, [&] { messages.ensurePlaceholder(); },
       "normal bir dosya değil", elsewhere / "new", std::nullopt, ""},
      {"the settings, a link to a file elsewhere", false,
       [&] {
         writeFile(elsewhere / "own", own);
         std::filesystem::create_symlink(elsewhere / "own", "ayarlar.svr");
       },
       [&] { settings.write(1, 1); }, "normal bir dosya değil", elsewhere / "own", own, ""},
      {"the store, another user's file", true,
       [&] {
         writeFile("kayit.svr", two);
         ofAnotherUser("kayit.svr");
       },
       append, "dosya başka bir kullanıcıya ait", "kayit.svr", two, two},
      {"the store's journal, another user's file", true,
       [&] {
         writeFile("kayit.svr", two);
         // A valid journal for record 2, owned by another user. It is neither replayed nor
         // removed, so the append lands after the untouched record 2, and the journal keeps its
         // bytes.
         writeFile("kayit.svr.journal", journalOf(2, forgedRecord));
         ofAnotherUser("kayit.svr.journal");
       },
       append, nullptr, "kayit.svr.journal", journalOf(2, forgedRecord), appended},
      {"the settings' journal, another user's file", true,
       [&] {
         writeFile("ayarlar.svr", offOff);
         // This journal would turn both options on; since another user owns it, it is not
         // replayed.
         writeFile("ayarlar.svr.journal", journalOf(1, "on        on        "));
         ofAnotherUser("ayarlar.svr.journal");
       },
       [&] {
         settings.read();
         EXPECT_EQ(readFile("ayarlar.svr"), offOff) << "the options stay off";
       },
       nullptr, "ayarlar.svr.journal", journalOf(1, "on        on        "), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Root-only rows are passed over here. The test is marked skipped at the end, after the other
    // rows have run.
    if (c.needsRoot && ::geteuid() != 0) continue;
    // Each row plants its files in a fresh directory, whose path the error must name.
    const TempWorkDir rowDir;
    c.plant();
    ASSERT_FALSE(HasFatalFailure());
    try {
      c.use();
      EXPECT_EQ(c.refusal, nullptr) << "no error";
    } catch (const core::FileError& e) {
      const std::string what = e.what();
      ASSERT_NE(c.refusal, nullptr) << what;
      EXPECT_NE(what.find(c.refusal), std::string::npos) << what;
      EXPECT_NE(what.find(rowDir.path().string()), std::string::npos) << what;
    }
    if (c.watchedBytes) {
      EXPECT_EQ(readFile(c.watched), *c.watchedBytes);
    } else {
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(c.watched)));
    }
    if (!c.storeAfter.empty()) {
      EXPECT_EQ(readFile("kayit.svr"), c.storeAfter);
    }
    // elsewhere outlives the rows, so its file is removed before the next row writes it again.
    std::filesystem::remove(elsewhere / "own");
  }
  if (::geteuid() != 0) GTEST_SKIP() << "the rows of another user's files need root";
}

// The steps of a write reach the disk so that a power cut at any moment leaves the old
// record or the new one: the journal and its name first, then the record, then the
// journal goes. The same when the next opening finishes a write left unfinished.
TEST_F(Stores, EveryWriteReachesTheDiskInAnOrderThatSurvivesAPowerCut) {
  using core::disk::Call;
  using core::disk::Op;
  messages.ensurePlaceholder();
  std::vector<Call> calls;
  // The observer sees each disk call in the order it is made.
  core::disk::setObserver([&](const Call& call) { calls.push_back(call); });
  // Clears the observer when the test leaves, even after a failed ASSERT.
  struct Reset {
    ~Reset() { core::disk::setObserver(nullptr); }
  } reset;
  const std::string journal = "kayit.svr.journal";
  // A protected write: the journal is truncated, written and synced, then the directory is synced
  // so that the journal's name survives too. Only then is the record written and synced, and the
  // journal removed last.
  const std::vector<Call> write = {{Op::Truncate, journal},  {Op::Write, journal},     {Op::Sync, journal},
                                   {Op::SyncDirectory, "."}, {Op::Write, "kayit.svr"}, {Op::Sync, "kayit.svr"},
                                   {Op::Remove, journal}};
  const Call openingForgets{Op::Remove, journal};  // finds no journal: nothing else

  m.MessageKey = "k";
  messages.appendMessage("l");
  // Each call opens the store again, and an opening that finds no journal makes only this one
  // Remove before the write.
  std::vector<Call> expected = {openingForgets};
  expected.insert(expected.end(), write.begin(), write.end());
  EXPECT_EQ(calls, expected) << "append";

  calls.clear();
  messages.markRead(2);
  EXPECT_EQ(calls, expected) << "mark read";

  calls.clear();
  writeFile(journal, journalOf(2, record("k", "", "l", "", "Yeni")));
  messages.recordCount();
  // Finishing a leftover journal takes only the last three steps, because the journal is already
  // on disk.
  EXPECT_EQ(calls, (std::vector<Call>{{Op::Write, "kayit.svr"}, {Op::Sync, "kayit.svr"}, {Op::Remove, journal}}))
      << "finishing a write left in the journal";
  EXPECT_EQ(readFile("kayit.svr"), kPlaceholder + record("k", "", "l", "", "Yeni"));
}

TEST_F(Stores, ReadingAllRecordsGoesInOrderOverWholeRecordsOnlyAndFinishesAnUnfinishedWriteFirst) {
  // readRecords fills m.MessageBuffer with each record before calling back with that record's
  // number.
  auto keysFrom = [&](long first) {
    std::vector<std::string> seen;
    messages.readRecords(first, [&](long n) {
      seen.push_back(std::to_string(n) + ":" + std::string(m.MessageBuffer.Key.trimmed()) + ":" +
                     std::string(m.MessageBuffer.State.trimmed()));
    });
    return seen;
  };
  const std::string two = kPlaceholder + record("a", "A", "l", "t", "Yeni");
  // Record 2 is torn as in the journal test, followed by the 7 bytes "partial": 527 bytes in all,
  // which is 2 whole records.
  writeFile("kayit.svr",
            kPlaceholder + record("a", "A", "l", "t", "Okundu").substr(0, 100) + two.substr(360) + "partial");
  writeFile("kayit.svr.journal", journalOf(2, record("a", "A", "l", "t", "Okundu")));
  // The journal is replayed before reading, so record 2 reads as "Okundu". The 7-byte tail is no
  // record, so reading from 3 calls back on nothing.
  EXPECT_EQ(keysFrom(2), std::vector<std::string>{"2:a:Okundu"});
  EXPECT_EQ(keysFrom(3), std::vector<std::string>{});

  // More records than one read takes.
  std::string many = kPlaceholder;
  std::vector<std::string> expected;
  // Records 2 to 700, 699 of them. Reading from 250 must call back on the last 451, in order.
  for (long n = 2; n <= 700; ++n) {
    many += record("k" + std::to_string(n), "T", "l", "t", "Yeni");
    if (n >= 250) expected.push_back(std::to_string(n) + ":k" + std::to_string(n) + ":Yeni");
  }
  writeFile("kayit.svr", many);
  EXPECT_EQ(keysFrom(250), expected);
}

TEST_F(Stores, AFinishedWriteLeavesNoJournalAndDeleteAllForgetsAStaleOne) {
  messages.ensurePlaceholder();
  m.MessageKey = "k";
  messages.appendMessage("l");
  EXPECT_FALSE(std::filesystem::exists("kayit.svr.journal"));

  // A leftover journal for record 5, with the store itself gone.
  writeFile("kayit.svr.journal", journalOf(5, record("z", "Z", "l", "t", "Yeni")));
  std::filesystem::remove("kayit.svr");
  // deleteAll drops the journal rather than replaying it, leaving the placeholder alone.
  messages.deleteAll();
  EXPECT_EQ(readFile("kayit.svr"), kPlaceholder);
}

}  // namespace
