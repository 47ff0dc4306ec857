// The services behind the forms: timers, fetches, the tray, message boxes, browsers.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWebEngineView>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "graphics_card.h"
#include "qt_platform.h"
#include "support.h"
#include "support/loopback_servers.h"

using namespace qtest_support;

namespace {

// A loopback HTTP server on a port of its own, for the length of a test.
class LoopbackServer : public testing_support::LoopbackRoutes {
 public:
  // /slow answers after 400 ms with four bytes, a NUL and 0xff among them, and /page is an HTML
  // page titled Sohbet.
  LoopbackServer()
      : LoopbackRoutes([](httplib::Server& server) {
          server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            // The explicit length 4 keeps the embedded NUL; built from the bare literal, the
            // string would end at it.
            res.set_content(std::string("a\0b\xff", 4), "application/octet-stream");
          });
          server.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><head><title>Sohbet</title></head><body>merhaba</body></html>", "text/html");
          });
        }) {}
};

}  // namespace

TEST(QtTimers, TickUntilTheTokenIsDestroyedEvenFromTheirOwnTick) {
  Harness h;
  plat::Timers& timers = h.app.services().timers;

  int ticks = 0;
  // The timer runs until its token is destroyed; reset() below is what stops it.
  auto token = timers.start(10, [&] { ++ticks; });
  ASSERT_TRUE(waitFor([&] { return ticks >= 3; }));
  token.reset();
  const int stoppedAt = ticks;
  // At a 10 ms period, 100 ms would add about ten ticks if the timer were still running.
  QTest::qWait(100);
  EXPECT_EQ(ticks, stoppedAt);

  int selfTicks = 0;
  std::unique_ptr<plat::TimerToken> self;
  // The handler destroys its own token during its first tick, so the timer must stop without
  // firing again.
  self = timers.start(5, [&] {
    ++selfTicks;
    self.reset();
  });
  QTest::qWait(100);
  EXPECT_EQ(selfTicks, 1);
}

TEST(QtHttpFetch, DeliversOnTheUserInterfaceThreadWhileTheEventLoopRuns) {
  LoopbackServer server;
  Harness h;
  plat::HttpFetch& http = h.app.services().http;

  // The longest pause of the event loop until the delivery. The server takes 400 ms to
  // answer: a fetch that held the loop up would show a pause at least that long. How
  // often the loop turns meanwhile depends on the machine's load and proves nothing.
  QElapsedTimer sinceTick;
  qint64 longestPause = 0;
  QTimer idle;
  // restart() returns the time since the previous turn of the loop, so longestPause grows only
  // when a turn is slow.
  QObject::connect(&idle, &QTimer::timeout, [&] { longestPause = std::max(longestPause, sinceTick.restart()); });
  sinceTick.start();
  idle.start(0);

  std::optional<plat::FetchResult> result;
  bool onUiThread = false;
  qint64 pauseAtDelivery = 0;
  QElapsedTimer clock;
  clock.start();
  http.get(server.url("/slow"), [&](plat::FetchResult r) {
    onUiThread = QThread::currentThread() == qApp->thread();
    // The time since the last idle tick counts too, because a stall right before delivery has not
    // been recorded by the idle timer yet.
    pauseAtDelivery = std::max(longestPause, sinceTick.elapsed());
    result = std::move(r);
  });
  EXPECT_LT(clock.elapsed(), 100) << "get() must not wait for the response";
  EXPECT_FALSE(result);
  ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
  EXPECT_TRUE(onUiThread);
  // The threshold is below the server's 400 ms sleep, so a fetch that blocked the loop would fail
  // it.
  EXPECT_LT(pauseAtDelivery, 300) << "the event loop kept running during the fetch";
  EXPECT_TRUE(result->ok) << result->error;
  EXPECT_EQ(result->body, std::string("a\0b\xff", 4));

  // A failure arrives the same way.
  result.reset();
  // No route handles /none, so its answer must arrive as a failure with a non-empty error.
  http.get(server.url("/none"), [&](plat::FetchResult r) { result = std::move(r); });
  ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
  EXPECT_FALSE(result->ok);
  EXPECT_NE(result->error, "");
}

// The platform is destroyed while the 400 ms answer is pending; the 700 ms wait lets that answer
// arrive, and it must not reach the callback.
TEST(QtHttpFetch, APlatformGoneDuringAFetchDropsTheResult) {
  LoopbackServer server;
  bool delivered = false;
  {
    plat::qt::QtPlatform platform;
    platform.services().http.get(server.url("/slow"), [&](plat::FetchResult) { delivered = true; });
  }
  QTest::qWait(700);
  EXPECT_FALSE(delivered);
}

TEST(QtTray, IconsAreKeptByIdentityAndClicksBecomeMouseMessages) {
  Harness h;
  plat::Tray& tray = h.app.services().tray;
  plat::TrayIconRecord record;
  record.hWnd = 0x104;
  record.uID = 1;
  const char tip[] = "SuvraTV Zezi\0junk";
  // The whole array is copied into szTip, including the bytes after the embedded NUL.
  std::copy(std::begin(tip), std::end(tip), record.szTip.begin());
  std::vector<plat::TrayMessage> messages;

  const bool host = QSystemTrayIcon::isSystemTrayAvailable();
  // add reports true only when a notification area can show the icon.
  EXPECT_EQ(tray.add(record, [&](plat::TrayMessage m) { messages.push_back(m); }), host)
      << "an icon nobody shows is not reported as shown";
  // A second add with the same hWnd and uID is refused, because icons are identified by that pair.
  EXPECT_FALSE(tray.add(record, [&](plat::TrayMessage) { messages.push_back(plat::TrayMessage::MouseMove); }));
  EXPECT_EQ(tray.available(), host) << "whether a notification area shows the icons";

  if (host && !QStandardPaths::findExecutable("xdotool").isEmpty()) {
    // The icon's own window inside the notification area.
    QWidget* icon = waitForEmbeddedTrayIcon();
    ASSERT_NE(icon, nullptr);
    const struct {
      const char* button;
      std::vector<plat::TrayMessage> expected;
    } clicks[] = {{"1", {plat::TrayMessage::LeftDown, plat::TrayMessage::LeftUp}},
                  {"3", {plat::TrayMessage::RightDown, plat::TrayMessage::RightUp}},
                  {"2", {plat::TrayMessage::MiddleDown, plat::TrayMessage::MiddleUp}}};
    for (const auto& c : clicks) {
      messages.clear();
      // The 600 ms gap keeps successive clicks from being paired as a double click.
      QTest::qWait(600);  // no double click
      QProcess::execute("xdotool",
                        {"mousemove", "--window", QString::number(icon->winId()), "5", "5", "click", c.button});
      EXPECT_TRUE(waitFor([&] { return messages.size() >= c.expected.size(); })) << "button " << c.button;
      // The extra wait gives any unexpected messages time to arrive before the exact comparison.
      QTest::qWait(100);
      EXPECT_EQ(messages, c.expected) << "button " << c.button;
    }
  }

  EXPECT_TRUE(tray.remove(record));
  // Removing an icon that is already gone returns false.
  EXPECT_FALSE(tray.remove(record));
  QTest::qWait(50);
}

TEST(QtMessageBoxes, ShowTheTextWithLineBreaksUnderTheGivenOrTheProgramsTitle) {
  // A real QtPlatform is used here instead of the harness, because the harness swaps its message
  // boxes for recording ones.
  plat::qt::QtPlatform platform;
  platform.setApplicationTitle("SuvraTV Zezi");
  plat::MessageBoxes& boxes = platform.services().messageBoxes;
  const struct {
    std::string title;
    QString expectedTitle;
  } cases[] = {{"Hata", "Hata"}, {"", "SuvraTV Zezi"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expectedTitle.toStdString());
    QString text, title, xTitle;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer closer;
    // show() blocks in the box's modal loop, so this timer polls every 20 ms for the visible box,
    // records it and presses OK to end that loop.
    QObject::connect(&closer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      closer.stop();
      text = box->text();
      title = box->windowTitle();
      xTitle = xprop(box, "_NET_WM_NAME");
      icon = box->icon();
      box->button(QMessageBox::Ok)->click();
    });
    closer.start(20);
    // The \r in the text must come out as \n, and an empty title falls back to the application
    // title.
    boxes.show("Bağlantı kurulamadı.\rTekrar deneyin.", plat::MessageIcon::Critical, c.title);
    EXPECT_EQ(text, "Bağlantı kurulamadı.\nTekrar deneyin.");
    EXPECT_EQ(title, c.expectedTitle);
    EXPECT_EQ(xTitle, "_NET_WM_NAME(UTF8_STRING) = \"" + c.expectedTitle + "\"");
    EXPECT_EQ(icon, QMessageBox::Critical);
  }
}

TEST(QtBrowser, LoadsWhatItIsToldAndGoesAwayWithItsForm) {
  LoopbackServer server;
  Harness h;
  auto [form, view] = showBrowserForm(h, "webChat");
  ASSERT_NE(view, nullptr);
  QSignalSpy loaded(view, &QWebEngineView::loadFinished);

  form.control("webChat").navigate(server.url("/page"));
  ASSERT_TRUE(loaded.wait(20000));
  // The first argument of loadFinished is the success flag.
  EXPECT_TRUE(loaded.front().front().toBool());
  EXPECT_EQ(view->title(), "Sohbet");

  form.unload();
  // Unloading the form empties its slot, the first and only one loaded here.
  EXPECT_EQ(h.slot(0).loaded(), nullptr);
}

TEST(QtBrowser, DrawsInSoftwareOnAVirtualDisplay) {
  // Xvfb offers no direct rendering, so OpenGL would run on the processor.
  if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
    GTEST_SKIP() << "the environment chooses the scene graph itself";
  // Under Xvfb no graphics card counts as usable.
  EXPECT_FALSE(plat::qt::graphicsCardUsable());
  Harness h;
  plat::FormSpec spec = formSpec(plat::BorderStyle::None, 100, 100, 200, 100);
  spec.controls.push_back(control("webChat", plat::ControlKind::Browser, 0, 0, 200, 100));
  h.load(spec);
  // Loading a browser control leaves Qt Quick on the software scene graph.
  EXPECT_EQ(QQuickWindow::sceneGraphBackend(), "software");
}
