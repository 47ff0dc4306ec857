#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <QVariantMap>
#include <functional>

#include "page_media.h"

namespace plat::qt::media {

// The program's player on the session bus, after the MPRIS 2 rules
// (org.mpris.MediaPlayer2 and its Player interface at /org/mpris/MediaPlayer2): the
// desktop's media controls, media keys and lock screen find it there.
class MprisPlayer final : public QDBusVirtualObject {
 public:
  // What the player does when the desktop asks.
  struct Target {
    std::function<void()> play, pause, playPause, stop;
    std::function<void(double)> setVolume;
  };
  MprisPlayer(QString identity, QString desktopEntry, Target target);
  ~MprisPlayer() override;

  // Takes the player's bus name ("org.mpris.MediaPlayer2.<name>", or with an instance
  // suffix where another client has it) on the session bus. False without a session bus.
  bool publish(const QString& name);
  const QString& busName() const { return busName_; }

  // The page's title and media state; the desktop is told of what changed.
  void setTitle(const QString& title);
  void setState(const MediaState& state);

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  QVariantMap properties(const QString& interface) const;
  QVariantMap metadata() const;
  void changed(const QVariantMap& properties);
  bool call(const QString& interface, const QString& member, const QList<QVariant>& arguments,
            const QDBusMessage& message, const QDBusConnection& connection);

  QString identity_;
  QString desktopEntry_;
  Target target_;
  QString title_;
  MediaState state_;
  QString busName_;
  QDBusConnection bus_;
};

}  // namespace plat::qt::media
