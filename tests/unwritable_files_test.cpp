// Data files and a working directory that the client may not write. File modes do not
// stop root, so the client runs as the unprivileged user nobody (as itself when the
// tests do not run as root), from a copy of the client driver, in a directory of its own.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <optional>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempWorkDir;
using testing_support::writeFile;

// Cuts text to width and pads it with spaces to that width. For example, padded("abc", 5) is "abc
// " and padded("abcdef", 3) is "abc".
std::string padded(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}
// A stored record is five fixed-width fields, 50+50+50+100+10 = 260 characters. The last field
// starts at offset 250, which is where a later test replaces it.
std::string record(std::string_view key, std::string_view link) {
  return padded(key, 50) + padded("T", 50) + padded(link, 50) + padded("x", 100) + padded("Yeni", 10);
}
// The store's first record has the same widths. Every expected store content in these tests begins
// with it.
const std::string kPlaceholder = padded("SuvraTV Zezi", 50) + padded("SuvraTV Zezi", 50) + padded("SuvraTV Zezi", 50) +
                                 padded("SuvraTV Zezi", 100) + padded("bos", 10);
const std::string kStored = kPlaceholder + record("old", "http://h/old");
const std::string kNewRecord = record("new", "http://h/new");
// The line the driver prints when it announces the feed's new link. Counting it tells whether a
// record was announced once or again.
const std::string kNotice = "haberci.link navigate http://h/new\n";

// Counts occurrences that may overlap, since each search restarts one past the last match. For
// example, "aa" occurs 3 times in "aaaa".
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class Unwritable : public ::testing::Test {
 protected:
  // Only when the tests run as root does uid_ get a value, taken from "nobody". The group is
  // "nogroup" if it exists, otherwise that user's own group. The temp directory gets 0755 and the
  // driver copy gets 0755 so that user can reach and run them. feed.txt lies beside work, where
  // kPollTwice names it as ../feed.txt.
  void SetUp() override {
    if (::geteuid() == 0) {
      const passwd* user = ::getpwnam("nobody");
      ASSERT_NE(user, nullptr);
      const group* nogroup = ::getgrnam("nogroup");
      uid_ = user->pw_uid;
      gid_ = nogroup ? nogroup->gr_gid : user->pw_gid;
    }
    fs::permissions(dir.path(), fs::perms(0755));
    fs::copy_file(CLIENT_DRIVER, driver);
    fs::permissions(driver, fs::perms(0755));
    writeFile("feed.txt", "h_update=1\nT\nhttp://h/new\nnew\nx\n");
    fs::create_directory(work);
  }

  // Lets the client write a path: the directory and files it is to own.
  void giveToClient(const fs::path& path) {
    // Without uid_ the client runs as the test's own user, which already owns what the test
    // creates, so nothing is changed.
    if (uid_) {
      ASSERT_EQ(::chown(path.c_str(), *uid_, gid_), 0);
    }
  }
  // work keeps its search bit at 0555, so files inside can still be opened while nothing can be
  // created or removed there. Plain files get 0444.
  void readOnly(const fs::path& path) { fs::permissions(path, fs::perms(path == work ? 0555 : 0444)); }

  // Runs the driver with the steps in the working directory; returns what it printed.
  std::string run(std::vector<std::string> steps) {
    // The child's standard output goes into the pipe and becomes the returned text.
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      // Exit code 126 marks a failed set-up and 127 a failed exec. Either one fails the exit check
      // in the parent.
      if (::chdir(work.c_str()) != 0) ::_exit(126);
      // Groups are dropped and the group id is set before setuid, because those calls need root,
      // which setuid gives up.
      if (uid_ && (::setgroups(0, nullptr) != 0 || ::setgid(gid_) != 0 || ::setuid(*uid_) != 0)) ::_exit(126);
      // steps was taken by value, so its strings can lend non-const char pointers to execv.
      // argv[0] is the driver path.
      std::vector<char*> args{const_cast<char*>(driver.c_str())};
      for (auto& s : steps) args.push_back(s.data());
      args.push_back(nullptr);
      ::execv(driver.c_str(), args.data());
      ::_exit(127);
    }
    ::close(out[1]);
    std::string printed;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) printed.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The driver has to exit with status 0 even when the client under test ended with a message.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the driver failed: " << status << "\n" << printed;
    return printed;
  }

  // The program ended after one message box that names the file, the directory it was
  // looked for in, and the reason.
  void expectEndedNaming(const std::string& printed, const std::string& file) {
    // Checks the first critical box line for the file name in quotes, the work directory and the
    // text of EACCES. It also checks that exactly one message box appeared in all the output and
    // that the process ended with 1.
    const auto box = printed.find("messageBox critical ");
    ASSERT_NE(box, std::string::npos) << printed;
    // When no newline follows, the length becomes huge and substr takes the rest of the output.
    const std::string line = printed.substr(box, printed.find('\n', box) - box);
    EXPECT_NE(line.find("\"" + file + "\""), std::string::npos) << line;
    EXPECT_NE(line.find(work.string()), std::string::npos) << line;
    EXPECT_NE(line.find(std::strerror(EACCES)), std::string::npos) << line;
    EXPECT_EQ(count(printed, "messageBox"), 1u) << printed;
    EXPECT_NE(printed.find("process end 1\n"), std::string::npos) << printed;
  }

  TempWorkDir dir;
  fs::path work = dir.path() / "work";
  fs::path driver = dir.path() / "client_driver";
  std::optional<uid_t> uid_;
  gid_t gid_ = 0;
};

// Points the driver at the feed and then advances twice, so the new record is polled twice.
const std::vector<std::string> kPollTwice = {"feed=../feed.txt", "advance=65500", "advance=65500"};

// Appends b to a copy of a, so step lists can be joined with +.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(Unwritable, AReadOnlyStoreEndsStartUpWithAMessageAndIsNotTouched) {
  giveToClient(work);
  writeFile(work / "kayit.svr", kStored);
  readOnly(work / "kayit.svr");
  expectEndedNaming(run({"start"}), "kayit.svr");
  // The store that could not be opened for writing keeps its bytes.
  EXPECT_EQ(readFile(work / "kayit.svr"), kStored);
}

TEST_F(Unwritable, ADirectoryThatCannotTakeTheStoreEndsStartUpWithAMessage) {
  // work is not given to the client and is made 0555, so the store cannot be created in it.
  readOnly(work);
  expectEndedNaming(run({"start"}), "kayit.svr");
  EXPECT_FALSE(fs::exists(work / "kayit.svr"));
}

TEST_F(Unwritable, AStoreThatBecomesReadOnlyIsSkippedByThePollAndTheList) {
  giveToClient(work);
  writeFile(work / "kayit.svr", kStored);
  giveToClient(work / "kayit.svr");
  // The driver's chmod step makes the store read-only after start, before the polls.
  const std::string printed = run(std::vector<std::string>{"start", "chmod=kayit.svr:0444"} + kPollTwice +
                                  std::vector<std::string>{"settings"});
  EXPECT_EQ(printed.find("messageBox"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("process end"), std::string::npos) << printed;
  // The record could not be stored, so the second poll announces it again.
  EXPECT_EQ(count(printed, kNotice), 2u) << "announced again, as it could not be stored\n" << printed;
  EXPECT_EQ(printed.find("list "), std::string::npos) << "the list is left empty\n" << printed;
  EXPECT_EQ(readFile(work / "kayit.svr"), kStored);
}

// The files themselves stay writable: messages are still stored and marked, in place.
TEST_F(Unwritable, ADirectoryThatBecomesUnwritableStillStoresButCannotCreateTheSettingsFile) {
  giveToClient(work);
  const std::string printed =
      run(std::vector<std::string>{"start", "chmod=.:0555"} + kPollTwice + std::vector<std::string>{"settings"});
  EXPECT_EQ(count(printed, kNotice), 1u) << printed;
  expectEndedNaming(printed, "ayarlar.svr");
  EXPECT_EQ(readFile(work / "kayit.svr"), kPlaceholder + kNewRecord);
  EXPECT_FALSE(fs::exists(work / "ayarlar.svr"));
}

TEST_F(Unwritable, InADirectoryThatBecameUnwritableMarkingWorksAndDeletingEndsWithAMessage) {
  giveToClient(work);
  writeFile(work / "kayit.svr", kStored);
  giveToClient(work / "kayit.svr");
  // Marking rewrites the last 10-wide field of the first stored record in place, at offset 250
  // past the placeholder.
  run({"start", "settings", "chmod=.:0555", "mark=0"});
  EXPECT_EQ(readFile(work / "kayit.svr"), kPlaceholder + record("old", "http://h/old").replace(250, 10, "Okundu    "));

  // Restores write access so the test itself can write the store back before the delete-all run.
  fs::permissions(work, fs::perms(0755));
  writeFile(work / "kayit.svr", kStored);
  expectEndedNaming(run({"start", "settings", "chmod=.:0555", "delete-all"}), "kayit.svr");
  EXPECT_EQ(readFile(work / "kayit.svr"), kStored);
}

TEST_F(Unwritable, AReadOnlySettingsFileIsSkippedByThePollButEndsTheSettingsWindow) {
  giveToClient(work);
  // Two 10-wide settings fields, made read-only below.
  writeFile(work / "ayarlar.svr", "on        on        ");
  readOnly(work / "ayarlar.svr");
  const std::string printed =
      run(std::vector<std::string>{"start"} + kPollTwice + std::vector<std::string>{"settings"});
  EXPECT_EQ(count(printed, kNotice), 1u) << printed;
  // The read-only settings file was not applied, so no "sound" line was printed.
  EXPECT_EQ(printed.find("sound"), std::string::npos) << "the options stayed unset\n" << printed;
  expectEndedNaming(printed, "ayarlar.svr");
  EXPECT_EQ(readFile(work / "kayit.svr"), kPlaceholder + kNewRecord);
  EXPECT_EQ(readFile(work / "ayarlar.svr"), "on        on        ");
}

// In a directory the client cannot change, a journal it cannot remove stays where it is:
// one that is a link to another file must neither be read nor emptied through the link.
TEST_F(Unwritable, AJournalThatLinksToAnotherFileLeavesThatFileAlone) {
  // A journal beside the store is a symbolic link to a file the client owns. work is then made
  // 0555, so the client cannot remove the link.
  giveToClient(work);
  writeFile(work / "kayit.svr", kStored);
  giveToClient(work / "kayit.svr");
  const std::string victim = "bytes of a file of the user's own\n";
  writeFile(dir.path() / "victim", victim);
  giveToClient(dir.path() / "victim");
  fs::create_symlink(dir.path() / "victim", work / "kayit.svr.journal");
  readOnly(work);
  const std::string printed = run(std::vector<std::string>{"start"} + kPollTwice);
  EXPECT_EQ(printed.find("messageBox"), std::string::npos) << printed;
  EXPECT_EQ(count(printed, kNotice), 1u) << printed;
  // The new record still lands in the store, while the linked file keeps its bytes and the link
  // stays.
  EXPECT_EQ(readFile(work / "kayit.svr"), kStored + kNewRecord);
  EXPECT_EQ(readFile(dir.path() / "victim"), victim);
  EXPECT_TRUE(fs::is_symlink(work / "kayit.svr.journal"));
}

}  // namespace
