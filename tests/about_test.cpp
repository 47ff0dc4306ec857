// The About window: the service's About page, requested once per load.
#include <gtest/gtest.h>

#include "support/headless_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::HeadlessProgram;
using testing_support::TempWorkDir;

class AboutWindow : public ::testing::Test {
 protected:
  // Sends a full press and release with the left button inside dispatch, so that both handlers run
  // as they would for a real click.
  void pressInfo() {
    plat::Control& bilgi = client.program.mainWindow()().control("bilgi");
    client.app.dispatch([&] { bilgi.onMouseDown({.button = plat::kLeftButton}); });
    client.app.dispatch([&] { bilgi.onMouseUp({.button = plat::kLeftButton}); });
  }
  // Counts every navigate of the About page's view in the whole run, so the count grows only when
  // the window is loaded afresh.
  size_t pageRequests() const { return client.platform.callsTo("Hakkinda.SuvraTVHak_Html", "navigate").size(); }

  TempWorkDir dir;
  HeadlessProgram client{"http://service.test:8080"};
};

TEST_F(AboutWindow, RequestsItsPageOncePerLoad) {
  client.program.start();
  pressInfo();
  const auto requests = client.platform.callsTo("Hakkinda.SuvraTVHak_Html", "navigate");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].detail, "http://service.test:8080/tvprogram_hakkinda_21.php");
  // Asserted rather than expected, because the next line dereferences the loaded window.
  ASSERT_NE(client.program.hakkinda().loaded(), nullptr);
  EXPECT_TRUE(client.program.hakkinda().loaded()->visible());

  pressInfo();
  EXPECT_EQ(pageRequests(), 1u) << "an open window is only shown again";
  EXPECT_EQ(client.platform.callsTo("Hakkinda", "create").size(), 1u);

  client.app.dispatch([&] { client.program.hakkinda().loaded()->unload(); });  // its close box
  EXPECT_EQ(client.program.hakkinda().loaded(), nullptr);
  pressInfo();
  EXPECT_EQ(pageRequests(), 2u) << "a closed window loads afresh";
  EXPECT_FALSE(client.platform.processEnded());
}

}  // namespace
