#include "web_profile.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace plat::qt::web {

void applyProfilePolicy(QWebEngineProfile& profile) {
  QWebEngineSettings* settings = profile.settings();
  // A TV starts playing by itself, with its sound.
  settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
  // Pop-ups only from a click: a page's window.open() without one is dropped by the
  // engine before it asks for a window.
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
  settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
  // The engine's default passes a clicked link of a scheme it does not know (smb:,
  // magnet:, …) to the desktop's opener, which may start any program registered for it.
  settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  QObject::connect(&profile, &QWebEngineProfile::downloadRequested, &profile,
                   [](QWebEngineDownloadRequest* download) { download->cancel(); });
}

}  // namespace plat::qt::web
