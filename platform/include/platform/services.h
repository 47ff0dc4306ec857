#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class Control;
class FormViews;

// A running timer; destroying the token stops it.
class TimerToken {
 public:
  virtual ~TimerToken() = default;
};

class Timers {
 public:
  virtual ~Timers() = default;
  // Calls tick every intervalMs milliseconds on the user-interface thread until the
  // token is destroyed. A destroyed token's tick never runs again.
  virtual std::unique_ptr<TimerToken> start(int intervalMs, std::function<void()> tick) = 0;
};

class Screen {
 public:
  virtual ~Screen() = default;
  virtual float widthTwips() = 0;
  virtual float heightTwips() = 0;
  virtual float twipsPerPixelX() = 0;
};

struct FetchResult {
  bool ok = false;
  std::string body;   // bytes exactly as received
  std::string error;  // why the fetch failed, when it did
};

class HttpFetch {
 public:
  virtual ~HttpFetch() = default;
  // Starts a GET of url. done runs later on the user-interface thread, outside of any
  // event handler, with the whole body or the failure.
  virtual void get(const std::string& url, std::function<void(FetchResult)> done) = 0;
};

class Sound {
 public:
  virtual ~Sound() = default;
  // Starts playing a sound file and returns at once; a file that is missing or cannot
  // be played gives the system's default sound instead.
  virtual void playAsync(const std::string& path) = 0;
};

// The notification-area icon record in the 88-byte form the tray keeps.
struct TrayIconRecord {
  std::uint32_t cbSize = 0;
  std::uint32_t hWnd = 0;
  std::uint32_t uID = 0;
  std::uint32_t uFlags = 0;
  std::uint32_t uCallbackMessage = 0;
  std::uint32_t hIcon = 0;
  std::array<char, 64> szTip{};
  std::array<unsigned char, 88> bytes() const;
};

// The mouse messages of a notification-area icon, numbered as the window messages of the
// mouse that happened over it.
enum class TrayMessage : std::int32_t {
  MouseMove = 512,
  LeftDown = 513,
  LeftUp = 514,
  LeftDoubleClick = 515,
  RightDown = 516,
  RightUp = 517,
  RightDoubleClick = 518,
  MiddleDown = 519,
  MiddleUp = 520,
  MiddleDoubleClick = 521,
};

constexpr std::int32_t messageNumber(TrayMessage message) { return static_cast<std::int32_t>(message); }

// One entry of a notification-area icon's menu.
struct TrayMenuItem {
  std::string textUtf8;
  // A check item shows a mark when checked is set.
  bool checkable = false;
  bool checked = false;
  // Runs when the user chooses the entry.
  std::function<void()> onChosen;
};

class Tray {
 public:
  virtual ~Tray() = default;
  // The icon's mouse messages reach onMessage. Adding an icon that exists already
  // changes nothing.
  virtual bool add(const TrayIconRecord& record, std::function<void(TrayMessage message)> onMessage) = 0;
  virtual bool remove(const TrayIconRecord& record) = 0;
  // Gives the icon a menu, shown on a right click or when the panel asks for the icon's
  // menu, in place of the one it had. An icon added later gets the menu set for it.
  virtual void setMenu(const TrayIconRecord& record, std::vector<TrayMenuItem> items) = 0;
  // Whether the desktop has a notification area that shows the icons now. Without one
  // an icon is kept but nobody sees it, nor can click it.
  virtual bool available() = 0;
};

enum class MessageIcon { Critical, Information };

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Shows a message with one OK button and returns when the user has closed it.
  // An empty title shows the application's title.
  virtual void show(const std::string& textUtf8, MessageIcon icon, const std::string& titleUtf8) = 0;
};

class SystemBrowser {
 public:
  virtual ~SystemBrowser() = default;
  // Opens an address in a new window of the system's web browser.
  virtual void open(const std::string& url) = 0;
};

class Process {
 public:
  virtual ~Process() = default;
  // Ends the program at once: no further event handler runs.
  virtual void end(int exitCode) = 0;
};

// The program's player of a web page's media on the desktop (its media controls, media
// keys and lock screen), and the page's sound.
class MediaControls {
 public:
  virtual ~MediaControls() = default;
  // Offers the media of the page in a browser control to the desktop as the program's
  // one player: named identityUtf8, tied to the program's desktop entry (its file name
  // without ".desktop"), titled by the page. Play, pause, stop and volume from the
  // desktop act on the page's media, and the page's own changes show on the desktop.
  virtual void publish(Control& browser, const std::string& identityUtf8, const std::string& desktopEntry) = 0;
  // Mutes or unmutes all sound of the published page.
  virtual void setMuted(bool muted) = 0;
  virtual bool muted() = 0;
};

// The desktop's start of the program when the user logs in: a desktop entry of the
// program's in the user's autostart directory, whose presence is the choice.
class Autostart {
 public:
  virtual ~Autostart() = default;
  // Whether the entry fileName ("name.desktop") is there.
  virtual bool enabled(const std::string& fileName) = 0;
  // Writes the entry with the given text, or removes it. Throws std::runtime_error,
  // saying why, when that cannot be done.
  virtual void enable(const std::string& fileName, const std::string& entryText) = 0;
  virtual void disable(const std::string& fileName) = 0;
};

// Everything the behaviour code may ask of the platform.
struct Services {
  FormViews& views;
  Timers& timers;
  Screen& screen;
  HttpFetch& http;
  Sound& sound;
  Tray& tray;
  MessageBoxes& messageBoxes;
  SystemBrowser& browser;
  Process& process;
  MediaControls& media;
  Autostart& autostart;
};

}  // namespace plat
