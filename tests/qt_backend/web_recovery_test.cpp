// Web views through faults of their page's process and of the service: views that come
// back by themselves or show the client's notice.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <atomic>
#include <chrono>
#include <csignal>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "support.h"
#include "support/loopback_servers.h"

using namespace qtest_support;
using std::chrono::seconds;

namespace {

// A loopback service whose pages answer 503 (with a body, as a busy server does)
// until told otherwise, and that counts the requests for each path.
class FlakyServer {
 public:
  std::string url(const std::string& path) const { return routes_.url(path); }
  void setDown(bool down) { down_ = down; }
  int requests(const std::string& path) {
    std::lock_guard lock(mutex_);
    return static_cast<int>(requests_[path].size());
  }
  // The time between the n-th request for a path and the one before it (n from 1).
  std::chrono::milliseconds gapBefore(const std::string& path, int n) {
    std::lock_guard lock(mutex_);
    const auto& times = requests_[path];
    return std::chrono::duration_cast<std::chrono::milliseconds>(times.at(n) - times.at(n - 1));
  }

 private:
  void count(const std::string& path) {
    std::lock_guard lock(mutex_);
    requests_[path].push_back(std::chrono::steady_clock::now());
  }

  std::atomic<bool> down_{true};
  std::mutex mutex_;
  std::map<std::string, std::vector<std::chrono::steady_clock::time_point>> requests_;
  // Last: it serves from the members above.
  testing_support::LoopbackRoutes routes_{[this](httplib::Server& server) {
    server.Get("/empty503", [this](const httplib::Request& req, httplib::Response& res) {
      count(req.path);
      res.status = 503;
    });
    server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      count(req.path);
      if (down_) {
        res.status = 503;
        res.set_content("<html><body>Bakımdayız</body></html>", "text/html; charset=utf-8");
        return;
      }
      res.set_content("<html><head><title>Yayın</title></head><body>canlı</body></html>", "text/html; charset=utf-8");
    });
  }};
};

// The page's text, or an empty one when the page gives none within 5 s. The answer may
// come after that, or only when the page is destroyed (the engine then answers every
// pending request): it must not be written into this call's finished frame.
QString pageText(QWebEngineView* view) {
  auto text = std::make_shared<std::optional<QString>>();
  view->page()->toPlainText([text](const QString& t) { *text = t; });
  waitFor([&] { return text->has_value(); }, 5000);
  return text->value_or(QString());
}

bool shows(QWebEngineView* view, const QString& words) { return pageText(view).contains(words); }

QWebEngineView* browser(TestForm& form, const std::string& name) {
  return qobject_cast<QWebEngineView*>(form.widget(name));
}

}  // namespace

TEST(WebRecovery, ATvViewShowsTheNoticeAndLoadsItsPageByItselfOnceTheServiceAnswers) {
  FlakyServer server;
  Harness h;
  auto [form, view] = showBrowserForm(h, "Tv", /*retryUnreachable=*/true);

  // The notice counts down the seconds to the next try.
  form.control("Tv").navigate(server.url("/program/tv.php"));
  ASSERT_TRUE(waitFor([&] { return shows(view, "saniye sonra yeniden denenecek"); }, 20000))
      << pageText(view).toStdString();
  EXPECT_TRUE(shows(view, "SuvraTV hizmetine şu anda ulaşılamıyor."));

  // Still down at the second try, 5 s later; the third comes 10 s after that.
  ASSERT_TRUE(waitFor([&] { return server.requests("/program/tv.php") == 2; }, 20000));
  server.setDown(false);
  ASSERT_TRUE(waitFor([&] { return view->title() == "Yayın"; }, 30000));
  EXPECT_EQ(server.requests("/program/tv.php"), 3);
  EXPECT_TRUE(shows(view, "canlı"));
  // Lower bounds only: a loaded machine makes the gaps longer, never shorter.
  EXPECT_GE(server.gapBefore("/program/tv.php", 1), seconds(5));
  EXPECT_GE(server.gapBefore("/program/tv.php", 2), seconds(10));

  // A page that loaded is left alone, whatever the service does next.
  server.setDown(true);
  QTest::qWait(6000);
  EXPECT_EQ(server.requests("/program/tv.php"), 3);
  EXPECT_EQ(view->title(), "Yayın");
}

TEST(WebRecovery, ANavigationWhileTheNoticeIsUpShowsTheNewPageAndEndsTheTries) {
  FlakyServer server;
  server.setDown(false);
  Harness h;
  auto [form, view] = showBrowserForm(h, "chat_html", /*retryUnreachable=*/true);

  form.control("chat_html").navigate(testing_support::refusingOrigin() + "/");
  ASSERT_TRUE(waitFor([&] { return shows(view, "saniye sonra yeniden denenecek"); }, 20000));
  form.control("chat_html").navigate(server.url("/sohbet/sohbet.php"));
  ASSERT_TRUE(waitFor([&] { return view->title() == "Yayın"; }, 20000));
  // Past the first try of the address before: the new page stays.
  QTest::qWait(6000);
  EXPECT_EQ(view->title(), "Yayın");
  EXPECT_EQ(server.requests("/sohbet/sohbet.php"), 1);
}

TEST(WebRecovery, OtherViewsOnlyShowTheNotice) {
  FlakyServer server;
  Harness h;
  plat::FormSpec spec = formSpec(plat::BorderStyle::None, 100, 100, 600, 200);
  const struct {
    const char* control;
    std::string url;
  } cases[] = {
      {"busy", server.url("/haber/1")},
      {"busyWithoutBody", server.url("/empty503")},
      {"refused", testing_support::refusingOrigin() + "/"},
      {"noName", "http://suvratv.invalid/"},
  };
  int left = 0;
  for (const auto& c : cases) {
    spec.controls.push_back(control(c.control, plat::ControlKind::Browser, left, 0, 150, 200));
    left += 150;
  }
  TestForm& form = h.load(spec);
  form.show();
  waitExposed(form.window());
  for (const auto& c : cases) form.control(c.control).navigate(c.url);

  for (const auto& c : cases) {
    QWebEngineView* view = browser(form, c.control);
    EXPECT_TRUE(waitFor([&] { return shows(view, "Lütfen daha sonra yeniden deneyin."); }, 20000))
        << c.control << ": " << pageText(view).toStdString();
    EXPECT_FALSE(shows(view, "saniye")) << c.control;
  }
  // No second try, not even after the TV view's first wait.
  QTest::qWait(6000);
  EXPECT_EQ(server.requests("/haber/1"), 1);
  EXPECT_EQ(server.requests("/empty503"), 1);
}

TEST(WebRecovery, AViewWhosePageProcessIsKilledLoadsItsPageAgain) {
  FlakyServer server;
  server.setDown(false);
  Harness h;
  auto [form, view] = showBrowserForm(h, "link");
  form.control("link").navigate(server.url("/haber/1"));
  ASSERT_TRUE(waitFor([&] { return view->title() == "Yayın"; }, 20000));

  for (int death = 1; death <= 3; ++death) {
    const qint64 pid = view->page()->renderProcessPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    // Back within about a second; a loaded machine may take longer.
    ASSERT_TRUE(waitFor([&] { return server.requests("/haber/1") == death + 1; }, 15000)) << "death " << death;
    ASSERT_TRUE(waitFor([&] { return view->page()->renderProcessPid() > 0 && view->page()->renderProcessPid() != pid; },
                        15000));
    EXPECT_TRUE(waitFor([&] { return shows(view, "canlı"); }, 10000)) << "death " << death;
  }
}

TEST(WebRecovery, TheNextTryIsTheProgramsPageWhereverThePageWentMeanwhile) {
  FlakyServer server;
  server.setDown(false);
  Harness h;
  plat::FormSpec spec = formSpec(plat::BorderStyle::None, 100, 100, 400, 300);
  plat::ControlSpec tv = control("Tv", plat::ControlKind::Browser, 0, 0, 400, 300);
  tv.retryUnreachable = true;
  spec.controls.push_back(tv);
  TestForm& form = h.load(spec);
  form.show();
  waitExposed(form.window());
  QWebEngineView* view = browser(form, "Tv");
  form.control("Tv").navigate(server.url("/program/tv.php"));
  ASSERT_TRUE(waitFor([&] { return view->title() == "Yayın"; }, 20000));

  const std::string gone = testing_support::refusingOrigin() + "/";
  view->page()->runJavaScript(QString::fromStdString("location.href = '" + gone + "'"));
  ASSERT_TRUE(waitFor([&] { return shows(view, "saniye sonra yeniden denenecek"); }, 20000));
  ASSERT_TRUE(waitFor([&] { return server.requests("/program/tv.php") == 2; }, 20000));
  EXPECT_TRUE(waitFor([&] { return view->title() == "Yayın"; }, 10000));
  EXPECT_EQ(view->url(), QUrl(QString::fromStdString(server.url("/program/tv.php"))));
}
