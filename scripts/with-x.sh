#!/usr/bin/env bash
# Runs a command on a private virtual X display: Xvfb on a free display number, open
# only to the command (through a cookie in XAUTHORITY), with a window manager (openbox
# unless --wm names another) and a panel with a notification area (trayer unless --panel
# names another). A window manager or panel of a desktop gets a private D-Bus session
# bus and configuration of its own. Everything started here is stopped again when the
# command ends, fails or is signalled. The exit status is the command's; the command
# finds the names in WITH_X_WM and WITH_X_PANEL.
set -uo pipefail

wms="openbox mutter metacity xfwm4 kwin_x11 fluxbox i3 none"
panels="trayer xfce4-panel lxqt-panel tint2 none"
usage() {
  echo "usage: $0 [--wm NAME] [--panel NAME] [--no-wm] [--no-tray] [--screen WxH] -- command [args...]" >&2
  echo "  window managers: $wms; panels: $panels" >&2
  exit 2
}

wm=openbox
panel=trayer
screen=1024x768
while [ $# -gt 0 ]; do
  case "$1" in
    --no-wm) wm=none ;;
    --no-tray) panel=none ;;
    --wm | --panel | --screen)
      [ $# -ge 2 ] || usage
      declare "${1#--}=$2"
      shift
      ;;
    --) shift; break ;;
    *) usage ;;
  esac
  shift
done
[ $# -gt 0 ] || usage
[[ "$screen" =~ ^[0-9]+x[0-9]+$ ]] || { echo "$0: bad --screen '$screen'" >&2; exit 2; }
[[ " $wms " == *" $wm "* ]] || { echo "$0: unknown window manager '$wm'" >&2; usage; }
[[ " $panels " == *" $panel "* ]] || { echo "$0: unknown panel '$panel'" >&2; usage; }
export WITH_X_WM=$wm WITH_X_PANEL=$panel

for tool in Xvfb xauth mcookie xdpyinfo xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is not installed (run scripts/setup.sh)" >&2; exit 2; }
done

workdir=$(mktemp -d "${TMPDIR:-/tmp}/with-x.XXXXXX")
helpers=()   # pids of Xvfb, the session bus, the window manager and the panel, in start order
child=""

stop_pid() {
  local pid=$1
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 20); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

cleanup() {
  [ -n "$child" ] && stop_pid "$child"
  local i
  for ((i = ${#helpers[@]} - 1; i >= 0; i--)); do stop_pid "${helpers[$i]}"; done
  rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "$0: $1" >&2
  local log
  for log in "$workdir"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; tail -n 20 "$log" >&2; }
  done
  exit 2
}

# Polls a condition every 0.1 s for at most 10 s.
wait_for() {
  local _
  for _ in $(seq 1 100); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# The display lets in only the clients that show its cookie, so that no other local
# user can watch or drive it. Xvfb takes every cookie of the file, whatever display an
# entry names; the clients look for an entry of their display, which is written once
# Xvfb has picked its number.
cookie=$(mcookie)
export XAUTHORITY="$workdir/xauthority"
(umask 077 && : >"$XAUTHORITY") && xauth -q -f "$XAUTHORITY" add :0 . "$cookie" || fail "xauth cannot write $XAUTHORITY"

# Xvfb picks a free display number itself and writes it to the descriptor once it
# accepts connections.
exec 3>"$workdir/display"
Xvfb -displayfd 3 -auth "$XAUTHORITY" -screen 0 "${screen}x24" -nolisten tcp -noreset >"$workdir/xvfb.log" 2>&1 &
helpers+=($!)
exec 3>&-
display_written() { [ -n "$(head -n 1 "$workdir/display" 2>/dev/null)" ]; }
wait_for display_written || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$workdir/display")"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" || fail "xauth cannot write $XAUTHORITY"
wait_for xdpyinfo || fail "display $DISPLAY does not answer"

# The desktop's programs keep their settings and caches in the work directory, never
# in the user's home; they get a session bus of their own, which the command shares.
desktop_env=(env HOME="$workdir/home" XDG_CONFIG_HOME="$workdir/config" XDG_CACHE_HOME="$workdir/cache"
  XDG_DATA_HOME="$workdir/data")
mkdir -p "$workdir/home" "$workdir/config" "$workdir/cache" "$workdir/data"
if [[ "$wm" != openbox && "$wm" != none ]] || [[ "$panel" != trayer && "$panel" != none ]]; then
  "${desktop_env[@]}" dbus-daemon --session --nofork --print-address=1 >"$workdir/bus.address" 2>"$workdir/bus.log" &
  helpers+=($!)
  bus_ready() { [ -s "$workdir/bus.address" ]; }
  wait_for bus_ready || fail "the session bus did not start"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$workdir/bus.address")
  export DBUS_SESSION_BUS_ADDRESS
fi

# Starts a helper program and waits for a condition of it to hold.
start_helper() {
  local name=$1 ready=$2
  shift 2
  # scripts/setup.sh installs all of them but kwin_x11 (Debian's kwin-x11, which brings
  # much of a Plasma desktop).
  command -v "$1" >/dev/null || fail "$1 is not installed"
  "${desktop_env[@]}" "$@" >"$workdir/$name.log" 2>&1 &
  helpers+=($!)
  wait_for "$ready" || fail "$name did not start"
}
alive() { kill -0 "${helpers[-1]}" 2>/dev/null; }
wm_ready() { alive && xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
case "$wm" in
  openbox) start_helper openbox wm_ready openbox --sm-disable ;;
  mutter) start_helper mutter wm_ready mutter --x11 --replace --sm-disable ;;
  metacity) start_helper metacity wm_ready metacity --replace --sm-disable ;;
  xfwm4) start_helper xfwm4 wm_ready xfwm4 --replace --sm-client-disable ;;
  kwin_x11) start_helper kwin_x11 wm_ready kwin_x11 --replace ;;
  fluxbox)
    # Its own style would set a picture on the desktop through fbsetbg, which is not
    # there and says so in a window: the desktop stays plain, as on the others.
    mkdir -p "$workdir/home/.fluxbox"
    printf 'background: none\n' >"$workdir/home/.fluxbox/overlay"
    start_helper fluxbox wm_ready fluxbox
    ;;
  i3)
    # Without a configuration i3 would start its configuration wizard. Alt+F4 closes a
    # window, as on the other window managers.
    printf 'font pango:DejaVu Sans 8\nbindsym Mod1+F4 kill\n' >"$workdir/i3.conf"
    start_helper i3 wm_ready i3 -c "$workdir/i3.conf"
    ;;
  none) ;;
esac

# A panel at the top of the screen with a task list and a notification area.
bus_has() { dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
  "string:$1" | grep -q 'boolean true'; }
# grep reads the whole tree: with -q it would stop at the first match and, under
# pipefail, xwininfo's broken pipe would turn a found window into a missing one.
window_of_class() { xwininfo -root -tree | grep "(\"[^\"]*\" \"$1\")" >/dev/null; }
trayer_ready() { alive && window_of_class trayer; }
tint2_ready() { alive && window_of_class Tint2; }
notifier_watcher_ready() { alive && bus_has org.kde.StatusNotifierWatcher; }
case "$panel" in
  trayer)
    start_helper trayer trayer_ready trayer --edge top --align right --widthtype request --height 24 \
      --transparent false
    ;;
  xfce4-panel)
    mkdir -p "$workdir/config/xfce4/xfconf/xfce-perchannel-xml"
    cp "$(dirname "$0")/desktops/xfce4-panel.xml" "$workdir/config/xfce4/xfconf/xfce-perchannel-xml/"
    start_helper xfce4-panel notifier_watcher_ready xfce4-panel --disable-wm-check
    ;;
  lxqt-panel)
    mkdir -p "$workdir/config/lxqt"
    cp "$(dirname "$0")/desktops/lxqt-panel.conf" "$workdir/config/lxqt/panel.conf"
    start_helper lxqt-panel notifier_watcher_ready lxqt-panel
    ;;
  tint2) start_helper tint2 tint2_ready tint2 ;;
  none) ;;
esac

# No graphics card here. The web engine's sandbox refuses to run as root, so it is
# lifted for root only.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu"
else
  export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu"
fi

# In the background so that the traps above run at once on a signal; stdin is passed on
# explicitly, since a background job would otherwise read from /dev/null.
"$@" <&0 &
child=$!
wait "$child"
status=$?
child=""
exit "$status"
