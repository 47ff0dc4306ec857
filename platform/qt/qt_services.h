#pragma once

#include <QObject>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/services.h"

class QMenu;
class QSystemTrayIcon;

namespace plat::qt {

class Context;

class QtTimers final : public Timers {
 public:
  explicit QtTimers(Context& ctx) : ctx_(ctx) {}
  std::unique_ptr<TimerToken> start(int intervalMs, std::function<void()> tick) override;

 private:
  Context& ctx_;
};

// The primary screen, in twips at 15 per device-independent pixel.
class QtScreen final : public Screen {
 public:
  float widthTwips() override;
  float heightTwips() override;
  float twipsPerPixelX() override;
};

// Each fetch runs on a thread of its own; its result comes back to the user-interface
// thread as a queued call. Results that arrive after the service is gone are dropped.
class QtHttpFetch final : public HttpFetch {
 public:
  explicit QtHttpFetch(Context& ctx);
  ~QtHttpFetch() override;
  void get(const std::string& url, std::function<void(FetchResult)> done) override;

 private:
  struct Mailbox {
    std::mutex mutex;
    QObject* receiver = nullptr;  // null once the service is gone
  };
  void deliver(std::function<void(FetchResult)> done, FetchResult result);

  Context& ctx_;
  QObject receiver_;
  std::shared_ptr<Mailbox> mailbox_;
};

class QtSound final : public Sound {
 public:
  void playAsync(const std::string& path) override;

 private:
  QObject owner_;  // parent of the sounds still playing
};

class QtTray final : public Tray {
 public:
  explicit QtTray(Context& ctx) : ctx_(ctx) {}
  ~QtTray() override;
  // True when the icon is new and a notification area shows it. Without one the icon
  // is still kept, and appears once a notification area starts.
  bool add(const TrayIconRecord& record, std::function<void(TrayMessage message)> onMessage) override;
  bool remove(const TrayIconRecord& record) override;
  void setMenu(const TrayIconRecord& record, std::vector<TrayMenuItem> items) override;
  bool available() override;

 private:
  struct Menu {
    QMenu* menu = nullptr;
    std::vector<std::function<void()>> handlers;  // one per entry
  };

  Context& ctx_;
  std::map<std::uint64_t, QSystemTrayIcon*> icons_;
  // Kept apart from the icons: an icon added again gets its menu back.
  std::map<std::uint64_t, Menu> menus_;
};

class QtMessageBoxes final : public MessageBoxes {
 public:
  void setApplicationTitle(const std::string& titleUtf8) { applicationTitle_ = titleUtf8; }
  void show(const std::string& textUtf8, MessageIcon icon, const std::string& titleUtf8) override;

 private:
  std::string applicationTitle_;
};

// Opens web and mail addresses only; other schemes could start arbitrary handlers.
class QtSystemBrowser final : public SystemBrowser {
 public:
  void open(const std::string& url) override;
};

class QtProcess final : public Process {
 public:
  void end(int exitCode) override;
  bool ended() const { return ended_; }
  int exitCode() const { return exitCode_; }

 private:
  bool ended_ = false;
  int exitCode_ = 0;
};

}  // namespace plat::qt
