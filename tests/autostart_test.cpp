// The autostart entry in the user's configuration directory, on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/xdg_autostart.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempWorkDir;
using testing_support::writeFile;

// Sets an environment variable (or unsets it, for nothing) while it lives.
class ScopedEnv {
 public:
  // Saves any earlier value before changing it, so that the destructor can put it back; an empty
  // optional unsets the variable.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // A variable that was unset before is unset again, not left set to an empty string, since the
  // directory rules treat those two cases the same only by test and not by chance.
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; every use here passes a string
  // literal.
  const char* name_;
  std::optional<std::string> old_;
};

const std::string kEntry = "[Desktop Entry]\nType=Application\nExec=suvratv --tray\n";

TEST(XdgAutostart, TheDirectoryFollowsTheBaseDirectoryRules) {
  TempWorkDir dir;
  const std::string home = (dir.path() / "home").string();
  const struct {
    std::optional<std::string> config;
    std::string expected;
  } cases[] = {
      {dir.path().string() + "/config", dir.path().string() + "/config/autostart"},
      {std::nullopt, home + "/.config/autostart"},
      {"", home + "/.config/autostart"},
      {"relative/config", home + "/.config/autostart"},  // not absolute: ignored
  };
  // HOME is set once for all cases; each case's XDG_CONFIG_HOME guard is destroyed at the end of
  // its iteration, so the next case starts from the restored value.
  ScopedEnv homeEnv("HOME", home);
  // The cases cover a usable absolute path and the unset, empty and relative values; each of the
  // last three falls back to HOME/.config/autostart.
  for (const auto& c : cases) {
    ScopedEnv config("XDG_CONFIG_HOME", c.config);
    EXPECT_EQ(plat::XdgAutostart::directory(), fs::path(c.expected)) << c.config.value_or("(unset)");
  }
  // With neither variable set, directory() throws, but enabled() answers false instead, so a
  // start-up check cannot fail; enable() still throws.
  ScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
  ScopedEnv noHome("HOME", std::nullopt);
  EXPECT_THROW(plat::XdgAutostart::directory(), std::runtime_error);
  EXPECT_FALSE(plat::XdgAutostart().enabled("suvratv.desktop")) << "no entry, and no error at start-up";
  EXPECT_THROW(plat::XdgAutostart().enable("suvratv.desktop", kEntry), std::runtime_error);
}

TEST(XdgAutostart, TheEntryIsWrittenWholeInAFreshDirectoryAndRemovedAgain) {
  TempWorkDir dir;
  ScopedEnv config("XDG_CONFIG_HOME", (dir.path() / "config").string());
  plat::XdgAutostart autostart;
  const fs::path path = dir.path() / "config" / "autostart" / "suvratv.desktop";

  EXPECT_FALSE(autostart.enabled("suvratv.desktop"));
  autostart.enable("suvratv.desktop", kEntry);
  EXPECT_TRUE(autostart.enabled("suvratv.desktop"));
  EXPECT_EQ(readFile(path), kEntry);
  // The mode is checked exactly, so a wider or narrower mode left by a temporary file would fail
  // here.
  EXPECT_EQ(fs::status(path).permissions(), fs::perms(0644)) << "readable as desktop entries are";
  // A count of exactly one entry in the directory means the file is the only thing written there.
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1)
      << "no temporary file left beside it";

  // Enabling twice rewrites the same entry rather than adding a second one or failing.
  autostart.enable("suvratv.desktop", kEntry);  // again: the same entry, still one
  EXPECT_EQ(readFile(path), kEntry);

  autostart.disable("suvratv.desktop");
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(autostart.enabled("suvratv.desktop"));
  // Disabling when no file exists must not throw.
  autostart.disable("suvratv.desktop");  // nothing there: nothing to do
}

TEST(XdgAutostart, ALinkAtTheEntrysNameIsReplacedNotWrittenThrough) {
  TempWorkDir dir;
  ScopedEnv config("XDG_CONFIG_HOME", dir.path().string());
  fs::create_directories(dir.path() / "autostart");
  writeFile(dir.path() / "elsewhere", "keep");
  // The entry's name is made a symbolic link to a file outside the directory, whose content must
  // survive the enable.
  fs::create_symlink(dir.path() / "elsewhere", dir.path() / "autostart" / "suvratv.desktop");

  plat::XdgAutostart().enable("suvratv.desktop", kEntry);
  EXPECT_EQ(readFile(dir.path() / "elsewhere"), "keep");
  EXPECT_FALSE(fs::is_symlink(dir.path() / "autostart" / "suvratv.desktop"));
  EXPECT_EQ(readFile(dir.path() / "autostart" / "suvratv.desktop"), kEntry);
}

TEST(XdgAutostart, ADirectoryThatCannotBeMadeIsAnErrorThatSaysWhere) {
  TempWorkDir dir;
  // A file where the configuration directory should be: even root cannot make it.
  writeFile(dir.path() / "config", "");
  ScopedEnv config("XDG_CONFIG_HOME", (dir.path() / "config").string());
  plat::XdgAutostart autostart;
  try {
    autostart.enable("suvratv.desktop", kEntry);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // The message must contain the configuration path, so the user can tell which directory could
    // not be made.
    EXPECT_NE(std::string(e.what()).find((dir.path() / "config").string()), std::string::npos) << e.what();
  }
  // A failed enable leaves nothing that enabled() would count.
  EXPECT_FALSE(autostart.enabled("suvratv.desktop"));
}

}  // namespace
