#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/form_view.h"
#include "platform/services.h"

namespace plat::headless {

// One recorded platform call: which window or service, what, and with what.
struct Call {
  std::string target;
  std::string op;
  std::string detail;
};

class HeadlessView;

// The platform without a display: a virtual clock that tests advance, and every
// platform call recorded for assertions.
class HeadlessPlatform {
 public:
  HeadlessPlatform();
  ~HeadlessPlatform();

  Services services();

  // --- the virtual clock ---
  long long nowMs() const { return now_; }
  // Runs every timer tick due within the next ms milliseconds, in time order, and the
  // completions posted meanwhile.
  void advance(long long ms);
  // Runs the completions posted so far (finished fetches), without moving the clock.
  void runPending();

  // --- what tests set up ---
  void setScreenPixels(int width, int height);
  // The fetch that HTTP requests run through; it runs when the request starts and its
  // result is delivered at the next runPending or advance. Without one, fetches fail.
  void setFetcher(std::function<FetchResult(const std::string& url)> fetcher);
  // Holds fetches back until releaseFetches, to look at the time a fetch is under way.
  void holdFetches(bool hold);
  // Whether the desktop has a notification area (it has one unless told otherwise).
  void setTrayAvailable(bool available) { trayAvailable_ = available; }
  void releaseFetches();
  size_t fetchesInFlight() const { return held_.size(); }

  // --- what tests look at ---
  const std::vector<Call>& calls() const { return calls_; }
  std::vector<Call> callsTo(const std::string& target, const std::string& op = {}) const;
  void clearCalls() { calls_.clear(); }
  bool processEnded() const { return exitCode_.has_value(); }
  std::optional<int> exitCode() const { return exitCode_; }
  // Icons currently in the tray, and a way to send one of them a mouse message.
  size_t trayIcons() const { return trayHandlers_.size(); }
  void trayMessage(TrayMessage message);
  // The menu of the icon in the tray (empty without an icon or a menu), and the choice
  // of its entry with the given text, as a user makes it. Choosing an entry that is not
  // there fails the call.
  std::vector<TrayMenuItem> trayMenu() const;
  bool chooseTrayMenuItem(const std::string& textUtf8);
  // The autostart entries written, by file name, with their text; and whether writing
  // or removing one fails (with a reason) as on a read-only home.
  const std::map<std::string, std::string>& autostartEntries() const { return autostart_; }
  void setAutostartFails(bool fails) { autostartFails_ = fails; }
  // Whether the published page's sound is muted.
  bool mediaMuted() const { return muted_; }
  // The last region installed on a form, by form name.
  const Region* regionOf(const std::string& form) const;
  bool topmost(const std::string& form) const;

  void record(std::string target, std::string op, std::string detail = {});

 private:
  class Views;
  class TimersImpl;
  class ScreenImpl;
  class Http;
  class SoundImpl;
  class TrayImpl;
  class Boxes;
  class Browser;
  class ProcessImpl;
  class Media;
  class AutostartImpl;
  friend class HeadlessView;
  friend class Views;
  friend class TimersImpl;
  friend class Http;
  friend class TrayImpl;
  friend class ProcessImpl;

  struct TimerEntry {
    long long due;
    int interval;
    std::shared_ptr<std::function<void()>> tick;
  };

  long long now_ = 0;
  std::uint64_t nextTimerId_ = 0;
  std::map<std::uint64_t, TimerEntry> timers_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::function<void()>> held_;
  bool holdFetches_ = false;
  std::function<FetchResult(const std::string&)> fetcher_;
  int screenWidthPx_ = 1024, screenHeightPx_ = 768;
  std::vector<Call> calls_;
  std::optional<int> exitCode_;
  std::map<std::uint64_t, std::function<void(TrayMessage)>> trayHandlers_;
  std::map<std::uint64_t, std::vector<TrayMenuItem>> trayMenus_;
  std::map<std::string, std::string> autostart_;
  bool autostartFails_ = false;
  bool muted_ = false;
  bool trayAvailable_ = true;
  std::map<std::string, Region> regions_;
  std::map<std::string, bool> topmost_;

  std::unique_ptr<Views> views_;
  std::unique_ptr<TimersImpl> timersImpl_;
  std::unique_ptr<ScreenImpl> screen_;
  std::unique_ptr<Http> http_;
  std::unique_ptr<SoundImpl> sound_;
  std::unique_ptr<TrayImpl> tray_;
  std::unique_ptr<Boxes> boxes_;
  std::unique_ptr<Browser> browser_;
  std::unique_ptr<ProcessImpl> process_;
  std::unique_ptr<Media> media_;
  std::unique_ptr<AutostartImpl> autostartImpl_;
};

}  // namespace plat::headless
