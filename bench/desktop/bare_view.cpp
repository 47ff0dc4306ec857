// The engine's floor for the start-up and playback races: nothing but a frameless web
// view of the TV view's size showing the URL given, with the client's own profile
// settings and drawing path, so that the client's cost beyond the web engine itself can
// be read off. A page's full-screen request is granted by showing the view itself full
// screen: the least Qt's widgets can do for it.
#include <QApplication>
#include <QQuickWindow>
#include <QUrl>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QWebEngineProfile profile(QStringLiteral("bare"));
  profile.settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  profile.settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
  QWebEngineView view(&profile);
  view.setWindowFlag(Qt::FramelessWindowHint);
  view.resize(537, 299);
  QObject::connect(view.page(), &QWebEnginePage::fullScreenRequested, &view, [&view](QWebEngineFullScreenRequest r) {
    r.accept();
    if (r.toggleOn())
      view.showFullScreen();
    else
      view.showNormal();
  });
  view.load(QUrl(QString::fromLocal8Bit(argv[1])));
  view.show();
  return QApplication::exec();
}
