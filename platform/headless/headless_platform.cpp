/*
 * Implements every platform service in memory. Each call is appended to a log of target, operation
 * and detail, which callsTo filters, and the state a caller needs to check (regions, topmost
 * flags, tray handlers and menus, mute, autostart entries, exit code) is kept on HeadlessPlatform.
 * Time is simulated: timers fire only inside advance. Queued work in posted_ runs only through
 * runPending, which advance, trayMessage, chooseTrayMenuItem and releaseFetches call after each
 * step. The service objects are owned by the platform and refer back to it, so the references that
 * services() hands out last as long as the platform.
 */
#include "headless_platform.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "platform/application.h"
#include "platform/form.h"
#include "platform/units.h"

namespace plat::headless {

namespace {

// Formats the four numbers as left,top,width,height, using the stream's default float formatting.
std::string geometryText(float l, float t, float w, float h) {
  std::ostringstream out;
  out << l << ',' << t << ',' << w << ',' << h;
  return out.str();
}

const char* propName(ControlProp prop) {
  switch (prop) {
    case ControlProp::Geometry: return "geometry";
    case ControlProp::Visible: return "visible";
    case ControlProp::Caption: return "caption";
    case ControlProp::ToolTip: return "tooltip";
    case ControlProp::ForeColor: return "forecolor";
    case ControlProp::Items: return "items";
    case ControlProp::Selection: return "selection";
    case ControlProp::Value: return "value";
    case ControlProp::Enabled: return "enabled";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

}  // namespace

// --- forms ---

class HeadlessView final : public FormView {
 public:
  // The creation and destruction of each form's view are logged, so the log shows when a view
  // exists.
  HeadlessView(HeadlessPlatform& p, Form& form) : p_(p), form_(form) { p_.record(form_.name(), "create"); }
  ~HeadlessView() override { p_.record(form_.name(), "destroy"); }

  void formChanged(FormProp prop) override {
    switch (prop) {
      case FormProp::Visible:
        p_.record(form_.name(), form_.visible() ? "show" : "hide");
        // Showing a form whose spec takes focus also reports the form as activated to its
        // application.
        if (form_.visible() && form_.spec().takesFocus) form_.app().formActivated(form_);
        break;
      case FormProp::Geometry:
        p_.record(form_.name(), "geometry", geometryText(form_.left(), form_.top(), form_.width(), form_.height()));
        break;
      case FormProp::Caption: p_.record(form_.name(), "caption", form_.caption()); break;
    }
  }
  void controlChanged(Control& c, ControlProp prop) override {
    std::string detail;
    switch (prop) {
      case ControlProp::Geometry: detail = geometryText(c.left(), c.top(), c.width(), c.height()); break;
      case ControlProp::Visible: detail = c.visible() ? "true" : "false"; break;
      case ControlProp::Caption: detail = c.caption(); break;
      case ControlProp::ToolTip: detail = c.toolTip(); break;
      case ControlProp::ForeColor: detail = std::to_string(c.foreColor()); break;
      case ControlProp::Value: detail = std::to_string(c.value()); break;
      case ControlProp::Enabled: detail = c.enabled() ? "true" : "false"; break;
      // Items and Selection are logged with an empty detail.
      case ControlProp::Items:
      case ControlProp::Selection: break;
    }
    p_.record(form_.name() + "." + c.name(), propName(prop), detail);
  }
  void navigate(Control& browser, const std::string& url) override {
    p_.record(form_.name() + "." + browser.name(), "navigate", url);
  }
  void setRegion(const Region& region) override {
    // A form's latest region replaces any earlier one; regionOf reads it back.
    p_.regions_[form_.name()] = region;
    p_.record(form_.name(), "region");
  }
  void setTopmost(bool topmost) override {
    p_.topmost_[form_.name()] = topmost;
    p_.record(form_.name(), "topmost", topmost ? "true" : "false");
  }
  void hideFromTaskList() override { p_.record(form_.name(), "hideFromTaskList"); }
  void minimizeToTaskList() override { p_.record(form_.name(), "minimizeToTaskList"); }
  // Logs the request and reports success every time, without moving anything.
  bool startSystemMove() override {
    p_.record(form_.name(), "systemMove");
    return true;
  }

 private:
  HeadlessPlatform& p_;
  Form& form_;
};

class HeadlessPlatform::Views final : public FormViews {
 public:
  explicit Views(HeadlessPlatform& p) : p_(p) {}
  std::unique_ptr<FormView> create(Form& form) override { return std::make_unique<HeadlessView>(p_, form); }

 private:
  HeadlessPlatform& p_;
};

// --- timers ---

class HeadlessPlatform::TimersImpl final : public Timers {
 public:
  explicit TimersImpl(HeadlessPlatform& p) : p_(p) {}

  class Token final : public TimerToken {
   public:
    Token(HeadlessPlatform& p, std::uint64_t id) : p_(p), id_(id) {}
    // Destroying the token removes its timer, so a tick whose token is gone never runs again.
    ~Token() override { p_.timers_.erase(id_); }

   private:
    HeadlessPlatform& p_;
    std::uint64_t id_;
  };

  std::unique_ptr<TimerToken> start(int intervalMs, std::function<void()> tick) override {
    // Ids only grow, so a timer started later always gets a larger key.
    const std::uint64_t id = ++p_.nextTimerId_;
    // The first tick falls due one interval after the current simulated time.
    p_.timers_[id] = {p_.now_ + intervalMs, intervalMs, std::make_shared<std::function<void()>>(std::move(tick))};
    return std::make_unique<Token>(p_, id);
  }

 private:
  HeadlessPlatform& p_;
};

// Worked: at now 0, a 100 ms timer and advance(250) fire the tick at 100 and at 200, then now
// becomes 250 with the next tick due at 300.
void HeadlessPlatform::advance(long long ms) {
  const long long until = now_ + ms;
  runPending();
  for (;;) {
    // Stops as soon as the process has ended, leaving now_ where the last tick put it.
    if (exitCode_) return;
    // The earliest due timer; among equals the one started first.
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
      if (it->second.due <= until && (next == timers_.end() || it->second.due < next->second.due)) next = it;
    if (next == timers_.end()) break;
    now_ = next->second.due;
    // The timer is rescheduled from its due time rather than from when it ran, so the schedule
    // never drifts.
    next->second.due += next->second.interval;
    auto tick = next->second.tick;  // the tick may stop its own timer
    (*tick)();
    // Posted work runs after each tick, before any later timer.
    runPending();
  }
  now_ = until;
}

void HeadlessPlatform::runPending() {
  // Items are taken from the front one at a time, so work posted while running joins the same
  // loop; once the process has ended, the rest stays queued.
  while (!posted_.empty() && !exitCode_) {
    auto work = std::move(posted_.front());
    posted_.erase(posted_.begin());
    work();
  }
}

// --- screen ---

class HeadlessPlatform::ScreenImpl final : public Screen {
 public:
  explicit ScreenImpl(HeadlessPlatform& p) : p_(p) {}
  // The screen size is kept in pixels and converted to twips on each call, so setScreenPixels
  // takes effect at once.
  float widthTwips() override { return pixelsToTwips(p_.screenWidthPx_); }
  float heightTwips() override { return pixelsToTwips(p_.screenHeightPx_); }
  float twipsPerPixelX() override { return kTwipsPerPixel; }

 private:
  HeadlessPlatform& p_;
};

void HeadlessPlatform::setScreenPixels(int width, int height) {
  screenWidthPx_ = width;
  screenHeightPx_ = height;
}

// --- HTTP ---

class HeadlessPlatform::Http final : public HttpFetch {
 public:
  explicit Http(HeadlessPlatform& p) : p_(p) {}
  void get(const std::string& url, std::function<void(FetchResult)> done) override {
    p_.record("http", "get", url);
    FetchResult result;
    if (p_.fetcher_) {
      // The fetch itself happens at once and synchronously; only the delivery of its result is
      // deferred.
      result = p_.fetcher_(url);
    } else {
      result.error = "no network";
    }
    auto deliver = [done = std::move(done), result = std::move(result)] { done(result); };
    // Held deliveries wait for releaseFetches, so the state while a request is outstanding can be
    // inspected.
    if (p_.holdFetches_) {
      p_.held_.push_back(std::move(deliver));
    } else {
      p_.posted_.push_back(std::move(deliver));
    }
  }

 private:
  HeadlessPlatform& p_;
};

void HeadlessPlatform::setFetcher(std::function<FetchResult(const std::string&)> fetcher) {
  fetcher_ = std::move(fetcher);
}

void HeadlessPlatform::holdFetches(bool hold) { holdFetches_ = hold; }

void HeadlessPlatform::releaseFetches() {
  // Held results are queued behind work already posted, in the order they were requested.
  for (auto& work : held_) posted_.push_back(std::move(work));
  held_.clear();
  runPending();
}

// --- the other services ---

class HeadlessPlatform::SoundImpl final : public Sound {
 public:
  explicit SoundImpl(HeadlessPlatform& p) : p_(p) {}
  void playAsync(const std::string& path) override { p_.record("sound", "play", path); }

 private:
  HeadlessPlatform& p_;
};

class HeadlessPlatform::TrayImpl final : public Tray {
 public:
  explicit TrayImpl(HeadlessPlatform& p) : p_(p) {}
  bool add(const TrayIconRecord& record, std::function<void(TrayMessage)> onMessage) override {
    // The tip is logged with all its padding bytes.
    p_.record("tray", "add", std::string(record.szTip.data(), record.szTip.size()));
    const auto key = idOf(record);
    // A second add for the same window and id keeps the first handler and returns false.
    if (p_.trayHandlers_.count(key)) return false;
    p_.trayHandlers_[key] = std::move(onMessage);
    return true;
  }
  bool remove(const TrayIconRecord& record) override {
    p_.record("tray", "remove");
    // Returns whether an icon was registered under that key.
    return p_.trayHandlers_.erase(idOf(record)) > 0;
  }
  bool available() override { return p_.trayAvailable_; }
  void setMenu(const TrayIconRecord& record, std::vector<TrayMenuItem> items) override {
    std::string detail;
    for (const TrayMenuItem& item : items) {
      if (!detail.empty()) detail += '|';
      // Checkable items get [x] or [ ], and items are joined with |, giving for example
      // Göster|Sesi kapat|[ ] Oturum açılınca başlat|Kapat.
      if (item.checkable) detail += item.checked ? "[x] " : "[ ] ";
      detail += item.textUtf8;
    }
    p_.record("tray", "menu", detail);
    p_.trayMenus_[idOf(record)] = std::move(items);
  }

 private:
  // The key puts the window handle in the upper 32 bits and the icon id in the lower 32.
  static std::uint64_t idOf(const TrayIconRecord& r) { return (std::uint64_t{r.hWnd} << 32) | r.uID; }
  HeadlessPlatform& p_;
};

void HeadlessPlatform::trayMessage(TrayMessage message) {
  // Handlers are called on a copy, so a handler that adds or removes icons does not disturb the
  // loop.
  auto handlers = trayHandlers_;
  for (auto& [id, handler] : handlers) handler(message);
  runPending();
}

// Returns the menu of the first registered icon, in key order, that has one. A removed icon no
// longer counts, even if its menu is still stored.
std::vector<TrayMenuItem> HeadlessPlatform::trayMenu() const {
  for (const auto& [id, handler] : trayHandlers_) {
    auto menu = trayMenus_.find(id);
    if (menu != trayMenus_.end()) return menu->second;
  }
  return {};
}

bool HeadlessPlatform::chooseTrayMenuItem(const std::string& textUtf8) {
  // The first item whose caption matches exactly is chosen; the result is false when none matches.
  for (const TrayMenuItem& item : trayMenu()) {
    if (item.textUtf8 != textUtf8) continue;
    record("tray", "choose", textUtf8);
    // Pending work runs after the choice, so its effects are visible by the time this returns.
    if (item.onChosen) item.onChosen();
    runPending();
    return true;
  }
  return false;
}

class HeadlessPlatform::Boxes final : public MessageBoxes {
 public:
  explicit Boxes(HeadlessPlatform& p) : p_(p) {}
  void show(const std::string& text, MessageIcon icon, const std::string& title) override {
    // The detail is the title and the text joined by |; any icon other than Critical is logged as
    // information.
    p_.record("messageBox", icon == MessageIcon::Critical ? "critical" : "information", title + "|" + text);
  }

 private:
  HeadlessPlatform& p_;
};

class HeadlessPlatform::Browser final : public SystemBrowser {
 public:
  explicit Browser(HeadlessPlatform& p) : p_(p) {}
  void open(const std::string& url) override { p_.record("browser", "open", url); }

 private:
  HeadlessPlatform& p_;
};

class HeadlessPlatform::ProcessImpl final : public Process {
 public:
  explicit ProcessImpl(HeadlessPlatform& p) : p_(p) {}
  void end(int exitCode) override {
    p_.record("process", "end", std::to_string(exitCode));
    // Only the first exit code is kept; later calls are still logged.
    if (!p_.exitCode_) p_.exitCode_ = exitCode;
  }

 private:
  HeadlessPlatform& p_;
};

class HeadlessPlatform::Media final : public MediaControls {
 public:
  explicit Media(HeadlessPlatform& p) : p_(p) {}
  void publish(Control& browser, const std::string& identity, const std::string& desktopEntry) override {
    p_.record("media", "publish", browser.form().name() + "." + browser.name() + "|" + identity + "|" + desktopEntry);
  }
  void setMuted(bool muted) override {
    p_.record("media", "muted", muted ? "true" : "false");
    p_.muted_ = muted;
  }
  bool muted() override { return p_.muted_; }

 private:
  HeadlessPlatform& p_;
};

class HeadlessPlatform::AutostartImpl final : public Autostart {
 public:
  explicit AutostartImpl(HeadlessPlatform& p) : p_(p) {}
  bool enabled(const std::string& fileName) override { return p_.autostart_.count(fileName) > 0; }
  void enable(const std::string& fileName, const std::string& entryText) override {
    p_.record("autostart", "enable", fileName);
    // The call is logged before the failure, so the attempt shows even when autostartFails_ makes
    // it throw and no entry changes.
    if (p_.autostartFails_) throw std::runtime_error("Cannot write " + fileName + ": Read-only file system");
    p_.autostart_[fileName] = entryText;
  }
  void disable(const std::string& fileName) override {
    p_.record("autostart", "disable", fileName);
    if (p_.autostartFails_) throw std::runtime_error("Cannot remove " + fileName + ": Read-only file system");
    p_.autostart_.erase(fileName);
  }

 private:
  HeadlessPlatform& p_;
};

// --- the platform ---

HeadlessPlatform::HeadlessPlatform()
    : views_(std::make_unique<Views>(*this)),
      timersImpl_(std::make_unique<TimersImpl>(*this)),
      screen_(std::make_unique<ScreenImpl>(*this)),
      http_(std::make_unique<Http>(*this)),
      sound_(std::make_unique<SoundImpl>(*this)),
      tray_(std::make_unique<TrayImpl>(*this)),
      boxes_(std::make_unique<Boxes>(*this)),
      browser_(std::make_unique<Browser>(*this)),
      process_(std::make_unique<ProcessImpl>(*this)),
      media_(std::make_unique<Media>(*this)),
      autostartImpl_(std::make_unique<AutostartImpl>(*this)) {}

// Defined here, where the nested service types are complete, so the unique_ptr members can destroy
// them.
HeadlessPlatform::~HeadlessPlatform() = default;

Services HeadlessPlatform::services() {
  return {*views_, *timersImpl_, *screen_,  *http_,  *sound_,        *tray_,
          *boxes_, *browser_,    *process_, *media_, *autostartImpl_};
}

void HeadlessPlatform::record(std::string target, std::string op, std::string detail) {
  calls_.push_back({std::move(target), std::move(op), std::move(detail)});
}

std::vector<Call> HeadlessPlatform::callsTo(const std::string& target, const std::string& op) const {
  std::vector<Call> out;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
               [&](const Call& c) { return c.target == target && (op.empty() || c.op == op); });
  return out;
}

const Region* HeadlessPlatform::regionOf(const std::string& form) const {
  auto it = regions_.find(form);
  return it == regions_.end() ? nullptr : &it->second;
}

bool HeadlessPlatform::topmost(const std::string& form) const {
  auto it = topmost_.find(form);
  // A form that was never given a topmost setting counts as not topmost.
  return it != topmost_.end() && it->second;
}

}  // namespace plat::headless
