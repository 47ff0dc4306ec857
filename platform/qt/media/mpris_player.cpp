/*
 * Serves the MPRIS player as a virtual D-Bus object. handleMessage takes each method call on the
 * one path, and call sorts it by interface and member: property reads are answered from
 * properties(), and playback commands and volume go to the Target callbacks. publish connects to
 * the session bus, registers the object and then takes a bus name, either plain or with the
 * process id added; the destructor undoes both, but only when a name was taken. setTitle and
 * setState keep the title and media state that properties() reads, and emit PropertiesChanged with
 * only the values that differ. Before publish succeeds, changes are stored but no signal is sent.
 */
#include "mpris_player.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStringList>
#include <utility>

namespace plat::qt::media {

namespace {

// kPath is both the path the object is registered at and the path its PropertiesChanged signals
// come from.
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// The one track: the page in the view.
const QString kTrack = QStringLiteral("/com/suvratv/Zezi/Tv");

// introspect returns this for whatever path is asked, so it names the same methods and properties
// that call and properties() answer.
const char kInterfaces[] = R"XML(
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg name="Offset" type="x" direction="in"/></method>
    <method name="SetPosition">
      <arg name="TrackId" type="o" direction="in"/>
      <arg name="Position" type="x" direction="in"/>
    </method>
    <method name="OpenUri"><arg name="Uri" type="s" direction="in"/></method>
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="read"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="readwrite"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
)XML";

}  // namespace

// bus_ starts as a named connection that publish replaces with the session bus; until a name is
// taken, busName_ stays empty and nothing is sent or unregistered.
MprisPlayer::MprisPlayer(QString identity, QString desktopEntry, Target target)
    : identity_(std::move(identity)),
      desktopEntry_(std::move(desktopEntry)),
      target_(std::move(target)),
      bus_(QStringLiteral("none")) {}

// Only a player whose publish succeeded holds a name, so only that one has a service and an object
// to release.
MprisPlayer::~MprisPlayer() {
  if (busName_.isEmpty()) return;
  bus_.unregisterService(busName_);
  bus_.unregisterObject(kPath);
}

bool MprisPlayer::publish(const QString& name) {
  bus_ = QDBusConnection::sessionBus();
  if (!bus_.isConnected()) return false;
  // The object is registered before any name is taken, so a client that finds the name also finds
  // the object; if no name can be had, the object is removed again below.
  if (!bus_.registerVirtualObject(kPath, this, QDBusConnection::SingleNode)) return false;
  // Another client of the program (started in another data directory) may have the
  // plain name: the rules allow an instance suffix then.
  const QString plain = kRoot + QLatin1Char('.') + name;
  // Tried in order: for name "app" and pid 4242, first org.mpris.MediaPlayer2.app, then
  // org.mpris.MediaPlayer2.app.instance4242; the first one granted is kept.
  for (const QString& candidate :
       {plain, plain + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid())}) {
    if (bus_.registerService(candidate)) {
      busName_ = candidate;
      return true;
    }
  }
  bus_.unregisterObject(kPath);
  return false;
}

// An equal title sends nothing; any other title sends the whole Metadata map, since the title is
// one entry of that single property.
void MprisPlayer::setTitle(const QString& title) {
  if (title == title_) return;
  title_ = title;
  changed({{QStringLiteral("Metadata"), metadata()}});
}

// Compares against the old state before overwriting it: going from {Playing, 1.0} to {Paused, 1.0}
// signals PlaybackStatus alone.
void MprisPlayer::setState(const MediaState& state) {
  QVariantMap what;
  if (state.status != state_.status) what.insert(QStringLiteral("PlaybackStatus"), state.status);
  if (state.volume != state_.volume) what.insert(QStringLiteral("Volume"), state.volume);
  state_ = state;
  if (!what.isEmpty()) changed(what);
}

// The track id is a fixed object path, so the desktop sees a single track whose title changes.
QVariantMap MprisPlayer::metadata() const {
  return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(kTrack))},
          {QStringLiteral("xesam:title"), title_}};
}

// Answers GetAll, Get and the check that a property exists; an unknown interface gives an empty
// map, which GetAll returns as it is and Get turns into UnknownProperty.
QVariantMap MprisPlayer::properties(const QString& interface) const {
  if (interface == kRoot) {
    return {{QStringLiteral("CanQuit"), false},
            {QStringLiteral("CanRaise"), false},
            {QStringLiteral("HasTrackList"), false},
            {QStringLiteral("Identity"), identity_},
            {QStringLiteral("DesktopEntry"), desktopEntry_},
            {QStringLiteral("SupportedUriSchemes"), QStringList()},
            {QStringLiteral("SupportedMimeTypes"), QStringList()}};
  }
  if (interface == kPlayer) {
    return {{QStringLiteral("PlaybackStatus"), state_.status},
            {QStringLiteral("Rate"), 1.0},
            {QStringLiteral("Metadata"), metadata()},
            {QStringLiteral("Volume"), state_.volume},
            // A live channel has no position worth showing.
            {QStringLiteral("Position"), qlonglong(0)},
            {QStringLiteral("MinimumRate"), 1.0},
            {QStringLiteral("MaximumRate"), 1.0},
            {QStringLiteral("CanGoNext"), false},
            {QStringLiteral("CanGoPrevious"), false},
            {QStringLiteral("CanPlay"), true},
            {QStringLiteral("CanPause"), true},
            {QStringLiteral("CanSeek"), false},
            {QStringLiteral("CanControl"), true}};
  }
  return {};
}

// The signal always names the Player interface with an empty list of invalidated properties, so
// callers pass Player properties only.
void MprisPlayer::changed(const QVariantMap& properties) {
  if (busName_.isEmpty()) return;
  QDBusMessage signal = QDBusMessage::createSignal(kPath, kProperties, QStringLiteral("PropertiesChanged"));
  signal << kPlayer << properties << QStringList();
  bus_.send(signal);
}

QString MprisPlayer::introspect(const QString&) const { return QString::fromUtf8(kInterfaces); }

// Signals and replies that reach the object are declined with false and left to Qt.
bool MprisPlayer::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
  if (message.type() != QDBusMessage::MethodCallMessage) return false;
  return call(message.interface(), message.member(), message.arguments(), message, connection);
}

// True means an answer, a reply or an error, was sent; false leaves the call unanswered by this
// object.
bool MprisPlayer::call(const QString& interface, const QString& member, const QList<QVariant>& arguments,
                       const QDBusMessage& message, const QDBusConnection& connection) {
  auto reply = [&](const QList<QVariant>& values = {}) {
    connection.send(message.createReply(values));
    return true;
  };
  auto fail = [&](const QString& error, const QString& text) {
    connection.send(message.createErrorReply(error, text));
    return true;
  };
  const QString unknownProperty = QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty");

  if (interface == kProperties) {
    // A missing argument reads as an empty string through value(), so a Get without a name ends in
    // UnknownProperty.
    const QString on = arguments.value(0).toString();
    if (member == QLatin1String("GetAll")) return reply({properties(on)});
    const QString name = arguments.value(1).toString();
    const QVariantMap all = properties(on);
    if (!all.contains(name)) return fail(unknownProperty, QStringLiteral("No property %1 on %2").arg(name, on));
    if (member == QLatin1String("Get")) return reply({QVariant::fromValue(QDBusVariant(all.value(name)))});
    // Volume is the only writable property: its value arrives wrapped in a QDBusVariant and is
    // passed on as a double, while the new state comes back later through setState.
    if (member == QLatin1String("Set")) {
      if (on != kPlayer || name != QLatin1String("Volume")) {
        return fail(QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
                    QStringLiteral("%1 cannot be set").arg(name));
      }
      target_.setVolume(arguments.value(2).value<QDBusVariant>().variant().toDouble());
      return reply();
    }
    // Any other member of the Properties interface is left unanswered here.
    return false;
  }
  if (interface == kRoot) {
    // Neither can be done (CanRaise and CanQuit are false): the call changes nothing.
    if (member == QLatin1String("Raise") || member == QLatin1String("Quit")) return reply();
    return false;
  }
  // A call that gives no interface name is handled as a Player call.
  if (interface == kPlayer || interface.isEmpty()) {
    if (member == QLatin1String("Play"))
      target_.play();
    else if (member == QLatin1String("Pause"))
      target_.pause();
    else if (member == QLatin1String("PlayPause"))
      target_.playPause();
    else if (member == QLatin1String("Stop"))
      target_.stop();
    // No tracks to move between and no position to seek in: these change nothing.
    else if (member != QLatin1String("Next") && member != QLatin1String("Previous") &&
             member != QLatin1String("Seek") && member != QLatin1String("SetPosition") &&
             member != QLatin1String("OpenUri"))
      return false;
    // Each known member gets an empty reply, whether or not it did anything.
    return reply();
  }
  return false;
}

}  // namespace plat::qt::media
