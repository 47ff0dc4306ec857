/*
 * Builds the harness the Qt tests run on: a Qt platform, an application on it whose message boxes
 * are swapped for recording ones, and forms loaded through slots as the client loads them. Layout
 * helpers take pixels and store twips through px. The remaining helpers pump the event loop until
 * a condition holds, and ask the X server about windows by running xwininfo and xprop in the
 * C.UTF-8 locale, so that their output text is predictable. writePng keeps one temporary directory
 * for the whole run and numbers its files so that each call gets a new path.
 */
#include "support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

namespace qtest_support {

namespace {
// Passes on every service reference unchanged except the message boxes, which become the given
// recorder.
plat::Services withBoxes(plat::Services s, plat::MessageBoxes& boxes) {
  return {s.views, s.timers, s.screen, s.http, s.sound, s.tray, boxes, s.browser, s.process, s.media, s.autostart};
}
}  // namespace

// Members are built in declaration order (platform, boxes, app), so platform.services() and boxes
// already exist when app is built; the application is handed to the platform only afterwards.
Harness::Harness() : app(withBoxes(platform.services(), boxes)) { platform.setApplication(app); }

Harness::~Harness() {
  // The slots go first so that every form unloads while the platform and application still live.
  // The posted DeferredDelete events are then run so that widgets released with deleteLater are
  // deleted before the members are destroyed after this body.
  slots_.clear();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TestForm& Harness::load(const plat::FormSpec& spec) {
  // The factory copies spec, so the layout stays valid after load returns, whenever the slot
  // builds the form.
  slots_.push_back(
      std::make_unique<plat::FormSlot<TestForm>>(app, [this, spec] { return std::make_unique<TestForm>(app, spec); }));
  // Calling the slot builds and loads its form and returns it.
  return (*slots_.back())();
}

// Every test form gets the name frmTest and the caption Test; only border and geometry vary.
plat::FormSpec formSpec(plat::BorderStyle border, int left, int top, int width, int height) {
  plat::FormSpec spec;
  spec.name = "frmTest";
  spec.caption = "Test";
  spec.border = border;
  spec.left = px(left);
  spec.top = px(top);
  spec.width = px(width);
  spec.height = px(height);
  return spec;
}

plat::ControlSpec control(std::string name, plat::ControlKind kind, int left, int top, int width, int height,
                          std::string container) {
  plat::ControlSpec c;
  c.name = std::move(name);
  c.kind = kind;
  c.container = std::move(container);
  c.left = px(left);
  c.top = px(top);
  c.width = px(width);
  c.height = px(height);
  return c;
}

// retryUnreachable is copied into the browser control's spec before the form is loaded.
BrowserForm showBrowserForm(Harness& h, const std::string& control, bool retryUnreachable) {
  plat::FormSpec spec = formSpec(plat::BorderStyle::None, 100, 100, 400, 300);
  plat::ControlSpec browser = qtest_support::control(control, plat::ControlKind::Browser, 0, 0, 400, 300);
  browser.retryUnreachable = retryUnreachable;
  spec.controls.push_back(browser);
  TestForm& form = h.load(spec);
  form.show();
  waitExposed(form.window());
  return {form, qobject_cast<QWebEngineView*>(form.widget(control))};
}

bool waitFor(const std::function<bool()>& done, int ms) { return QTest::qWaitFor(done, ms); }

void waitExposed(QWidget* window) {
  // An ASSERT in a void helper returns only from this helper on failure; the calling test keeps
  // running but is marked failed.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QTest::qWait(50);  // let the window manager's configure events settle
}

namespace {

// What xwininfo says of a window, in the C locale.
QString xwininfo(QWidget* window, const QStringList& options) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LC_ALL", "C.UTF-8");
  p.setProcessEnvironment(env);
  p.start("xwininfo", options + QStringList{"-id", QString::number(window->winId())});
  p.waitForFinished(5000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Qt calls the icon's window visible as soon as it asks for it to be shown; a click
// reaches it only once the notification area has taken it in and mapped it, which on a
// loaded machine comes noticeably later.
bool embeddedAndViewable(QWidget* icon) {
  // A parent reported as the root window means the notification area has not reparented the icon
  // yet, and a missing line counts the same way.
  static const QRegularExpression parentLine("Parent window id: [^\n]*");
  const QString parent = parentLine.match(xwininfo(icon, {"-children"})).captured();
  return !parent.isEmpty() && !parent.contains("(the root window)") &&
         xwininfo(icon, {}).contains("Map State: IsViewable");
}

}  // namespace

// Each poll scans all top-level widgets for the class QSystemTrayIconSys; if several match, the
// last one found is returned.
QWidget* waitForEmbeddedTrayIcon(int ms) {
  QWidget* icon = nullptr;
  waitFor(
      [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (qstrcmp(w->metaObject()->className(), "QSystemTrayIconSys") == 0 && w->isVisible() &&
              embeddedAndViewable(w))
            icon = w;
        return icon != nullptr;
      },
      ms);
  return icon;
}

QString xprop(QWidget* window, const char* property) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LC_ALL", "C.UTF-8");
  p.setProcessEnvironment(env);
  p.start("xprop", {"-id", QString::number(window->winId()), QString::fromLatin1(property)});
  p.waitForFinished(5000);
  // trimmed drops the newline that xprop ends its output with, so callers can compare whole lines.
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

std::string writePng(int width, int height, QColor color) {
  // Both statics live until the program exits, so the files remain for every test; the serial
  // makes each name unique, image1.png, image2.png and so on.
  static QTemporaryDir dir;
  static int serial = 0;
  const QString path = dir.filePath(QString("image%1.png").arg(++serial));
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(color);
  image.save(path, "PNG");
  return path.toStdString();
}

}  // namespace qtest_support
