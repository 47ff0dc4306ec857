// The message list of the settings window: its lines, the preview with the mark read,
// the refill timer and "Tümünü Sil".
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/headless_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::HeadlessProgram;
using testing_support::readFile;
using testing_support::TempWorkDir;
using testing_support::writeFile;

// The run of spaces between "title - state" and ";number;link" in every list line.
const std::string kGap(23, ' ');

// Records of the store; text in windows-1254 bytes.
std::string fields(const std::string& key, const std::string& title, const std::string& link, const std::string& text,
                   const std::string& state) {
  // resize pads a short value with spaces and cuts a long one to n bytes, giving fixed-width
  // fields. A record is 260 bytes, with its state at offset 250.
  auto pad = [](std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
  };
  return pad(key, 50) + pad(title, 50) + pad(link, 50) + pad(text, 100) + pad(state, 10);
}
// Each title gets its own key, "key:" plus the title, so two records share a key only if they
// share a title.
std::string record(const std::string& title, const std::string& link, const std::string& state) {
  return fields("key:" + title, title, link, "metin", state);
}

const std::string kPlaceholder = fields("SuvraTV Zezi", "SuvraTV Zezi", "SuvraTV Zezi", "SuvraTV Zezi", "bos");

// Records 2 to 6, in the order the poll stored them.
const std::string kFiveMessages = kPlaceholder + record("Birinci", "http://service.test/h/1", "Okundu") +
                                  record("  Ya\xFEl\xFD ba\xFEl\xFDk   ", "http://service.test/h/2", "Yeni") +
                                  record("\xDC\xE7\xFCnc\xFC", "  http://service.test/h/3  ", "Yeni") +
                                  record("D\xF6rd\xFCnc\xFC", "http://service.test/h/4", "Okundu") +
                                  record("Son", "http://service.test/h/5?a=b", "Yeni");

class MessageList : public ::testing::Test {
 protected:
  // Writes the store before start so the client reads it from its first load. An ASSERT failure
  // here returns only from this helper.
  void startWith(const std::string& store) {
    writeFile("kayit.svr", store);
    client.program.start();
    ASSERT_FALSE(platform.processEnded());
  }
  // Sends a press and then a release to the main window's settings button, the same input a user
  // click produces.
  void openSettings() {
    plat::Control& button = client.program.mainWindow()().control("ayarlar_1");
    client.app.dispatch([&] { button.onMouseDown({.button = plat::kLeftButton}); });
    client.app.dispatch([&] { button.onMouseUp({.button = plat::kLeftButton}); });
  }
  // Valid only while the settings window is loaded, because loaded() is dereferenced without a
  // check.
  plat::Control& control(const char* name) { return client.program.ayarlar().loaded()->control(name); }
  const std::vector<std::string>& lines() { return control("List1").items(); }
  // The index is set and the double click raised in one dispatch, so no other event runs in
  // between. An index of -1 means no line is selected.
  void doubleClick(int line) {
    client.app.dispatch([&] {
      control("List1").setListIndex(line);
      control("List1").onDblClick();
    });
  }
  void deleteAll() {
    client.app.dispatch([&] { control("Command1").onClick(); });
  }
  // Every address the preview control was asked to open, oldest first, so back() is the latest
  // one.
  std::vector<std::string> previews() {
    std::vector<std::string> urls;
    for (const auto& c : platform.callsTo("Ayarlar.Onizleme", "navigate")) urls.push_back(c.detail);
    return urls;
  }

  TempWorkDir dir;
  HeadlessProgram client;
  plat::headless::HeadlessPlatform& platform = client.platform;
};

TEST_F(MessageList, ListsTheStoredMessagesNewestFirstWithoutThePlaceholder) {
  startWith(kFiveMessages);
  openSettings();
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "Son - Yeni" + kGap + ";6;http://service.test/h/5?a=b",
                         "Dördüncü - Okundu" + kGap + ";5;http://service.test/h/4",
                         "Üçüncü - Yeni" + kGap + ";4;http://service.test/h/3",
                         "Yaşlı başlık - Yeni" + kGap + ";3;http://service.test/h/2",
                         "Birinci - Okundu" + kGap + ";2;http://service.test/h/1",
                     }));
}

TEST_F(MessageList, IsEmptyForAStoreWithoutMessages) {
  struct Case {
    const char* what;
    std::optional<std::string> store;
  } cases[] = {{"placeholder only", kPlaceholder}, {"empty file", ""}, {"no file", std::nullopt}};
  // One client serves all cases. The store is replaced before each opening and the window unloaded
  // after it, so each opening reads the store afresh.
  startWith(kPlaceholder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("kayit.svr");
    if (c.store) writeFile("kayit.svr", *c.store);
    openSettings();
    EXPECT_TRUE(lines().empty());
    client.app.dispatch([&] { client.program.ayarlar().loaded()->unload(); });
  }
}

TEST_F(MessageList, IsFilledAtLoadAndOnceMoreTwoSecondsLater) {
  startWith(kPlaceholder + record("Eski", "http://service.test/e", "Yeni"));
  openSettings();
  ASSERT_EQ(lines().size(), 1u);
  // A message stored meanwhile shows up with the refill only.
  writeFile("kayit.svr", readFile("kayit.svr") + record("Yeni gelen", "http://service.test/y", "Yeni"));
  // The refill comes 2000 ms after load. At 1999 ms the new record is still missing, and one more
  // millisecond brings it in.
  platform.advance(1999);
  EXPECT_EQ(lines().size(), 1u);
  platform.advance(1);
  ASSERT_EQ(lines().size(), 2u);
  EXPECT_EQ(lines()[0], "Yeni gelen - Yeni" + kGap + ";3;http://service.test/y");
  // The timer switches itself off after one refill, so a record added later stays unlisted.
  EXPECT_FALSE(control("Timer1").enabled());
  writeFile("kayit.svr", readFile("kayit.svr") + record("Sonra", "http://service.test/s", "Yeni"));
  platform.advance(10'000);
  EXPECT_EQ(lines().size(), 2u) << "the timer refills once";
}

TEST_F(MessageList, ADoubleClickPreviewsThePageMarksOnlyThatRecordAndRefillsTwoSecondsLater) {
  startWith(kFiveMessages);
  openSettings();
  // Letting the load-time refill pass first means any refill seen below comes from the double
  // click.
  platform.advance(3000);
  const std::string before = readFile("kayit.svr");
  doubleClick(3);  // record 3, "Yeni"
  EXPECT_EQ(previews().back(), "http://service.test/h/2");
  const std::string after = readFile("kayit.svr");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(770, 10), "Okundu    ");
  // Everything outside those ten bytes must be untouched, so marking rewrites only the chosen
  // record's state.
  EXPECT_EQ(after.substr(0, 770) + after.substr(780), before.substr(0, 770) + before.substr(780));
  EXPECT_TRUE(lines()[3].starts_with("Yaşlı başlık - Yeni ")) << "the line changes with the refill only";
  platform.advance(1999);
  EXPECT_TRUE(lines()[3].starts_with("Yaşlı başlık - Yeni "));
  platform.advance(1);
  EXPECT_EQ(lines()[3], "Yaşlı başlık - Okundu" + kGap + ";3;http://service.test/h/2");
  // The refill also clears the selection.
  EXPECT_EQ(control("List1").listIndex(), -1);

  doubleClick(4);  // record 2, already read: written again unchanged
  EXPECT_EQ(readFile("kayit.svr"), after);
  EXPECT_EQ(previews().back(), "http://service.test/h/1");
}

TEST_F(MessageList, ASemicolonInATitleOrAnAddressNeitherCutsThePreviewNorMarksAnotherRecord) {
  struct Case {
    std::string title, link, preview;
  } cases[] = {
      {"Ma\xE7;skor", "http://service.test/m", "http://service.test/m"},
      {"Ba\xFEl\xFDk", "http://service.test/p;jsessionid=7?x=1;2", "http://service.test/p;jsessionid=7?x=1;2"},
      {"a;9;b", "http://service.test/q;r", "http://service.test/q;r"},
      {";", ";", "about:blank"},
  };
  std::string store = kPlaceholder + record("ilk", "http://service.test/ilk", "Yeni");
  for (const Case& c : cases) store += record(c.title, c.link, "Yeni");
  store += record("son", "http://service.test/son", "Yeni");
  startWith(store);
  openSettings();
  const std::vector<std::string> shown = lines();
  EXPECT_EQ(shown[4], "Maç;skor - Yeni" + kGap + ";3;http://service.test/m");
  EXPECT_EQ(shown[3], "Başlık - Yeni" + kGap + ";4;http://service.test/p;jsessionid=7?x=1;2");
  for (size_t i = 0; i < std::size(cases); ++i) {
    const long n = 3 + static_cast<long>(i);
    const int line = static_cast<int>(shown.size()) - static_cast<int>(n) + 1;
    SCOPED_TRACE("record " + std::to_string(n));
    const std::string before = readFile("kayit.svr");
    doubleClick(line);
    EXPECT_EQ(previews().back(), cases[i].preview);
    std::string expected = before;
    // Record n's state sits at (n - 1) * 260 + 250, which is 1030 for record 5. Expected is built
    // from the store just before each click, so earlier marks carry over.
    expected.replace((n - 1) * 260 + 250, 10, "Okundu    ");
    EXPECT_EQ(readFile("kayit.svr"), expected);
  }
}

TEST_F(MessageList, ThePreviewOpensOnlyWebAddressesAndTheRecordKeepsWhatWasStored) {
  struct Case {
    std::string link, preview;
  } cases[] = {
      {"http://service.test/a", "http://service.test/a"},
      {"https://service.test/\xFE", "https://service.test/\xC5\x9F"},
      {"file:///etc/passwd", "about:blank"},
      {"javascript:alert(1)", "about:blank"},
      {"HTTP://service.test/", "HTTP://service.test/"},
      {"http://", "about:blank"},
      {"/relative/page", "about:blank"},
  };
  // Case i becomes record i + 2. The list shows it on line size - 1 - i, and its link field starts
  // at (i + 1) * 260 + 100.
  std::string store = kPlaceholder;
  for (const Case& c : cases) store += record("t", c.link, "Yeni");
  startWith(store);
  openSettings();
  ASSERT_EQ(lines().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].link);
    doubleClick(static_cast<int>(std::size(cases) - 1 - i));
    EXPECT_EQ(previews().back(), cases[i].preview);
    std::string stored = cases[i].link;
    stored.resize(50, ' ');
    // Even where the preview shows about:blank or a UTF-8 form, the stored link bytes stay as
    // written, padded to 50.
    EXPECT_EQ(readFile("kayit.svr").substr((i + 1) * 260 + 100, 50), stored);
  }
}

TEST_F(MessageList, ADoubleClickWithoutASelectedLineDoesNothing) {
  startWith(kFiveMessages);
  openSettings();
  // Waiting until after the load refill means a re-enabled timer would show up as a change.
  platform.advance(2000);
  const size_t navigations = previews().size();
  doubleClick(-1);
  EXPECT_EQ(previews().size(), navigations);
  EXPECT_EQ(readFile("kayit.svr"), kFiveMessages);
  // With nothing selected, the refill timer is not started again.
  EXPECT_FALSE(control("Timer1").enabled());
  EXPECT_FALSE(platform.processEnded());
}

TEST_F(MessageList, DeleteAllLeavesThePlaceholderAndAnEmptyListWithoutTouchingThePreview) {
  startWith(kFiveMessages);
  openSettings();
  // Opens a page first, so the check below can show that delete-all leaves the preview where it
  // was.
  doubleClick(0);
  const std::vector<std::string> shownBefore = previews();
  deleteAll();
  EXPECT_EQ(readFile("kayit.svr"), kPlaceholder);
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(previews(), shownBefore);
  EXPECT_TRUE(platform.callsTo("messageBox").empty()) << "no question is asked";
  doubleClick(0);
  EXPECT_EQ(readFile("kayit.svr"), kPlaceholder) << "no line is left to mark";
  platform.advance(2000);
  EXPECT_TRUE(lines().empty());
}

TEST_F(MessageList, AStoreThatCannotBeReadLeavesTheListEmptyButMarkingOrDeletingThenEndsTheProgram) {
  startWith(kFiveMessages);
  openSettings();
  ASSERT_EQ(lines().size(), 5u);
  // Swapping the store for a directory of the same name makes every read and write of it fail.
  std::filesystem::remove("kayit.svr");
  std::filesystem::create_directory("kayit.svr");
  // The refill treats an unreadable store as empty, and the program goes on.
  platform.advance(2000);
  EXPECT_TRUE(lines().empty());
  EXPECT_FALSE(platform.processEnded());

  const char* actions[] = {"mark read", "delete all"};
  for (const char* action : actions) {
    SCOPED_TRACE(action);
    // A second work directory and client are used per action, since each action ends the program
    // that performs it.
    TempWorkDir other;
    HeadlessProgram c;
    writeFile("kayit.svr", kFiveMessages);
    c.program.start();
    plat::Control& button = c.program.mainWindow()().control("ayarlar_1");
    c.app.dispatch([&] { button.onMouseUp({.button = plat::kLeftButton}); });
    plat::Control& list = c.program.ayarlar().loaded()->control("List1");
    std::filesystem::remove("kayit.svr");
    std::filesystem::create_directory("kayit.svr");
    // The store becomes unreadable only after the window has listed it. The line therefore exists,
    // but writing the mark or the cleared store fails.
    c.app.dispatch([&] {
      if (std::string(action) == "mark read") {
        list.setListIndex(0);
        list.onDblClick();
      } else {
        c.program.ayarlar().loaded()->control("Command1").onClick();
      }
    });
    // A failed write ends the program with exit code 1, after exactly one critical message that
    // names the store file.
    ASSERT_TRUE(c.platform.processEnded());
    EXPECT_EQ(c.platform.exitCode(), 1);
    const auto boxes = c.platform.callsTo("messageBox", "critical");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].detail.find("kayit.svr"), std::string::npos);
  }
}

}  // namespace
