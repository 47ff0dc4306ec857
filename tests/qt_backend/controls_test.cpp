// The controls of a form as child widgets: where they are, which lies above which,
// and how the widgets that users change keep the controls' state.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QWindow>

#include "support.h"

using namespace qtest_support;
using plat::BorderStyle;
using plat::ControlKind;

namespace {

// Gives the widget's rectangle in its top-level window's coordinates, so nesting in panels and
// frames folds into one position.
QRect inWindow(QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// The click goes through the window at window-relative coordinates, so it lands on whatever widget
// lies topmost at that point.
void clickAt(QWidget* window, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(window->windowHandle(), button, {}, at);
}

}  // namespace

TEST(QtControls, ArePlacedInPixelsWithinTheirContainers) {
  Harness h;
  plat::FormSpec spec = formSpec(BorderStyle::None, 100, 100, 400, 300);
  spec.controls = {
      control("picPanel", ControlKind::PictureBox, 10, 20, 200, 100),
      control("lblInPanel", ControlKind::Label, 5, 3, 60, 16, "picPanel"),
      control("fraBox", ControlKind::Frame, 220, 20, 150, 120),
      control("cmdInFrame", ControlKind::CommandButton, 10, 20, 80, 25, "fraBox"),
  };
  // Twips that are not whole pixels round to the nearest one.
  plat::ControlSpec odd = control("imgOdd", ControlKind::Image, 0, 0, 0, 0);
  odd.left = 22;     // 1.47 px
  odd.top = 23;      // 1.53 px
  odd.width = 307;   // 20.47 px
  odd.height = 308;  // 20.53 px
  // At 15 twips per pixel, the expected rectangle below is these values rounded: 1.47 to 1, 1.53
  // to 2, 20.47 to 20, 20.53 to 21.
  spec.controls.push_back(odd);
  TestForm& form = h.load(spec);
  form.show();
  waitExposed(form.window());

  const struct {
    const char* name;
    QRect expected;
  } cases[] = {
      {"picPanel", {10, 20, 200, 100}}, {"lblInPanel", {15, 23, 60, 16}},
      {"fraBox", {220, 20, 150, 120}},  {"cmdInFrame", {230, 40, 80, 25}},  // from the frame's outer corner
      {"imgOdd", {1, 2, 20, 21}},
  };
  // Nested positions add up: the label is the panel's 10,20 plus its own 5,3, giving 15,23, and
  // the button is 220+10, 20+20, giving 230,40.
  for (const auto& c : cases) EXPECT_EQ(inWindow(form.widget(c.name)), c.expected) << c.name;

  plat::Control& label = form.control("lblInPanel");
  // px converts pixels into the form's units. Left 40 inside the panel at 10 gives 50 in the
  // window, and the height stays 16.
  label.setLeft(px(40));
  label.setWidth(px(30));
  EXPECT_EQ(inWindow(form.widget("lblInPanel")), QRect(50, 23, 30, 16));
}

TEST(QtControls, WindowedControlsLieAboveWindowlessOnesAndEarlierAboveLater) {
  Harness h;
  plat::FormSpec spec = formSpec(BorderStyle::None, 100, 100, 400, 300);
  // Listed first, yet windowless: below every picture box.
  spec.controls.push_back(control("imgBack", ControlKind::Image, 0, 0, 100, 100));
  spec.controls.push_back(control("picA", ControlKind::PictureBox, 50, 50, 100, 100));
  spec.controls.push_back(control("picB", ControlKind::PictureBox, 100, 100, 100, 100));
  spec.controls.push_back(control("lblTop", ControlKind::Label, 250, 0, 100, 100));
  spec.controls.push_back(control("imgUnder", ControlKind::Image, 300, 50, 100, 100));
  TestForm& form = h.load(spec);
  std::vector<std::string> downs;
  // Each handler records its own control's name, so a click shows exactly which control received
  // the press.
  for (const char* name : {"imgBack", "picA", "picB", "lblTop", "imgUnder"})
    form.control(name).onMouseDown = [&downs, name](const plat::MouseEvent&) { downs.push_back(name); };
  form.show();
  QWidget* w = form.window();
  waitExposed(w);

  const struct {
    QPoint at;
    const char* expected;
  } cases[] = {
      {{75, 75}, "picA"},    // image listed before the picture box
      {{125, 125}, "picA"},  // two picture boxes: the one listed first
      {{175, 175}, "picB"},     {{25, 25}, "imgBack"}, {{325, 75}, "lblTop"},  // label and image: the one listed first
      {{375, 125}, "imgUnder"},
  };
  for (const auto& c : cases) {
    downs.clear();
    clickAt(w, c.at);
    // Exactly one name is expected, so the press must reach only the topmost control, not the ones
    // beneath it.
    EXPECT_EQ(downs, std::vector<std::string>{c.expected}) << c.at.x() << "," << c.at.y();
  }
}

TEST(QtControls, ACheckBoxTheUserClicksKeepsItsValueAndClicksOnce) {
  Harness h;
  plat::FormSpec spec = formSpec(BorderStyle::FixedDialog, 100, 100, 300, 200);
  spec.controls.push_back(control("chkSound", ControlKind::CheckBox, 10, 10, 150, 20));
  TestForm& form = h.load(spec);
  plat::Control& check = form.control("chkSound");
  std::vector<int> clicks;
  // The value read inside onClick must already be the new state: 1 after the first click, 0 after
  // the second.
  check.onClick = [&] { clicks.push_back(check.value()); };
  form.show();
  waitExposed(form.window());
  auto* box = qobject_cast<QCheckBox*>(form.widget("chkSound"));
  ASSERT_NE(box, nullptr);

  // The point 20,20 lies inside the check box at 10,10, which is 150 by 20.
  clickAt(form.window(), {20, 20});
  EXPECT_EQ(clicks, (std::vector<int>{1}));
  EXPECT_TRUE(box->isChecked());
  clickAt(form.window(), {20, 20});
  EXPECT_EQ(clicks, (std::vector<int>{1, 0}));

  // The program's own change shows without a click.
  check.setValue(1);
  EXPECT_TRUE(box->isChecked());
  // The count stays at two, so setValue does not raise onClick.
  EXPECT_EQ(clicks.size(), 2u);
}

TEST(QtControls, AListBoxTakesManyLinesAndReportsTheUsersChoice) {
  Harness h;
  plat::FormSpec spec = formSpec(BorderStyle::FixedDialog, 100, 100, 300, 300);
  spec.controls.push_back(control("lstMessages", ControlKind::ListBox, 10, 10, 200, 200));
  TestForm& form = h.load(spec);
  plat::Control& list = form.control("lstMessages");
  int doubleClicks = 0;
  list.onDblClick = [&] { ++doubleClicks; };
  form.show();
  waitExposed(form.window());
  auto* view = qobject_cast<QListView*>(form.widget("lstMessages"));
  ASSERT_NE(view, nullptr);

  QElapsedTimer clock;
  clock.start();
  // 100000 single additions must fit under the 5000 ms bound checked below.
  for (int i = 0; i < 100000; ++i) list.addItem("satır " + std::to_string(i));
  // This lets the event loop run once before the view's model is read.
  QTest::qWait(1);
  EXPECT_LT(clock.elapsed(), 5000) << "adding lines one by one must not slow down with the count";
  EXPECT_EQ(view->model()->rowCount(), 100000);
  EXPECT_EQ(view->model()->index(99999, 0).data().toString(), QString("satır 99999"));

  const QRect row2 = view->visualRect(view->model()->index(2, 0));
  // The row's centre is mapped from the viewport into window coordinates, because clickAt takes
  // window-relative points.
  const QPoint at = view->viewport()->mapTo(form.window(), row2.center());
  clickAt(form.window(), at);
  EXPECT_EQ(list.listIndex(), 2);
  QTest::qWait(500);  // not a double click
  QTest::mouseDClick(form.window()->windowHandle(), Qt::LeftButton, {}, at);
  EXPECT_EQ(doubleClicks, 1);

  // Setting the index from the program moves the view's current row to match.
  list.setListIndex(50000);
  EXPECT_EQ(view->currentIndex().row(), 50000);
  list.clear();
  EXPECT_EQ(view->model()->rowCount(), 0);
  // Clearing the list leaves no choice, so the index reads -1.
  EXPECT_EQ(list.listIndex(), -1);
  list.addItems({"bir", "iki", "üç"});
  EXPECT_EQ(view->model()->rowCount(), 3);
  // Several lines are appended at once, and non-ASCII text comes back unchanged.
  EXPECT_EQ(view->model()->index(2, 0).data().toString(), QString("üç"));
}
