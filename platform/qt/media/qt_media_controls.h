#pragma once

#include <QPointer>
#include <memory>

#include "platform/services.h"

class QWebEngineView;

namespace plat::qt::media {

class MprisPlayer;
class PageMedia;

// The published browser control's page as the program's player on the desktop (MPRIS 2
// on the session bus), and its sound.
class QtMediaControls final : public MediaControls {
 public:
  QtMediaControls();
  ~QtMediaControls() override;

  void publish(Control& browser, const std::string& identityUtf8, const std::string& desktopEntry) override;
  void setMuted(bool muted) override;
  bool muted() override { return muted_; }

  // The player's name on the session bus; empty where there is none.
  QString busName() const;

 private:
  QPointer<QWebEngineView> view_;
  std::unique_ptr<PageMedia> page_;
  std::unique_ptr<MprisPlayer> player_;
  bool muted_ = false;
};

}  // namespace plat::qt::media
