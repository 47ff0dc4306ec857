// The other way Qt offers to put a page on the screen: a web view drawn by Qt Quick
// straight into a window of its own, with no widget between (the QML WebEngineView of
// Debian's qml6-module-qtwebengine), beside the bare widget view as a second floor. The
// same profile settings and drawing path as the bare view; a page's full-screen request
// is granted by showing the view's window full screen.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QUrl>
#include <QtWebEngineQuick>

namespace {

const char kView[] = R"QML(
import QtQuick
import QtQuick.Window
import QtWebEngine

Window {
  id: window
  width: 537
  height: 299
  visible: true
  flags: Qt.FramelessWindowHint
  WebEngineView {
    anchors.fill: parent
    profile: WebEngineProfile { storageName: "quick" }
    settings.playbackRequiresUserGesture: false
    settings.fullScreenSupportEnabled: true
    url: pageUrl
    onFullScreenRequested: function(request) {
      request.accept();
      if (request.toggleOn) window.showFullScreen(); else window.showNormal();
    }
  }
}
)QML";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  QtWebEngineQuick::initialize();
  QGuiApplication app(argc, argv);
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QQmlApplicationEngine engine;
  engine.rootContext()->setContextProperty(QStringLiteral("pageUrl"), QUrl(QString::fromLocal8Bit(argv[1])));
  engine.loadData(kView);
  if (engine.rootObjects().isEmpty()) return 1;
  return QGuiApplication::exec();
}
