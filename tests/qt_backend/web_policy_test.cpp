// The web views' browser policy, on real pages: where a page may go, its right-click
// menu, its JavaScript dialogs, and full screen and back.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "platform/service_site.h"
#include "support.h"
#include "support/loopback_servers.h"
#include "support/web_address_cases.h"
#include "web/address_kinds.h"
#include "web/engine_switches.h"
#include "web/hand_off_limit.h"
#include "web/web_view.h"

using namespace qtest_support;

namespace {

// Pages at fixed paths of a loopback server on a port of its own; a page starting with
// "->" is a redirect to the address after it.
class PageServer {
 public:
  explicit PageServer(std::map<std::string, std::string> pages, const std::string& host = "127.0.0.1")
      : pages_(std::move(pages)),
        routes_(
            [this](httplib::Server& server) {
              // The ".*" pattern takes every GET, so the map alone decides the answer. httplib
              // keeps the query out of req.path, so "/dis?bag=1" is served the "/dis" page.
              server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
                auto it = pages_.find(req.path);
                if (it == pages_.end()) {
                  res.status = 404;
                } else if (it->second.starts_with("->")) {
                  res.set_redirect(it->second.substr(2));
                } else {
                  res.set_content(it->second, "text/html; charset=utf-8");
                }
              });
            },
            host) {}
  // An empty path gives the server's root address, which the tests use as the service site.
  std::string address(const std::string& path) const { return routes_.url(path); }
  QUrl url(const std::string& path) const { return QUrl(QString::fromStdString(address(path))); }

 private:
  // It is never changed after construction, so the server's threads only read it.
  const std::map<std::string, std::string> pages_;
  // Members are destroyed in reverse order, so the routes stop serving before the pages they read
  // are gone.
  testing_support::LoopbackRoutes routes_;  // last: it serves from pages_
};

// The value of a script run in the view's page.
QVariant evaluate(QWebEngineView* view, const QString& script) {
  // The answer may come after this call has given up waiting. It is written into shared storage
  // the callback owns, not into this function's frame.
  auto result = std::make_shared<std::optional<QVariant>>();
  view->page()->runJavaScript(script, [result](const QVariant& v) { *result = v; });
  // On a timeout the failure names the script, and an invalid QVariant is returned.
  EXPECT_TRUE(waitFor([&] { return result->has_value(); }, 10000)) << script.toStdString();
  return result->value_or(QVariant());
}

// A page takes clicks only a while after it has loaded: clicks its bottom-right corner
// until one arrives, and keeps that click from the page's own handlers.
void waitForInput(QWebEngineView* view) {
  // The listener is registered in the capture phase on window, so it sees each click before the
  // page's own handlers. It swallows only the first click that reaches it.
  evaluate(view,
           "window.probing = true; addEventListener('click', e => { if (probing) {"
           " probing = false; e.stopImmediatePropagation(); } }, true)");
  // The corner stays clear of the blocks the tests place from the top left. For the 400x300 view
  // it is (395, 295).
  const QPoint corner(view->width() - 5, view->height() - 5);
  // There are at most 50 clicks, each followed by a wait of up to 200 ms, which gives about ten
  // seconds in all.
  for (int i = 0; i < 50 && evaluate(view, "probing").toBool(); ++i) {
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, corner);
    waitFor([&] { return !evaluate(view, "probing").toBool(); }, 200);
  }
  // A fatal assertion here returns only from this function. The calling test goes on, with the
  // failure recorded.
  ASSERT_FALSE(evaluate(view, "probing").toBool()) << "the page takes no clicks";
}

// Keeps every address the engine hands to the system browser, in order, instead of opening it. The
// tests compare the whole list, so both count and order matter.
class RecordingBrowser final : public plat::SystemBrowser {
 public:
  void open(const std::string& url) override { opened.push_back(url); }
  std::vector<std::string> opened;
};

// One web view made as the forms make theirs, in a window of its own.
class WebFixture {
 public:
  // The window is 20 pixels larger each way than the view, so the view at (10, 10) sits wholly
  // inside it.
  WebFixture() {
    window.setGeometry(100, 100, 420, 320);
    view = plat::qt::web::makeView(engine, &window, false);
    view->setGeometry(10, 10, 400, 300);
    window.show();
    waitExposed(&window);
  }

  // The program's own load of a page.
  void load(const QUrl& url) {
    // The spy exists before navigate() is called, so a quick loadFinished is not missed.
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    view->navigate(url);
    ASSERT_TRUE(loaded.wait(20000)) << url.toString().toStdString();
    // The first argument of the first loadFinished is its success flag.
    ASSERT_TRUE(loaded.front().front().toBool()) << url.toString().toStdString();
  }

  QVariant evaluate(const QString& script) { return ::evaluate(view, script); }

  // A real click of the page, as the user's: the page may do what needs one.
  void click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    // QWebEngineView takes input through its focus proxy, so clicks go there. The page counts such
    // a click as the user's.
    QTest::mouseClick(view->focusProxy(), button, {}, at);
  }

  // The browser is declared before the engine, which holds a reference to it. The window is
  // destroyed before both, and takes its child view with it.
  RecordingBrowser browser;
  plat::qt::web::Engine engine{browser};
  QWidget window;
  plat::qt::web::View* view = nullptr;
};

// A zero body margin makes the page's CSS coordinates those of the view, so a block's place is
// where the test clicks. The title is how the tests tell pages apart.
std::string page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset='utf-8'><title>" + title + "</title></head><body style='margin:0'>" +
         body + "</body></html>";
}

// A block at a known place of the page, for clicks.
std::string block(const std::string& tag, int left, int top, const std::string& attributes, const std::string& text) {
  // Every block is 120x30, so the centre of one at top T is (60, T + 15). For T = 40 that is (60,
  // 55).
  return "<" + tag + " " + attributes + " style='position:absolute;display:block;left:" + std::to_string(left) +
         "px;top:" + std::to_string(top) + "px;width:120px;height:30px'>" + text + "</" + tag + ">";
}

}  // namespace

// Each refused script runs on a fresh load of /start. This test checks that the page's URL never
// changes to the refused address and that nothing goes to the browser.
TEST(WebPolicy, APageNavigatesItselfOnlyToWebAddressesAndFramesStayInside) {
  PageServer server({{"/start", page("start", "")}, {"/next", page("next", "")}});
  WebFixture f;
  for (const char* script :
       {"location.href = 'file:///etc/hostname'", "location.href = 'smb://127.0.0.1/paylasim'",
        "location.href = 'magnet:?xt=urn:btih:0123'", "location.href = 'view-source:' + location.href"}) {
    SCOPED_TRACE(script);
    f.load(server.url("/start"));
    // The spy is made after the load, so only changes caused by the script are recorded.
    QSignalSpy urls(f.view, &QWebEngineView::urlChanged);
    f.evaluate(script);
    // A refused navigation leaves no trace: the page's own navigation to /next after it
    // shows that it has been dealt with.
    f.evaluate("setTimeout(() => { location.href = '/next' }, 0)");
    ASSERT_TRUE(waitFor([&] { return f.view->title() == "next"; }, 10000));
    std::vector<QUrl> visited;
    for (const auto& args : urls) visited.push_back(args.front().toUrl());
    // The only URL change is the one to /next, so the refused navigation never moved the page.
    EXPECT_EQ(visited, std::vector<QUrl>{server.url("/next")});
  }
  // Refused addresses are not handed to the browser either.
  EXPECT_TRUE(f.browser.opened.empty());

  // Frames of what the engine makes itself still show.
  f.load(server.url("/start"));
  // The srcdoc and data: frames have content the engine makes itself, not content loaded from a
  // web address. Only frame a's text is checked.
  f.evaluate(
      "document.body.innerHTML = \"<iframe id=a srcdoc='<p>iç</p>'></iframe>"
      "<iframe id=b src='data:text/html;charset=utf-8,<p>dış</p>'></iframe>\"");
  EXPECT_TRUE(waitFor(
      [&] { return f.evaluate("document.getElementById('a').contentDocument?.body?.textContent").toString() == "iç"; },
      10000));
}

// Only the https button and the _blank link may reach the browser. The ftp button, the empty
// window.open() and the load-time script are each dropped.
TEST(WebPolicy, NewWindowsOpenInTheBrowserFromAClickForWebAddressesOnly) {
  const std::string body = block("button", 0, 0, "onclick=\"window.open('https://example.org/haber?a=1')\"", "web") +
                           block("button", 0, 40, "onclick=\"window.open('ftp://127.0.0.1/dosya')\"", "ftp") +
                           block("button", 0, 80, "onclick=\"window.open()\"", "boş") +
                           block("a", 0, 120, "href='/yeni' target='_blank'", "yeni") +
                           "<script>window.open('https://example.org/kendiliginden');</script>";
  // The inline script runs while the page loads, before any click, so it must open nothing.
  PageServer server({{"/links", page("links", body)}});
  WebFixture f;
  f.load(server.url("/links"));
  // Before any click: a click lets the page open windows for a few seconds after it.
  f.evaluate("window.open('https://example.org/betikten')");
  waitForInput(f.view);
  // The centres are (60, 55) for ftp, (60, 95) for the empty call and (60, 15) for the web
  // address, in that order.
  for (int top : {40, 80, 0}) f.click(QPoint(60, top + 15));
  // The clicks that open come last: once one has, the others have been dealt with.
  ASSERT_TRUE(waitFor([&] { return f.browser.opened.size() >= 1; }, 10000));
  // The next hand-off waits out the second since the last.
  QTest::qWait(1100);
  // The link's target is a page on the same server, and it is handed off too.
  f.click(QPoint(60, 120 + 15));
  ASSERT_TRUE(waitFor([&] { return f.browser.opened.size() >= 2; }, 10000));
  // The list holds exactly these two entries: neither the scripts run without a click, nor the ftp
  // or empty calls, added anything.
  const std::vector<std::string> expected{"https://example.org/haber?a=1",
                                          server.url("/yeni").toString().toStdString()};
  EXPECT_EQ(f.browser.opened, expected);
  // Every other top-level widget is hidden, so nothing opened a window inside the program.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    EXPECT_TRUE(w == &f.window || !w->isVisible()) << "a window appeared: " << w->metaObject()->className();
  }
}

TEST(WebPolicy, APageLeavesTheServicesSiteOnlyThroughTheBrowser) {
  // 127.0.0.2 stands for a site of someone else's.
  PageServer foreign({{"/dis", page("dış", "")}}, "127.0.0.2");
  // The address is full, with host and port, so the service pages can link and redirect to it.
  const std::string away = foreign.address("/dis");
  PageServer service({
      {"/next", page("next", "")},
      {"/git", "->" + away},
      {"/tv",
       page("tv", block("a", 0, 0, "href='" + away + "?bag=1'", "dış") + block("a", 0, 40, "href='/next'", "iç") +
                      "<form id=form action='" + away + "'><input name=q value=1></form>")},
      {"/refresh",
       "<!DOCTYPE html><title>refresh</title><meta http-equiv=refresh content='0;url=" + away + "?yenile=1'>"},
      {"/early", "<!DOCTYPE html><title>early</title><script>location.href = '" + away + "?erken=1'</script>"},
  });
  // Each case's action is built here and runs on that case's own fixture.
  const auto script = [](const QString& code) { return [code](WebFixture& f) { f.evaluate(code); }; };
  // Clicks wait until the page takes input first; scripts need no such wait.
  const auto click = [](QPoint at) {
    return [at](WebFixture& f) {
      waitForInput(f.view);
      f.click(at);
    };
  };
  const struct {
    const char* name;
    std::string start;  // the program's own load
    // A null action means the start page leaves by itself, through a meta refresh or a script that
    // runs while it loads.
    std::function<void(WebFixture&)> act;
    std::string handedOff;  // what reaches the user's browser, if anything
    QString shows;          // the title of the view's page afterwards
  } cases[] = {
      {"a link", "/tv", click(QPoint(60, 15)), away + "?bag=1", "tv"},
      {"a script", "/tv", script(QString::fromStdString("location.href = '" + away + "?betik=1'")), away + "?betik=1",
       "tv"},
      {"a form", "/tv", script("document.getElementById('form').submit()"), away + "?q=1", "tv"},
      {"a refresh", "/refresh", nullptr, away + "?yenile=1", "refresh"},
      {"a script while the page loads", "/early", nullptr, away + "?erken=1", "early"},
      {"a link on the site", "/tv", click(QPoint(60, 55)), "", "next"},
      {"a redirect answered by the site", "/tv", script("location.href = '/git'"), "", "dış"},
      {"a redirect of the program's own load", "/git", nullptr, "", "dış"},
  };
  // Each case has a new fixture, so the browser list and the history start empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WebFixture f;
    // The service site is set before the first navigation, so every later address is judged
    // against it.
    f.engine.setServiceSite(plat::ServiceSite(service.address("")));
    // A load whose page leaves while loading may end as cut short.
    QSignalSpy loaded(f.view, &QWebEngineView::loadFinished);
    f.view->navigate(service.url(c.start));
    ASSERT_TRUE(loaded.wait(20000));
    // A GET form submit puts its fields in the query, which gives away + "?q=1".
    if (c.act) c.act(f);
    if (c.handedOff.empty()) {
      // With no hand-off the view itself moves on. A redirect the site answers is followed inside
      // the view, which then shows the other site's page.
      EXPECT_TRUE(waitFor([&] { return f.view->title() == c.shows; }, 10000)) << f.view->title().toStdString();
      EXPECT_TRUE(f.browser.opened.empty());
    } else {
      ASSERT_TRUE(waitFor([&] { return !f.browser.opened.empty(); }, 10000));
      EXPECT_EQ(f.browser.opened, std::vector<std::string>{c.handedOff});
      // The view keeps the page it started from and shows the address it handed on nowhere.
      EXPECT_EQ(f.view->url(), service.url(c.start));
      EXPECT_EQ(f.view->title(), c.shows);
    }
  }
}

TEST(WebPolicy, TheViewsTakeTheProgramsAddressRuleForTheirUrls) {
  // The shared table of address cases is used, so the views and the rest of the program are held
  // to one answer per URL.
  for (const auto& c : testing_support::kWebAddressCases) {
    const QUrl url(QString::fromUtf8(c.url.data(), static_cast<qsizetype>(c.url.size())));
    EXPECT_EQ(plat::qt::web::isWebAddress(url), c.web) << c.url;
  }
}

TEST(WebHandOffSchedule, AtMostOneHandOffASecondFromAView) {
  using Clock = plat::qt::web::HandOffLimit::Clock;
  // Every time is an hour past the clock's zero point, so no request falls on the default
  // time_point.
  const auto at = [](int ms) { return Clock::time_point() + std::chrono::hours(1) + std::chrono::milliseconds(ms); };
  const struct {
    const char* name;
    std::vector<int> requests;  // ms
    std::vector<int> handedOff;
  } cases[] = {
      {"a second apart, each goes", {0, 1000, 2000}, {0, 1000, 2000}},
      {"one sooner is dropped and does not count", {0, 999, 1000, 1500, 2100, 2101}, {0, 1000, 2100}},
      {"a key held for 3 s, 30 repeats a second", {}, {0, 1023, 2046}},
  };
  // Each case is taken by copy because the third has its request list filled in here.
  for (auto c : cases) {
    if (c.requests.empty()) {
      for (int t = 0; t < 3000; t += 33) c.requests.push_back(t);
    }
    plat::qt::web::HandOffLimit limit;
    std::vector<int> handedOff;
    for (int t : c.requests) {
      if (limit.allow(at(t))) handedOff.push_back(t);
    }
    EXPECT_EQ(handedOff, c.handedOff) << c.name;
  }
}

TEST(WebPolicy, TheContextMenuOffersNavigationEditingAndTheBrowserOnly) {
  // The http link at the top is handed on; the smb link at 150 must not be.
  const std::string body = block("a", 0, 0, "href='http://127.0.0.1:9/haber?x=1'", "bağlantı") +
                           block("input", 0, 50, "id=field", "") + block("p", 0, 100, "", "metin") +
                           block("a", 0, 150, "href='smb://127.0.0.1/paylasim'", "paylaşım");
  PageServer server({{"/menu", page("menu", body)}});
  WebFixture f;
  f.load(server.url("/menu"));
  waitForInput(f.view);
  // The clipboard text is what makes Paste available in the field.
  QApplication::clipboard()->setText("yapıştırılan");

  // The entries of the menu a right click at `at` opens, as "text" or "text (off)"
  // joined by " | ", and the menu itself, left open.
  const auto menuAt = [&](QPoint at, std::string& entries) -> QMenu* {
    f.click(at, Qt::RightButton);
    QMenu* menu = nullptr;
    // The assignment inside the condition keeps the popup found by the wait.
    EXPECT_TRUE(waitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 10000));
    if (!menu) return nullptr;
    QStringList texts;
    for (QAction* a : menu->actions()) {
      // Separators show as "-", and disabled entries get " (off)", so a whole menu compares as one
      // string.
      texts << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isEnabled() ? "" : " (off)"));
    }
    entries = texts.join(" | ").toStdString();
    return menu;
  };
  const auto action = [](QMenu* menu, const QString& text) -> QAction* {
    for (QAction* a : menu->actions()) {
      if (a->text() == text) return a;
    }
    return nullptr;
  };

  std::string onLink;
  QMenu* menu = menuAt(QPoint(60, 15), onLink);
  ASSERT_NE(menu, nullptr);
  // Back and Forward are off because the view has loaded only this page. Copy is off because
  // nothing is selected.
  EXPECT_EQ(onLink,
            "Bağlantıyı tarayıcıda aç | - | Geri (off) | İleri (off) | Yeniden yükle | - | "
            "Kopyala (off) | Yapıştır (off) | Tümünü seç");
  action(menu, "Bağlantıyı tarayıcıda aç")->trigger();
  // The menu is closed by hand before the next right click.
  menu->close();
  EXPECT_EQ(f.browser.opened, std::vector<std::string>{"http://127.0.0.1:9/haber?x=1"});

  std::string inField;
  menu = menuAt(QPoint(60, 65), inField);
  ASSERT_NE(menu, nullptr);
  // Over the field the menu has no entry for the browser, and Paste is enabled by the clipboard
  // text.
  EXPECT_EQ(inField, "Geri (off) | İleri (off) | Yeniden yükle | - | Kopyala (off) | Yapıştır | Tümünü seç (off)");
  action(menu, "Yapıştır")->trigger();
  menu->close();
  EXPECT_TRUE(waitFor([&] { return f.evaluate("document.getElementById('field').value") == "yapıştırılan"; }));

  // Plain text and a link of a non-web scheme both give a menu that starts with the navigation
  // entries and has no entry for the browser.
  for (QPoint at : {QPoint(300, 250), QPoint(60, 165)}) {  // plain text, a link of another scheme
    std::string entries;
    menu = menuAt(at, entries);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(entries.starts_with("Geri (off) |")) << entries;
    menu->close();
  }
  // Still 1: neither right click handed anything on.
  EXPECT_EQ(f.browser.opened.size(), 1u);
}

TEST(WebPolicy, JavaScriptDialogsStillAskTheUser) {
  PageServer server({{"/dialogs", page("dialogs", "")}});
  WebFixture f;
  f.load(server.url("/dialogs"));
  // Answers each dialog as it comes up: OK, with "Zeynep" typed into a prompt.
  QStringList shown;
  // Every 50 ms the timer answers whichever modal dialog is up. Message boxes serve alert and
  // confirm; the input dialog serves prompt.
  QTimer answerer;
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      shown << box->text();
      box->button(QMessageBox::Ok)->click();
    } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
      shown << input->labelText();
      input->setTextValue("Zeynep");
      input->accept();
    }
  });
  // The timer starts before the script, so each dialog is answered as it appears.
  answerer.start(50);
  // setTimeout lets evaluate's own script finish, and its result come back, before the first
  // dialog blocks the page.
  f.evaluate(
      "setTimeout(() => { alert('Uyarı'); const c = confirm('Emin misiniz?');"
      " const p = prompt('Adınız?', ''); document.title = c + ':' + p; }, 0)");
  ASSERT_TRUE(waitFor([&] { return f.view->title() != "dialogs"; }, 20000));
  // Accepting confirm gives true, and prompt returns the text set in the dialog.
  EXPECT_EQ(f.view->title(), "true:Zeynep");
  EXPECT_EQ(shown.join(" | ").toStdString(), "Uyarı | Emin misiniz? | Adınız?");
}

// The engine has no picture-in-picture window: the pages see no picture-in-picture at
// all, so that players show no button for it.
TEST(WebPolicy, PictureInPictureIsNotOffered) {
  // The video element is on the page to show that it lacks the picture-in-picture members too.
  PageServer server({{"/tv", page("tv", "<video id=tv></video>")}});
  WebFixture f;
  f.load(server.url("/tv"));
  EXPECT_EQ(f.evaluate("typeof document.pictureInPictureEnabled").toString(), "undefined");
  EXPECT_FALSE(f.evaluate("'requestPictureInPicture' in document.getElementById('tv')").toBool());
  EXPECT_FALSE(f.evaluate("'disablePictureInPicture' in document.getElementById('tv')").toBool());
  // The switch stays with this program: programs it starts get the user's own.
  EXPECT_FALSE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("PictureInPicture"));
}

// Switches missing from the user's list are appended, the blink one before the features one. A
// switch already present gets our feature added to its last occurrence, or nothing if it is
// already there.
TEST(WebPolicy, TheEngineSwitchesJoinTheUsersOwn) {
  const struct {
    const char* users;
    const char* engine;
  } cases[] = {
      {"", "--disable-blink-features=PictureInPictureAPI --disable-features=HardwareMediaKeyHandling"},
      {"  --no-sandbox   --disable-gpu ",
       "--no-sandbox --disable-gpu --disable-blink-features=PictureInPictureAPI "
       "--disable-features=HardwareMediaKeyHandling"},
      // Only the last of a repeated switch counts: the user's list gets ours.
      {"--disable-blink-features=A,B --x",
       "--disable-blink-features=A,B,PictureInPictureAPI --x --disable-features=HardwareMediaKeyHandling"},
      {"--disable-blink-features=A --disable-blink-features=",
       "--disable-blink-features=A --disable-blink-features=PictureInPictureAPI "
       "--disable-features=HardwareMediaKeyHandling"},
      {"--disable-blink-features=PictureInPictureAPI,A --disable-features=HardwareMediaKeyHandling",
       "--disable-blink-features=PictureInPictureAPI,A --disable-features=HardwareMediaKeyHandling"},
      {"--disable-features=A --enable-features=B --disable-features=C,D",
       "--disable-features=A --enable-features=B --disable-features=C,D,HardwareMediaKeyHandling "
       "--disable-blink-features=PictureInPictureAPI"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(plat::qt::web::EngineSwitches::withProgramSwitches(c.users).toStdString(), c.engine) << c.users;
}

// picAlt overlaps the lower part of Tv, so the view must come back to its place in the stacking
// order, not only to its old geometry.
TEST(WebFullScreen, TheViewCoversTheScreenAndComesBackToItsPlaceInTheForm) {
  const std::string body =
      "<div id=player style='width:100%;height:100vh;background:#00c000'></div><script>"
      "document.addEventListener('click', () => document.fullscreenElement ? document.exitFullscreen()"
      " : document.getElementById('player').requestFullscreen());</script>";
  PageServer server({{"/tv", page("tv", body)}});
  Harness h;
  plat::FormSpec spec = formSpec(plat::BorderStyle::None, 100, 100, 400, 300);
  spec.controls = {
      control("picUst", plat::ControlKind::PictureBox, 0, 0, 100, 100),
      control("Tv", plat::ControlKind::Browser, 20, 30, 300, 200),
      control("picAlt", plat::ControlKind::PictureBox, 0, 150, 400, 150),
  };
  TestForm& form = h.load(spec);
  form.show();
  waitExposed(form.window());
  auto* view = qobject_cast<QWebEngineView*>(form.widget("Tv"));
  ASSERT_NE(view, nullptr);
  QSignalSpy loaded(view, &QWebEngineView::loadFinished);
  form.control("Tv").navigate(server.url("/tv").toString().toStdString());
  ASSERT_TRUE(loaded.wait(20000));
  waitForInput(view);
  const QRect geometry = view->geometry();
  // The view's index among the window's children is its stacking place.
  const qsizetype stacking = form.window()->children().indexOf(view);
  const QRect windowGeometry = form.window()->geometry();
  const QRect screen = form.window()->screen()->geometry();

  struct Exit {
    const char* name;
    std::function<void(QWidget* fullScreenWindow)> leave;
  };
  // The three ways out are a key, the page's own exit on a second click, and closing the
  // full-screen window.
  const Exit exits[] = {
      {"Escape", [](QWidget* w) { QTest::keyClick(w->windowHandle(), Qt::Key_Escape); }},
      {"the page's exit",
       [view](QWidget*) { QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(50, 50)); }},
      {"closing the window", [](QWidget* w) { w->close(); }},
  };
  for (const Exit& exit : exits) {
    SCOPED_TRACE(exit.name);
    // The first click of each round finds no full-screen element, so the page asks for full
    // screen.
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(50, 50));
    // Full screen moves the view into another, visible top-level window.
    ASSERT_TRUE(waitFor([&] { return view->window() != form.window() && view->window()->isVisible(); }, 10000));
    // The full-screen window is deleted once left: held so that it is seen to go.
    QPointer<QWidget> full = view->window();
    // The window must cover the form window's screen, and the view must fill it.
    ASSERT_TRUE(waitFor([&] { return full->geometry() == screen && view->size() == screen.size(); }, 10000));
    EXPECT_TRUE(full->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The window has to be active before Escape can reach it.
    ASSERT_TRUE(waitFor([&] { return full->isActiveWindow(); }, 10000));

    exit.leave(full);
    // The view is back once its parent is the form window again.
    ASSERT_TRUE(waitFor([&] { return view->parentWidget() == form.window(); }, 10000));
    EXPECT_EQ(view->geometry(), geometry);
    EXPECT_EQ(form.window()->children().indexOf(view), stacking);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(form.window()->geometry(), windowGeometry);
    EXPECT_TRUE(waitFor([&] { return !full || !full->isVisible(); }, 10000));
    // The page knows it is back, and may go full screen again.
    EXPECT_TRUE(waitFor([&] { return !evaluate(view, "!!document.fullscreenElement").toBool(); }));
    // The keyboard is back with it: its window is active and the page has the focus.
    EXPECT_TRUE(waitFor([&] { return form.window()->isActiveWindow(); }, 10000));
    EXPECT_TRUE(waitFor([&] { return evaluate(view, "document.hasFocus()").toBool(); }, 10000));
  }
  // After three round trips the control still reports its first left and width.
  EXPECT_EQ(form.control("Tv").left(), px(20));
  EXPECT_EQ(form.control("Tv").width(), px(300));
}

TEST(WebFullScreen, AFormUnloadedMeanwhileTakesItsViewAndTheFullScreenWindowAlong) {
  const std::string body =
      "<div id=player style='height:100vh'></div><script>"
      "document.addEventListener('click', () => document.getElementById('player').requestFullscreen());</script>";
  PageServer server({{"/tv", page("tv", body)}});
  Harness h;
  auto [form, shown] = showBrowserForm(h, "Tv");
  // QPointer turns null when the view is deleted, so its deletion can be seen.
  QPointer<QWebEngineView> view = shown;
  QSignalSpy loaded(view.data(), &QWebEngineView::loadFinished);
  form.control("Tv").navigate(server.url("/tv").toString().toStdString());
  ASSERT_TRUE(loaded.wait(20000));
  waitForInput(view);
  QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(50, 50));
  ASSERT_TRUE(waitFor([&] { return view->window() != form.window() && view->window()->isVisible(); }, 10000));
  QPointer<QWidget> full = view->window();

  // The form is unloaded while full screen is on. The view and the separate full-screen window
  // must both be deleted.
  form.unload();
  EXPECT_TRUE(waitFor([&] { return !view && !full; }, 10000));
}
