// The images and labels that act as buttons, from the keyboard: Tab reaches the one
// seen at each place from left to right, Enter and Space press it as the mouse does,
// and screen readers are told only of the one seen.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <map>

#include "support.h"

using namespace qtest_support;
using plat::BorderStyle;
using plat::ControlKind;

namespace {

plat::ControlSpec button(std::string name, int left, int width, const std::string& image = {}) {
  plat::ControlSpec c = control(std::move(name), ControlKind::Image, left, 5, width, 21, "strip");
  c.image = image;
  c.accessibleButton = true;
  return c;
}

// A title strip as the main window's: listed out of their order on screen, a two-state
// button (pin over its twin pin2), a button over its pressed look (close over close2),
// a hot spot that acts on a double click and drags on a press, and a label.
class KeyboardButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string green = writePng(21, 21, Qt::darkGreen), orange = writePng(21, 21, QColor(255, 128, 0));
    plat::FormSpec spec = formSpec(BorderStyle::None, 200, 200, 300, 60);
    plat::ControlSpec chat = control("chat", ControlKind::Label, 150, 5, 60, 14, "strip");
    chat.caption = "Sohbet";
    chat.accessibleButton = true;
    spec.controls = {
        control("strip", ControlKind::PictureBox, 0, 0, 300, 40),
        button("close", 250, 21, green),
        button("pin", 10, 21, green),
        button("logo", 60, 40),
        chat,
        button("pin2", 10, 21, orange),
        button("close2", 250, 21, orange),
    };
    form = &h.load(spec);
    form->control("pin").onMouseDown = [this](const plat::MouseEvent&) { form->control("pin").setVisible(false); };
    form->control("pin2").onMouseDown = [this](const plat::MouseEvent&) { form->control("pin").setVisible(true); };
    form->control("close").onMouseDown = [this](const plat::MouseEvent&) { form->control("close").setVisible(false); };
    form->control("close").onMouseUp = [this](const plat::MouseEvent&) {
      form->control("close").setVisible(true);
      ++count["close"];
    };
    form->control("logo").onMouseDown = [this](const plat::MouseEvent&) { ++count["drag"]; };
    form->control("logo").onDblClick = [this] { ++count["logo"]; };
    form->control("chat").onClick = [this] { ++count["chat"]; };
    form->show();
    waitExposed(form->window());
    form->window()->activateWindow();
    ASSERT_TRUE(waitFor([&] { return form->window()->isActiveWindow(); }));
  }

  // The control whose widget has the keyboard focus.
  std::string focused() const {
    QWidget* w = QApplication::focusWidget();
    for (const auto& c : form->controls())
      if (w && form->widget(c->name()) == w) return c->name();
    return w ? "another widget" : "nothing";
  }
  void key(Qt::Key k) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form->window(), k);
  }
  bool toldToScreenReaders(const char* name) const {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(form->widget(name));
    return iface && !iface->state().invisible;
  }

  Harness h;
  TestForm* form = nullptr;
  std::map<std::string, int> count;
};

TEST_F(KeyboardButtons, TabGoesFromLeftToRightThroughTheButtonsSeen) {
  form->widget("pin")->setFocus();
  std::string order = focused();
  for (int i = 0; i < 4; ++i) {
    key(Qt::Key_Tab);
    order += " " + focused();
  }
  EXPECT_EQ(order, "pin logo chat close pin");
  key(Qt::Key_Backtab);
  EXPECT_EQ(focused(), "close");
}

TEST_F(KeyboardButtons, EnterAndSpacePressAsTheMouseAndTheFocusStaysAtThePlace) {
  const struct {
    const char* on;
    Qt::Key key;
    const char* focusAfter;
    bool pinSeen;
  } steps[] = {
      {"pin", Qt::Key_Return, "pin2", false},  // the pin's second state takes its place
      {"pin2", Qt::Key_Space, "pin", true},
      {"pin", Qt::Key_Enter, "pin2", false},
      {"pin2", Qt::Key_Return, "pin", true},
  };
  form->widget("pin")->setFocus();
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.on) + " then " + s.focusAfter);
    ASSERT_EQ(focused(), s.on);
    key(s.key);
    EXPECT_EQ(form->control("pin").visible(), s.pinSeen);
    EXPECT_EQ(focused(), s.focusAfter);
    EXPECT_EQ(toldToScreenReaders("pin"), s.pinSeen);
    EXPECT_EQ(toldToScreenReaders("pin2"), !s.pinSeen);
  }

  // The close button's press hides it over its pressed look; its release acts and
  // shows it again, with the focus on it.
  form->widget("close")->setFocus();
  key(Qt::Key_Space);
  EXPECT_EQ(count["close"], 1);
  EXPECT_EQ(focused(), "close");
  EXPECT_FALSE(toldToScreenReaders("close2"));

  form->widget("chat")->setFocus();
  key(Qt::Key_Return);
  EXPECT_EQ(count["chat"], 1);

  // The hot spot opens what its double click opens, and does not start a drag.
  form->widget("logo")->setFocus();
  key(Qt::Key_Space);
  EXPECT_EQ(count["logo"], 1);
  EXPECT_EQ(count["drag"], 0);

  // Other keys press nothing.
  key(Qt::Key_A);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(count["logo"], 1);
}

}  // namespace
