// The headless client in the current directory, driven by the steps on its command line,
// for tests that run it as an unprivileged user. Prints what the user would have seen:
// message boxes, the end of the program, sounds, notices, previews and the message list.
//
// Steps: start | feed=FILE (the service answers with FILE's bytes) | advance=MS |
// settings (open the settings window) | mark=LINE | delete-all | chmod=PATH:OCTAL
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "support/headless_program.h"
#include "support/temp_dir.h"

namespace {

void print(const plat::headless::HeadlessPlatform& platform) {
  const std::set<std::string> shown = {"messageBox", "process", "sound", "haberci.link", "Ayarlar.Onizleme"};
  for (const auto& call : platform.calls())
    if (shown.contains(call.target))
      std::printf("%s %s %s\n", call.target.c_str(), call.op.c_str(), call.detail.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  testing_support::HeadlessProgram client;
  auto& platform = client.platform;
  auto settings = [&] { return client.program.ayarlar().loaded(); };
  for (int i = 1; i < argc && !platform.processEnded(); ++i) {
    const std::string step = argv[i];
    const auto eq = step.find('=');
    const std::string name = step.substr(0, eq), value = eq == std::string::npos ? "" : step.substr(eq + 1);
    if (name == "start") {
      client.program.start();
    } else if (name == "feed") {
      platform.setFetcher([value](const std::string&) {
        return plat::FetchResult{.ok = true, .body = testing_support::readFile(value)};
      });
    } else if (name == "advance") {
      platform.advance(std::atoll(value.c_str()));
    } else if (name == "settings") {
      plat::Control& button = client.program.mainWindow()().control("ayarlar_1");
      client.app.dispatch([&] { button.onMouseUp({.button = plat::kLeftButton}); });
    } else if (name == "mark" && settings()) {
      plat::Control& list = settings()->control("List1");
      client.app.dispatch([&] {
        list.setListIndex(std::atoi(value.c_str()));
        list.onDblClick();
      });
    } else if (name == "delete-all" && settings()) {
      client.app.dispatch([&] { settings()->control("Command1").onClick(); });
    } else if (name == "chmod") {
      const auto colon = value.rfind(':');
      if (::chmod(value.substr(0, colon).c_str(), std::strtol(value.c_str() + colon + 1, nullptr, 8)) != 0) return 2;
    } else {
      std::fprintf(stderr, "unknown step %s\n", step.c_str());
      return 2;
    }
  }
  print(platform);
  if (settings())
    for (const auto& line : settings()->control("List1").items()) std::printf("list %s\n", line.c_str());
  return 0;
}
