// Mouse events as the controls receive them: order, twips relative to the control,
// and a press that keeps the mouse until the button is released.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <QWindow>
#include <sstream>

#include "support.h"

using namespace qtest_support;
using plat::BorderStyle;
using plat::ControlKind;

namespace {

// The button is printed as a number, 1 for the left and 2 for the right in the expectations, and
// x,y are twips relative to the control.
std::string describe(const plat::MouseEvent& e) {
  std::ostringstream out;
  out << e.button << " " << e.x << "," << e.y;
  return out.str();
}

// Records every mouse event of the named controls as "name.kind [button x,y]".
void record(TestForm& form, std::initializer_list<const char*> names, std::vector<std::string>& log,
            bool withMoves = false) {
  // The handlers capture log by reference, so the vector must outlive every event the form
  // delivers; the name is copied into a string for each handler. Any handlers set earlier on these
  // controls are replaced.
  for (const char* name : names) {
    plat::Control& c = form.control(name);
    const std::string n = name;
    c.onMouseDown = [&log, n](const plat::MouseEvent& e) { log.push_back(n + ".down " + describe(e)); };
    c.onMouseUp = [&log, n](const plat::MouseEvent& e) { log.push_back(n + ".up " + describe(e)); };
    c.onClick = [&log, n] { log.push_back(n + ".click"); };
    c.onDblClick = [&log, n] { log.push_back(n + ".dblclick"); };
    // Moves are logged only on request, because a drag produces many of them.
    if (withMoves) c.onMouseMove = [&log, n](const plat::MouseEvent&) { log.push_back(n + ".move"); };
  }
}

// Given in pixels and stored in twips: lblName spans 10..110 × 10..30, imgHot 10..60 × 40..90, and
// lblOther 100..200 × 40..90.
plat::FormSpec twoControls() {
  plat::FormSpec spec = formSpec(BorderStyle::None, 100, 100, 300, 200);
  spec.controls = {
      control("lblName", ControlKind::Label, 10, 10, 100, 20),
      control("imgHot", ControlKind::Image, 10, 40, 50, 50),  // no picture: a hot spot
      control("lblOther", ControlKind::Label, 100, 40, 100, 50),
  };
  return spec;
}

// The root's _NET_SUPPORTING_WM_CHECK property names a window only while a compliant window
// manager runs. If xprop is missing or times out, the output is empty and the answer is false.
bool windowManagerRuns() {
  QProcess p;
  p.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
  p.waitForFinished(5000);
  return p.readAllStandardOutput().contains("window id");
}

}  // namespace

// A click at window point 15,12 lies 5,2 pixels inside lblName at 10,10, which is 75,30 twips at
// 15 twips per pixel.
TEST(QtMouse, ClicksReachLabelsAndImagesInOrderWithTwipsRelativeToTheControl) {
  Harness h;
  TestForm& form = h.load(twoControls());
  std::vector<std::string> log;
  record(form, {"lblName", "imgHot"}, log);
  form.show();
  QWindow* window = form.window()->windowHandle();
  waitExposed(form.window());

  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(15, 12));
  EXPECT_EQ(log, (std::vector<std::string>{"lblName.down 1 75,30", "lblName.up 1 75,30", "lblName.click"}));

  log.clear();
  // The point 30,50 lies 20,10 inside imgHot, so 300,150 twips; a right button gives down and up
  // but no click.
  QTest::mouseClick(window, Qt::RightButton, Qt::ShiftModifier, QPoint(30, 50));
  EXPECT_EQ(log, (std::vector<std::string>{"imgHot.down 2 300,150", "imgHot.up 2 300,150"}))
      << "only the left button clicks";

  log.clear();
  // The pause keeps this double click from being paired with the clicks before it.
  QTest::qWait(600);
  // In the expected log, the second press appears only as dblclick, and its release gives an up
  // without a further click.
  QTest::mouseDClick(window, Qt::LeftButton, {}, QPoint(15, 12));
  EXPECT_EQ(log, (std::vector<std::string>{"lblName.down 1 75,30", "lblName.up 1 75,30", "lblName.click",
                                           "lblName.dblclick", "lblName.up 1 75,30"}));
}

// The release points relative to imgHot at 10,40: 110,45 gives 100,5, which is 1500,75 twips, and
// -30,250 gives -40,210, which is -600,3150 twips.
TEST(QtMouse, TheControlPressedKeepsTheMouseEvenAfterHidingItself) {
  const struct {
    const char* name;
    QPoint releaseAt;
    std::string up;
  } cases[] = {
      {"released over another control", {110, 45}, "imgHot.up 1 1500,75"},
      {"released outside the window", {-30, 250}, "imgHot.up 1 -600,3150"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh harness and form, because the previous case left imgHot hidden.
    Harness h;
    TestForm& form = h.load(twoControls());
    std::vector<std::string> log;
    record(form, {"imgHot", "lblOther"}, log, true);
    plat::Control& hot = form.control("imgHot");
    // The recording handler is kept by value so the wrapper can log first and then hide the
    // control.
    auto logDown = hot.onMouseDown;
    hot.onMouseDown = [&, logDown](const plat::MouseEvent& e) {
      logDown(e);
      hot.setVisible(false);
    };
    form.show();
    QWindow* window = form.window()->windowHandle();
    waitExposed(form.window());

    // The press at 20,50 is 10,10 inside imgHot, so 150,150 twips.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(20, 50));
    QTest::mouseMove(window, QPoint(120, 60));
    QTest::mouseRelease(window, Qt::LeftButton, {}, c.releaseAt);

    std::vector<std::string> presses;
    for (const std::string& entry : log) {
      // Every entry, moves included, must come from imgHot, even where the pointer passed over
      // lblOther or left the window.
      EXPECT_EQ(entry.rfind("imgHot.", 0), 0u) << "reached another control: " << entry;
      if (entry.find(".move") == std::string::npos) presses.push_back(entry);
    }
    EXPECT_EQ(presses, (std::vector<std::string>{"imgHot.down 1 150,150", c.up}));

    // The mouse is free again: the other control gets the next click.
    log.clear();
    // The point 150,60 is 50,20 inside lblOther, so 750,300 twips.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(150, 60));
    // Any move the click itself produces is dropped, so that only the press, release and click are
    // compared.
    std::erase(log, "lblOther.move");
    EXPECT_EQ(log, (std::vector<std::string>{"lblOther.down 1 750,300", "lblOther.up 1 750,300", "lblOther.click"}));
  }
}

// This runs only with no window manager, where startSystemMove reports false and the backend drags
// the window itself.
TEST(QtMouse, WithoutAWindowManagerADragMovesTheWindowItself) {
  if (windowManagerRuns()) GTEST_SKIP() << "runs under scripts/with-x.sh --no-wm";
  Harness h;
  TestForm& form = h.load(twoControls());
  std::vector<std::string> log;
  record(form, {"lblName"}, log);
  bool systemMove = true;
  form.control("lblName").onMouseDown = [&](const plat::MouseEvent&) { systemMove = form.startSystemMove(); };
  form.show();
  QWindow* window = form.window()->windowHandle();
  waitExposed(form.window());

  QTest::mousePress(window, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_FALSE(systemMove);
  QTest::mouseMove(window, QPoint(70, 50));
  // The pointer moved 50,30 from the press at 20,20, so the window goes from 100,100 to 150,130.
  EXPECT_TRUE(waitFor([&] { return form.window()->pos() == QPoint(150, 130); }));
  // Where the mouse now is over the moved window.
  QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(20, 20));
  // left() and top() are twips, so px(150) is 2250 and px(130) is 1950.
  EXPECT_TRUE(waitFor([&] { return form.left() == px(150) && form.top() == px(130); }));
  EXPECT_EQ(log, std::vector<std::string>{}) << "the drag took the press: no mouse-up, no click";

  // The drag is over: the mouse reaches the controls again.
  QTest::mouseMove(window, QPoint(100, 100));
  QTest::qWait(50);
  // With the button up, moving the pointer must leave the window where the drag put it.
  EXPECT_EQ(form.window()->pos(), QPoint(150, 130));
}
