// Arbitrary stored records after the placeholder, shown by the settings window's message
// list: every whole record is one line of valid UTF-8, a double-click previews only a web
// address (or a blank page) and marks only that record read, and "Tümünü Sil" empties
// the store.
#include "fuzz_support.h"
#include "support/headless_program.h"

namespace {

using fuzzing::kRecord;
using fuzzing::require;

// Caps the double-clicks per input, since each one rereads and compares the whole store.
constexpr int kMostDoubleClicks = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::ScratchDir dir;
  const auto inside = dir.enter();
  // Record 1 is the placeholder and the raw input follows it; a trailing partial record counts as
  // no whole record.
  std::string store = fuzzing::placeholderRecord();
  store.append(reinterpret_cast<const char*>(data), size);
  fuzzing::writeFile("kayit.svr", store);

  testing_support::HeadlessProgram client;
  auto& platform = client.platform;
  client.program.start();
  plat::Control& button = client.program.mainWindow()().control("ayarlar_1");
  // Presses and then releases the left button on "ayarlar_1", which should open the settings
  // window.
  client.app.dispatch([&] { button.onMouseDown({.button = plat::kLeftButton}); });
  client.app.dispatch([&] { button.onMouseUp({.button = plat::kLeftButton}); });
  auto* window = client.program.ayarlar().loaded();
  require(window != nullptr && !platform.processEnded(), "the settings window opens");
  plat::Control& list = window->control("List1");

  // Counts whole records with the placeholder included: 600 input bytes give 860 bytes, which is
  // three whole records and so two lines.
  const std::size_t whole = store.size() / kRecord;
  require(list.items().size() == whole - 1, "one line per whole record but the placeholder");
  for (std::size_t i = 0; i < list.items().size(); ++i) {
    const std::string& line = list.items()[i];
    require(fuzzing::validUtf8(line), "a line is valid UTF-8");
    // Line i names record whole - i between semicolons, so the first line is the last record.
    require(line.find(";" + std::to_string(whole - i) + ";") != std::string::npos, "newest first");
  }

  const int clicks = std::min<int>(kMostDoubleClicks, static_cast<int>(list.items().size()));
  for (int line = 0; line < clicks; ++line) {
    const std::size_t record = whole - static_cast<std::size_t>(line);
    std::string expected = fuzzing::readFile("kayit.svr");
    // The state is the last 10 bytes of a record, at offset 250, and record r starts at (r - 1) *
    // 260.
    expected.replace((record - 1) * kRecord + 250, 10, "Okundu    ");
    client.app.dispatch([&] {
      list.setListIndex(line);
      list.onDblClick();
    });
    require(!platform.processEnded(), "a double-click keeps the client running");
    require(fuzzing::readFile("kayit.svr") == expected, "a double-click changes only that record's state");
    const auto previews = platform.callsTo("Ayarlar.Onizleme", "navigate");
    // Only the last navigate call made on the preview control is checked.
    require(fuzzing::isWebAddressOrBlank(previews.back().detail), "the preview opens web addresses only");
  }
  // Two seconds on the platform clock let the list's refill run.
  platform.advance(2'000);  // the refill
  require(list.items().size() == whole - 1, "the refill lists the same records");

  // Command1 is the delete-all button.
  client.app.dispatch([&] { window->control("Command1").onClick(); });
  require(fuzzing::readFile("kayit.svr") == fuzzing::placeholderRecord(), "delete all leaves the placeholder");
  require(list.items().empty(), "delete all empties the list");
  return 0;
}
