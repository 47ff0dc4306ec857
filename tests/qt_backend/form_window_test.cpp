// A form's top-level window: where it is, what the window manager is told about it,
// how it appears, and how it goes away.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "platform/errors.h"
#include "support.h"

using namespace qtest_support;
using plat::BorderStyle;
using plat::ControlKind;

namespace {

// Grabs one pixel of the whole screen at global coordinates, so a test sees what is actually shown
// there, including any other window or a cut-away part.
QColor screenPixel(QPoint at) {
  return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

}  // namespace

TEST(QtFormWindow, SitsAtTheFormsPlaceWithItsCaptionAndStaysOffTheTaskbar) {
  // Both border styles must give the same client size and the same outer corner.
  for (const BorderStyle border : {BorderStyle::None, BorderStyle::FixedDialog}) {
    SCOPED_TRACE(border == BorderStyle::None ? "borderless" : "fixed dialog");
    Harness h;
    plat::FormSpec spec = formSpec(border, 100, 80, 200, 100);
    spec.caption = "Ayarlar ğüşİ";
    TestForm& form = h.load(spec);
    form.show();
    QWidget* w = form.window();
    waitExposed(w);

    EXPECT_EQ(w->size(), QSize(200, 100));  // the client area
    // frameGeometry includes any decoration, so the form's left and top name the outer corner, not
    // the client area. waitFor polls because the window manager places the window asynchronously.
    EXPECT_TRUE(waitFor([&] { return w->frameGeometry().topLeft() == QPoint(100, 80); }))
        << "frame at " << w->frameGeometry().x() << "," << w->frameGeometry().y();
    // Exactly the caption: Qt alone would append the application's name.
    EXPECT_EQ(xprop(w, "_NET_WM_NAME"), "_NET_WM_NAME(UTF8_STRING) = \"Ayarlar ğüşİ\"");
    // The window manager sets this state asynchronously, hence the polling.
    EXPECT_TRUE(waitFor([&] { return xprop(w, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"); }));
    // Showing the form activates it once.
    EXPECT_EQ(form.activations, 1);

    // The window manager forgets the state of a withdrawn window: shown again, the
    // window must still stay off the taskbar.
    form.hide();
    // This is an assertion because the checks after re-showing mean nothing if the window never
    // went away.
    ASSERT_TRUE(waitFor([&] { return !w->isVisible(); }));
    form.show();
    waitExposed(w);
    EXPECT_TRUE(waitFor([&] { return xprop(w, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"); }));

    form.setCaption("Yeni");
    EXPECT_TRUE(waitFor([&] { return xprop(w, "_NET_WM_NAME") == "_NET_WM_NAME(UTF8_STRING) = \"Yeni\""; }));
  }
}

TEST(QtFormWindow, MovesWithTheFormAndTheFormFollowsMovesOfTheWindow) {
  Harness h;
  TestForm& form = h.load(formSpec(BorderStyle::None, 100, 100, 200, 100));
  form.show();
  QWidget* w = form.window();
  waitExposed(w);

  // move takes form units, so px(300) and px(200) should put the window at 300,200.
  form.move(px(300), px(200));
  EXPECT_TRUE(waitFor([&] { return w->pos() == QPoint(300, 200); }));
  // Changing the width leaves the height at 100.
  form.setWidth(px(250));
  EXPECT_TRUE(waitFor([&] { return w->size() == QSize(250, 100); }));

  // Moved from outside (as by the user): the form's position follows, so what the
  // program reads and saves is where the window is.
  QProcess::execute("xdotool", {"windowmove", QString::number(w->winId()), "420", "260"});
  EXPECT_TRUE(waitFor([&] { return form.left() == px(420) && form.top() == px(260); }))
      << form.left() << "," << form.top();
}

TEST(QtFormWindow, APopupNeverTakesFocusHidesWhileFlatAndJoinsTheTopmostBandInPlace) {
  Harness h;
  TestForm& main = h.load(formSpec(BorderStyle::None, 50, 50, 200, 100));
  main.show();
  waitExposed(main.window());
  // The main window must be active first, so the check at 643 can show that the popup took no
  // focus.
  ASSERT_TRUE(waitFor([&] { return main.window()->isActiveWindow(); }));

  plat::FormSpec spec = formSpec(BorderStyle::None, 600, 400, 120, 0);
  spec.takesFocus = false;
  // This colour shows as Qt red in the pixel check at 635.
  spec.backColor = 0x0000FF;
  TestForm& popup = h.load(spec);
  QWidget* w = popup.window();
  popup.show();
  // After 200 ms the form reports itself visible, yet its zero-height window is still not mapped.
  QTest::qWait(200);
  EXPECT_TRUE(popup.visible());
  EXPECT_FALSE(w->isVisible()) << "a window without height stays unmapped";

  // Giving the popup a height maps its window.
  popup.setHeight(px(80));
  waitExposed(w);
  // As a window is mapped, Qt may report it at 0,0 until the view has placed it anew
  // (QtFormView::windowMoved); on a loaded machine that takes longer.
  EXPECT_TRUE(waitFor([&] { return w->geometry() == QRect(600, 400, 120, 80); }, 5000))
      << "at " << w->x() << "," << w->y();

  // Joining the topmost band sets the above state; the checks after it confirm the window stays
  // mapped and in place.
  popup.setTopmost(true);
  EXPECT_TRUE(waitFor([&] { return xprop(w, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"); }));
  QTest::qWait(200);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(waitFor([&] { return w->geometry() == QRect(600, 400, 120, 80); }, 5000))
      << "at " << w->x() << "," << w->y();
  // The centre of the popup (600+50, 400+50) shows its background on screen.
  EXPECT_EQ(screenPixel({650, 450}), QColor(Qt::red));

  popup.setTopmost(false);
  EXPECT_TRUE(waitFor([&] { return !xprop(w, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"); }));

  // Going back to zero height unmaps the window again.
  popup.setHeight(0);
  EXPECT_TRUE(waitFor([&] { return !w->isVisible(); }));

  EXPECT_TRUE(main.window()->isActiveWindow());
  // The popup was never activated, and the main window kept its single activation.
  EXPECT_EQ(popup.activations, 0);
  EXPECT_EQ(main.activations, 1);
}

TEST(QtFormWindow, ARegionCutsTheWindowsOutline) {
  Harness h;
  plat::FormSpec spec = formSpec(BorderStyle::None, 100, 100, 200, 100);
  spec.backColor = 0x0000FF;
  TestForm& form = h.load(spec);
  form.show();
  waitExposed(form.window());
  // 101,101 is one pixel inside the window's top-left corner at 100,100.
  ASSERT_TRUE(waitFor([&] { return screenPixel({101, 101}) == QColor(Qt::red); }));

  plat::Region outline(plat::PixelRect{0, 0, 200, 100});
  outline.subtract(plat::PixelRect{0, 0, 10, 10});
  // Corners given in reverse order still cut the bottom-right 10 by 10 square.
  outline.subtract(plat::PixelRect::fromCorners(200, 100, 190, 90));
  form.setRegion(outline);

  EXPECT_TRUE(waitFor([&] { return screenPixel({101, 101}) != QColor(Qt::red); }));
  // 298,198 is window pixel 198,98, inside the bottom-right cut.
  EXPECT_NE(screenPixel({298, 198}), QColor(Qt::red));
  EXPECT_EQ(screenPixel({150, 150}), QColor(Qt::red));
  // The top-right corner was not cut, so it still shows the background.
  EXPECT_EQ(screenPixel({298, 101}), QColor(Qt::red));
}

TEST(QtFormWindow, ClosingTheWindowUnloadsTheFormEvenFromItsOwnHandler) {
  enum class How { CloseBox, OwnButtonHandler };
  for (const How how : {How::CloseBox, How::OwnButtonHandler}) {
    SCOPED_TRACE(how == How::CloseBox ? "close box" : "button handler");
    Harness h;
    plat::FormSpec spec = formSpec(BorderStyle::FixedDialog, 100, 100, 200, 100);
    spec.controls.push_back(control("cmdClose", ControlKind::CommandButton, 10, 10, 80, 30));
    TestForm& form = h.load(spec);
    // The handler unloads its own form while the click is still being delivered.
    form.control("cmdClose").onClick = [&form] { form.unload(); };
    form.show();
    // QPointer becomes null once the widget is deleted, so the test can detect the deletion
    // without a dangling pointer.
    QPointer<QWidget> w = form.window();
    waitExposed(w);

    if (how == How::CloseBox) {
      w->windowHandle()->close();  // as the window manager's close request arrives
    } else {
      // The point 50,25 lies inside the button at 10,10, which is 80 by 30.
      QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, QPoint(50, 25));
    }
    ASSERT_TRUE(waitFor([&] { return h.slot(0).loaded() == nullptr; }));
    EXPECT_TRUE(!w || !w->isVisible());
    // Deletion is deferred until the handler returns, so the test waits before checking it.
    QTest::qWait(50);
    EXPECT_TRUE(w.isNull()) << "the window is deleted once its handler has returned";
    // No message box was shown, so neither way of closing reported an error.
    EXPECT_TRUE(h.boxes.shown.empty());
  }
}

TEST(QtFormWindow, AnImageThatCannotBeLoadedWhenShownIsFileNotFound) {
  const std::string missing = ":/skin/missing.gif";
  struct Case {
    const char* name;
    bool formPicture;
    bool controlVisible;
    bool throwsOnLoad;
  } cases[] = {
      {"form picture", true, true, true},
      {"visible picture box", false, true, true},
      {"hidden picture box, until shown", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    plat::FormSpec spec = formSpec(BorderStyle::None, 100, 100, 200, 100);
    if (c.formPicture) spec.picture = missing;
    plat::ControlSpec pic = control("picLogo", ControlKind::PictureBox, 0, 0, 50, 50);
    // When the form picture is the missing file, the box gets a real green image, so that only the
    // form's own picture fails.
    pic.image = c.formPicture ? writePng(50, 50, Qt::green) : missing;
    pic.visible = c.controlVisible;
    spec.controls.push_back(pic);
    // The top-level window count before loading proves that a failed load leaves no window behind.
    const auto windowsBefore = QApplication::topLevelWidgets().size();

    if (c.throwsOnLoad) {
      EXPECT_THROW(h.load(spec), plat::FileNotFound);
      QTest::qWait(20);
      EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore) << "no window is left behind";
      continue;
    }
    TestForm& form = h.load(spec);
    form.show();
    // A hidden box loads without its image. The failure comes only when it is made visible.
    EXPECT_THROW(form.control("picLogo").setVisible(true), plat::FileNotFound);
  }
}
