// The form model and the event discipline, on the headless backend.
#include <gtest/gtest.h>

#include <stdexcept>

#include "headless_platform.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/service_site.h"
#include "platform/web_address.h"
#include "support/web_address_cases.h"

namespace {

// Every TestForm is built from this layout: a 100 ms timer that starts disabled and an image named
// button. A reloaded form therefore comes up with tick disabled again, whatever the previous
// instance did to it.
plat::FormSpec testForm() {
  plat::FormSpec spec{.name = "Test", .caption = "Test"};
  spec.width = 1500, spec.height = 1500;
  plat::ControlSpec tick{.name = "tick", .kind = plat::ControlKind::Timer};
  tick.interval = 100, tick.enabled = false;
  plat::ControlSpec button{.name = "button", .kind = plat::ControlKind::Image};
  spec.controls = {tick, button};
  return spec;
}

// Load and unload counts go into integers owned by the fixture, so they survive each instance the
// slot destroys and builds anew.
class TestForm : public plat::Form {
 public:
  TestForm(plat::Application& app, int& loads, int& unloads)
      : plat::Form(app, testForm()), loads_(loads), unloads_(unloads) {}
  void Form_Load() override { ++loads_; }
  void Form_Unload() override { ++unloads_; }

 private:
  // These are references so that the fixture's counters see every increment, even after this form
  // object is gone.
  int& loads_;
  int& unloads_;
};

class FormModel : public ::testing::Test {
 protected:
  plat::headless::HeadlessPlatform platform;
  plat::Application app{platform.services()};
  int loads = 0, unloads = 0;
  // The slot calls this factory on its first reference. Capturing this binds every new instance to
  // the same two counters.
  plat::FormSlot<TestForm> slot{app, [this] { return std::make_unique<TestForm>(app, loads, unloads); }};
};

TEST_F(FormModel, AFormIsLoadedOnFirstReferenceOnlyAndAfreshAfterItsUnload) {
  EXPECT_EQ(slot.loaded(), nullptr);
  slot().show();
  // The second show reuses the loaded instance, so loads stays at 1.
  slot().show();
  EXPECT_EQ(loads, 1);
  slot().control("tick").setEnabled(true);
  slot.unload();
  EXPECT_EQ(unloads, 1);
  EXPECT_EQ(slot.loaded(), nullptr);
  // The slot builds a new instance from testForm(), so the tick enabled before the unload reads
  // disabled here, and loads reaches 2.
  EXPECT_FALSE(slot().control("tick").enabled()) << "a new instance starts from its layout";
  EXPECT_EQ(loads, 2);
}

TEST_F(FormModel, AFormCanUnloadItselfFromItsOwnTimer) {
  int ticks = 0;
  TestForm& form = slot();
  form.control("tick").onTimer = [&] {
    ++ticks;
    form.control("button").setVisible(false);  // the object stays usable until the handler returns
    // The unload happens while the handler is still running; the setVisible after it touches the
    // form again, so the form must not be destroyed before the handler returns.
    form.unload();
    form.control("button").setVisible(true);
  };
  form.control("tick").setEnabled(true);
  // At a 100 ms interval, 1000 ms would give ten ticks. A single tick shows that the unload also
  // stopped the timer.
  platform.advance(1000);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(unloads, 1);
  EXPECT_EQ(slot.loaded(), nullptr);
}

TEST_F(FormModel, EnablingARunningTimerKeepsItsPhase) {
  int ticks = 0;
  auto& tick = slot().control("tick");
  tick.onTimer = [&] { ++ticks; };
  tick.setEnabled(true);
  platform.advance(60);
  // Enabling a timer that is already running keeps its phase: the first tick still comes 40 ms
  // later, at 100 ms. A restart would move it to 160 ms and leave ticks at 0.
  tick.setEnabled(true);
  platform.advance(40);
  EXPECT_EQ(ticks, 1);
  // Once disabled, the timer does not fire during the following 500 ms.
  tick.setEnabled(false);
  platform.advance(500);
  EXPECT_EQ(ticks, 1);
}

TEST_F(FormModel, AnErrorEscapingAHandlerIsReportedAndEndsTheProgram) {
  int ticks = 0;
  auto& tick = slot().control("tick");
  tick.onTimer = [&] {
    ++ticks;
    throw std::runtime_error("kaput");
  };
  tick.setEnabled(true);
  // Only one tick happens over 1000 ms, because the first error ends the program.
  platform.advance(1000);
  EXPECT_EQ(ticks, 1);
  ASSERT_EQ(platform.callsTo("messageBox", "critical").size(), 1u);
  // The reported detail carries the exception's message.
  EXPECT_EQ(platform.callsTo("messageBox")[0].detail, "|kaput");
  EXPECT_EQ(platform.exitCode(), 1);
  EXPECT_EQ(unloads, 0) << "ending the program runs no unload handler";
}

TEST_F(FormModel, ActivationRunsWhenTheProgramsActiveWindowChanges) {
  struct Counting : TestForm {
    using TestForm::TestForm;
    int activations = 0;
    void Form_Activate() override { ++activations; }
  };
  int l = 0, u = 0;
  plat::FormSlot<Counting> a{app, [&] { return std::make_unique<Counting>(app, l, u); }};
  plat::FormSlot<Counting> b{app, [&] { return std::make_unique<Counting>(app, l, u); }};
  // Showing a form makes it the active window, which counts as one activation for a.
  a().show();
  app.formActivated(a());  // back from another application: the same window
  b().show();
  // Going back to a after b counts a second activation for a. The call at 307 added none, because
  // the active window did not change.
  app.formActivated(a());
  EXPECT_EQ(a().activations, 2);
  EXPECT_EQ(b().activations, 1);
}

TEST(Region, SubtractingCornersLeavesExactlyTheRestOfThePixels) {
  plat::Region region(plat::PixelRect{0, 0, 20, 10});
  // Corners (20,0) and (19,5) cut column 19, rows 0 to 4: 5 pixels, matching the cut expression
  // below.
  region.subtract(plat::PixelRect::fromCorners(20, 0, 19, 5));  // corners in either order
  // This cuts columns 0 and 1, rows 0 to 2: 6 pixels.
  region.subtract(plat::PixelRect::fromCorners(0, 0, 2, 3));
  // Equal corners give an empty rectangle, which removes nothing.
  region.subtract(plat::PixelRect::fromCorners(0, 0, 0, 0));
  int inside = 0;
  // The scan runs one pixel past every edge, so it also checks that nothing outside the 20 by 10
  // rectangle counts as inside.
  for (int y = -1; y <= 10; ++y)
    for (int x = -1; x <= 20; ++x) {
      const bool cut = (x == 19 && y < 5) || (x < 2 && y < 3);
      const bool expected = x >= 0 && x < 20 && y >= 0 && y < 10 && !cut;
      EXPECT_EQ(region.contains(x, y), expected) << x << "," << y;
      inside += region.contains(x, y);
    }
  // 200 pixels minus the 5 and 6 cut pixels leaves 189.
  EXPECT_EQ(inside, 200 - 5 - 6);
}

TEST(WebAddress, OnlyHttpAndHttpsInAnyCaseWithAHostAreWebAddresses) {
  for (const auto& c : testing_support::kWebAddressCases) EXPECT_EQ(plat::isWebAddress(c.url), c.web) << c.url;
}

TEST(ServiceSite, ANamedSiteTakesItsSubdomainsAndAnAddressOnlyItself) {
  // For a named host, the cases below expect subdomains, any letter case, a port and a user part
  // to match. A host that only ends in or starts with the name does not match, nor does the name
  // in a query or a non-web scheme.
  const plat::ServiceSite named("http://www.suvratv.com");
  // An address site matches only that exact address, with or without a port. Neighbouring or
  // longer addresses do not match.
  const plat::ServiceSite demo("http://127.0.0.1:18080");
  const struct {
    const char* url;
    bool onNamed, onDemo;
  } cases[] = {
      {"http://www.suvratv.com/program/tv.php", true, false},
      {"https://suvratv.com/", true, false},
      {"http://canli.yayin.SUVRATV.com:8080/x", true, false},
      {"http://kullanici@suvratv.com/", true, false},
      {"http://suvratv.com.example.org/", false, false},
      {"http://kotusuvratv.com/", false, false},
      {"http://www.suvratv.co/", false, false},
      {"http://example.org/?u=http://www.suvratv.com/", false, false},
      {"http://suvratv.com@example.org/", false, false},
      {"http://127.0.0.1:18080/program/tv.php", false, true},
      {"https://127.0.0.1/", false, true},
      {"http://127.0.0.2:18080/", false, false},
      {"http://127.0.0.10/", false, false},
      {"http://1.127.0.0.1/", false, false},
      {"file://www.suvratv.com/etc/passwd", false, false},
      {"http:///127.0.0.1", false, false},
  };
  // Each address is checked against both sites, so the two rules are shown to exclude each other's
  // hosts.
  for (const auto& c : cases) {
    EXPECT_EQ(named.contains(c.url), c.onNamed) << c.url;
    EXPECT_EQ(demo.contains(c.url), c.onDemo) << c.url;
  }
}

}  // namespace
