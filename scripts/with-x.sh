#!/usr/bin/env bash
# Runs a command on a private virtual X display: Xvfb on a free display number, open
# only to the command (through a cookie in XAUTHORITY), with a window manager (openbox)
# and a notification area (trayer) unless told otherwise.
# Everything started here is stopped again when the command ends, fails or is signalled.
# The exit status is the command's.
set -uo pipefail

usage() {
  echo "usage: $0 [--no-wm] [--no-tray] [--screen WxH] -- command [args...]" >&2
  exit 2
}

wm=1
tray=1
screen=1024x768
while [ $# -gt 0 ]; do
  case "$1" in
    --no-wm) wm=0 ;;
    --no-tray) tray=0 ;;
    --screen)
      [ $# -ge 2 ] || usage
      screen="$2"
      shift
      ;;
    --) shift; break ;;
    *) usage ;;
  esac
  shift
done
[ $# -gt 0 ] || usage
[[ "$screen" =~ ^[0-9]+x[0-9]+$ ]] || { echo "$0: bad --screen '$screen'" >&2; exit 2; }

for tool in Xvfb xauth mcookie xdpyinfo xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is not installed (run scripts/setup.sh)" >&2; exit 2; }
done

workdir=$(mktemp -d "${TMPDIR:-/tmp}/with-x.XXXXXX")
helpers=()   # pids of Xvfb, openbox, trayer, in start order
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

alive() { kill -0 "$1" 2>/dev/null; }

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

if [ "$wm" = 1 ]; then
  command -v openbox >/dev/null || fail "openbox is not installed"
  openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
  helpers+=($!)
  wm_ready() {
    alive "${helpers[-1]}" && xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
  }
  wait_for wm_ready || fail "openbox did not start"
fi

if [ "$tray" = 1 ]; then
  command -v trayer >/dev/null || fail "trayer is not installed"
  trayer --edge top --align right --widthtype request --height 24 --transparent false \
    >"$workdir/trayer.log" 2>&1 &
  helpers+=($!)
  tray_ready() {
    alive "${helpers[-1]}" && xwininfo -root -tree | grep -q '"panel": ("panel" "trayer")'
  }
  wait_for tray_ready || fail "trayer did not start"
fi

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
