// The main window's outline, on the headless backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "mainwindow/window_shape.h"
#include "support/headless_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::HeadlessProgram;
using testing_support::TempWorkDir;

// Rows of '#' (inside) and '.' (outside) for the pixels from (x0, y0), w wide and h high.
std::string picture(const plat::Region& region, int x0, int y0, int w, int h) {
  // Row y0 comes first. Each row has w characters for x0 to x0+w-1, followed by a newline.
  std::string out;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) out += region.contains(x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

// The box starts inverted at ±2^20, so the first rectangle sets every edge. An empty region keeps
// that inverted box. The tests expect x2 and y2 to equal the width and height, while 548 is the
// last column inside a 549-wide window.
plat::PixelRect bounds(const plat::Region& region) {
  plat::PixelRect b{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
  for (const auto& r : region.rects()) {
    b.x1 = std::min(b.x1, r.x1), b.y1 = std::min(b.y1, r.y1);
    b.x2 = std::max(b.x2, r.x2), b.y2 = std::max(b.y2, r.y2);
  }
  return b;
}

class WindowShape : public ::testing::Test {
 protected:
  // Every test starts with the program started in its short layout.
  void SetUp() override { client.program.start(); }
  void clickChat() {
    // One click on "Sohbet" switches to the tall layout, 549×583 pixels.
    client.app.dispatch([&] { window().control("Sohbet").onClick(); });
  }
  plat::Form& window() { return client.program.mainWindow()(); }
  const plat::Region& region() {
    // regionOf gives null when no outline is installed. Throwing avoids dereferencing it.
    const plat::Region* r = client.platform.regionOf("SuvraTVDuze");
    if (!r) throw std::logic_error("no region installed");
    return *r;
  }

  TempWorkDir dir;
  HeadlessProgram client;
};

TEST_F(WindowShape, BothLayoutsHaveTheSameSteppedCornersWithAWiderBottomRight) {
  struct Layout {
    int clicks, W, H;
  };
  // The short layout is 549×366 after 0 clicks, and the tall one is 549×583 after 1 click. Each
  // 6×6 corner is compared, and the bottom-right corner cuts two pixels deeper in its top rows.
  for (const Layout& l : {Layout{0, 549, 366}, Layout{1, 549, 583}}) {
    SCOPED_TRACE(l.H);
    if (l.clicks) clickChat();
    const plat::Region& r = region();
    EXPECT_EQ(bounds(r), (plat::PixelRect{0, 0, l.W, l.H}));
    EXPECT_EQ(picture(r, 0, 0, 6, 6),
              "....##\n"
              "...###\n"
              "..####\n"
              ".#####\n"
              ".#####\n"
              "######\n");
    EXPECT_EQ(picture(r, l.W - 6, 0, 6, 6),
              "##....\n"
              "###...\n"
              "####..\n"
              "#####.\n"
              "#####.\n"
              "######\n");
    EXPECT_EQ(picture(r, 0, l.H - 6, 6, 6),
              "######\n"
              ".#####\n"
              ".#####\n"
              "..####\n"
              "...###\n"
              "....##\n");
    EXPECT_EQ(picture(r, l.W - 6, l.H - 6, 6, 6),
              "######\n"
              "####..\n"
              "####..\n"
              "###...\n"
              "##....\n"
              "#.....\n");
  }
}

TEST_F(WindowShape, TheShortLayoutKeepsItsSidesWhole) {
  const plat::Region& r = region();
  // Both left corner pixels and the bottom-right corner pixel are cut away. The top-right corner
  // stays inside at x = 544.
  EXPECT_FALSE(r.contains(0, 0));
  EXPECT_FALSE(r.contains(544, 365));
  EXPECT_TRUE(r.contains(544, 0));
  for (int y : {5, 50, 53, 150, 265, 269, 360}) {
    EXPECT_TRUE(r.contains(0, y)) << y;
    EXPECT_TRUE(r.contains(548, y)) << y;
  }
}

TEST_F(WindowShape, TheTallLayoutCutsTheSideStripsBesideTheChatWithSteppedEnds) {
  clickChat();
  const plat::Region& r = region();
  // Above the strips and below them the window is full width again.
  EXPECT_EQ(picture(r, 0, 48, 12, 7),
            "############\n"
            "############\n"
            "#######...##\n"
            "#####.....##\n"
            "##........##\n"
            "..........##\n"
            "..........##\n");
  EXPECT_EQ(picture(r, 537, 48, 12, 7),
            "############\n"
            "############\n"
            "##...#######\n"
            "##.....#####\n"
            "##........##\n"
            "##..........\n"
            "##..........\n");
  EXPECT_EQ(picture(r, 0, 264, 12, 8),
            "..........##\n"
            "..........##\n"
            ".........###\n"
            ".......#####\n"
            ".....#######\n"
            "...#########\n"
            "############\n"
            "############\n");
  EXPECT_EQ(picture(r, 537, 264, 12, 8),
            "##..........\n"
            "##..........\n"
            "###.........\n"
            "#####.......\n"
            "#######.....\n"
            "#########...\n"
            "############\n"
            "############\n");
  // In every row from 53 to 265, the ten pixels at each edge are cut and the next pixel inward is
  // inside.
  for (int y = 53; y <= 265; ++y) {
    ASSERT_EQ(picture(r, 0, y, 11, 1), "..........#\n") << y;
    ASSERT_EQ(picture(r, 538, y, 11, 1), "#..........\n") << y;
  }
  EXPECT_TRUE(r.contains(274, 150)) << "the chat area itself stays";
}

// A bare window of a given size, to cut outlines without the rest of the client.
class OutlineOf : public ::testing::Test {
 protected:
  // Each call replaces the previous form, so a case's outline is made on a fresh window.
  plat::Form& windowOf(float width, float height) {
    plat::FormSpec spec{.name = "W"};
    spec.width = width, spec.height = height;
    form = std::make_unique<plat::Form>(app, spec);
    return *form;
  }
  const plat::Region* installed() { return platform.regionOf("W"); }

  plat::headless::HeadlessPlatform platform;
  plat::Application app{platform.services()};
  std::unique_ptr<plat::Form> form;
};

TEST_F(OutlineOf, SizesAreRoundedToWholePixelsWithHalvesToTheEvenNeighbour) {
  struct Case {
    float twips;
    int pixels;
  };
  // At 15 twips a pixel, a size of 8235 is exactly 549. 8227.5 gives 548.5, which rounds to the
  // even 548, and 8242.5 gives 549.5, which rounds to 550. 8234 gives 548.93 and 8228 gives
  // 548.53, both rounding to 549.
  for (const Case& c : {Case{8235, 549}, Case{8227.5f, 548}, Case{8242.5f, 550}, Case{8234, 549}, Case{8228, 549}}) {
    plat::Form& w = windowOf(c.twips, c.twips);
    mainwindow::formKes(w, 1);
    ASSERT_NE(installed(), nullptr);
    EXPECT_EQ(bounds(*installed()), (plat::PixelRect{0, 0, c.pixels, c.pixels})) << c.twips;
  }
}

TEST_F(OutlineOf, ARepeatedCallInstallsTheSameOutline) {
  plat::Form& w = windowOf(8235, 8745);
  mainwindow::formKes(w, 3);
  // Copied, so the second call's outline is compared with the one the first call installed.
  const plat::Region first = *installed();
  mainwindow::formKes(w, 3);
  EXPECT_EQ(*installed(), first);
  // Each call installs a region again, even when it is unchanged.
  EXPECT_EQ(platform.callsTo("W", "region").size(), 2u);
}

TEST_F(OutlineOf, ASizeBeyondSixteenBitPixelsFailsWithoutInstallingAnything) {
  // 600000 twips is 40000 pixels, more than a signed 16-bit value holds.
  plat::Form& w = windowOf(8235, 15.0f * 40000);
  EXPECT_THROW(mainwindow::formKes(w, 1), std::overflow_error);
  EXPECT_EQ(installed(), nullptr);
}

}  // namespace
