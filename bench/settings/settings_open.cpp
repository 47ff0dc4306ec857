// The real settings window opened over a store of many messages, as the title bar's
// button opens it: the time from the click's handler to the message list painted.
#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListView>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/program.h"
#include "qt_platform.h"
#include "stats.h"
#include "stores.h"

namespace {

// Runs a nested Qt event loop for ms milliseconds, so timers, paints and posted work go on while
// main waits.
void runEventsFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Finds the settings window by its exact title among the visible top-level windows. Returns
// nullptr when that window is not shown, and main treats that as a failure.
QListView* messageList() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->windowTitle() == QStringLiteral("SuvraTV Zezi Ayarlar "))
      return w->findChild<QListView*>();
  }
  return nullptr;
}

// Notes when a widget has been painted.
class PaintWatch : public QObject {
 public:
  bool painted = false;

 protected:
  // Returning false lets every event, the paint included, go on as normal. The filter is removed
  // at the first paint, so a later paint does not schedule the flag again.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      // Runs once the paint has finished.
      QTimer::singleShot(0, this, [this] { painted = true; });
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // The store gets messages + 1 records because record 1 is the placeholder, so the list must show
  // exactly messages rows.
  long messages = std::getenv("BENCH_QUICK") ? 10'000 : 100'000;
  const int rounds = std::getenv("BENCH_QUICK") ? 3 : 7;
  const std::string rowsPath = argc > 1 ? argv[1] : "";
  bench::WorkDir dir;
  bench::makeStore("kayit.svr", messages + 1);
  std::ofstream("ayarlar.svr") << "on        on        ";

  int qargc = 1;
  char name[] = "suvratv";
  char* qargv[] = {name, nullptr};
  // Qt requires this attribute to be set before the QApplication is constructed.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication qapp(qargc, qargv);
  // Keeps the application running after the settings window is unloaded between rounds.
  QApplication::setQuitOnLastWindowClosed(false);
  plat::qt::QtPlatform platform;
  plat::Application application(platform.services());
  platform.setApplication(application);
  app::Program program(application, core::ServiceAddress{"http://127.0.0.1:18080"});
  program.start();
  // Three seconds of events let the started program settle before the first timed round.
  runEventsFor(3000);

  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    QElapsedTimer clock;
    clock.start();
    // The clock starts before the dispatch, so the time covers the show handler, the filling of
    // the list's model and the first paint.
    application.dispatch([&] { program.ayarlar()().show(); });
    QListView* list = messageList();
    if (!list || list->model()->rowCount() != messages) {
      std::cerr << "the settings window does not list " << messages << " messages\n";
      return 1;
    }
    PaintWatch watch;
    list->viewport()->installEventFilter(&watch);
    while (!watch.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    std::fprintf(stderr, "settings window with %ld messages: list shown after %.1f ms\n", messages, times.back());
    application.dispatch([&] { program.ayarlar().unload(); });
    // One second of events lets the unload finish before the next round opens the window again.
    runEventsFor(1000);
  }
  const double median = bench::median(times);
  const std::string label = messages == 100'000 ? "10⁵" : std::to_string(messages);
  const std::string rows =
      bench::tableRow("Settings window opened with " + label +
                          " stored messages: until the list is painted (median of " + std::to_string(rounds) + ")",
                      bench::fixed(median, 0) + " ms", "< 150 ms", median < 150);
  if (!rowsPath.empty()) std::ofstream(rowsPath) << rows;
  std::cout << rows;
  // stdio is flushed by hand because _exit ends the process without flushing buffers or running
  // the destructors of the Qt objects and the program.
  std::fflush(nullptr);
  ::_exit(0);
}
