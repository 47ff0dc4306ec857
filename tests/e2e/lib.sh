# Shared steps of the end-to-end tests. Sourced by a test script that runs inside
# scripts/with-x.sh, with the build directory as its first argument.
set -euo pipefail

BUILD=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/suvratv-e2e.XXXXXX")
SERVICE_LOG="$WORK/service.log"
SERVICE_PID=""
CLIENT_PID=""
CLIENT_PIDS=()   # every client started, for the clean-up
HELPER_PIDS=()  # more programs a test started, stopped in reverse order

e2e_cleanup() {
  local pid
  # Only a client that still runs as this shell's child: a pid of one that ended may
  # have been given to another process since.
  for pid in "${CLIENT_PIDS[@]}"; do
    [ "$(ps -o ppid= -p "$pid" 2>/dev/null | tr -d ' ')" = $$ ] && kill "$pid" 2>/dev/null || true
  done
  [ -n "$SERVICE_PID" ] && kill "$SERVICE_PID" 2>/dev/null || true
  local i
  for ((i = ${#HELPER_PIDS[@]} - 1; i >= 0; i--)); do kill "${HELPER_PIDS[$i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    import -window root "${TMPDIR:-/tmp}/suvratv-e2e-failure.png" 2>/dev/null &&
      echo "screen at failure: ${TMPDIR:-/tmp}/suvratv-e2e-failure.png" >&2
  fi
  exit 1
}

# Waits until a command succeeds, at most $1 seconds.
wait_for() {
  local seconds=$1
  shift
  local end=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}

port_open() { (exec 3<>/dev/tcp/127.0.0.1/18080) 2>/dev/null; }

# The demo service on 127.0.0.1:18080, with the given options. Without the live
# channel (no encoder to load the machine) unless the first option is --with-channel.
start_service() {
  local channel=(--no-channel)
  if [ "${1:-}" = --with-channel ]; then
    channel=()
    shift
  fi
  "$BUILD/suvratv-demo-service" "${channel[@]}" "$@" >"$SERVICE_LOG" 2>&1 &
  SERVICE_PID=$!
  wait_for 10 port_open || fail "the demo service did not start"
  sleep 0.2
  kill -0 "$SERVICE_PID" 2>/dev/null || fail "the demo service could not start: $(cat "$SERVICE_LOG")"
}

# A private D-Bus session bus for this test; the programs started afterwards use it.
start_session_bus() {
  dbus-daemon --session --nofork --print-address=1 >"$WORK/bus.address" 2>"$WORK/bus.log" &
  HELPER_PIDS+=($!)
  wait_for 10 test -s "$WORK/bus.address" || fail "the session bus did not start: $(cat "$WORK/bus.log")"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/bus.address")
  export DBUS_SESSION_BUS_ADDRESS
}

# How often the service was asked for a path.
requests_for() { grep -c "^GET $1 " "$SERVICE_LOG" || true; }
# Whether the service was asked for path $1 at least $2 times.
requested() { [ "$(requests_for "$1")" -ge "$2" ]; }
# Whether the service accepted at least $2 posts to path $1.
posted() { [ "$(grep -c "^POST $1 200\$" "$SERVICE_LOG" || true)" -ge "$2" ]; }

# The demo client, started in directory $1, with a web profile and cache of its own
# (never the user's). Its output goes to $WORK/client.log, or to $2.
start_client() {
  local profile
  profile=$(mktemp -d "$WORK/profile.XXXXXX")
  mkdir "$profile/data" "$profile/cache"
  (cd "$1" && XDG_DATA_HOME="$profile/data" XDG_CACHE_HOME="$profile/cache" exec "$BUILD/suvratv-demo") \
    >"${2:-$WORK/client.log}" 2>&1 &
  CLIENT_PID=$!
  CLIENT_PIDS+=("$CLIENT_PID")
}

# The demo client started in a new data directory $WORK/$1 (home by default), left in
# $home, and its main window's id in $id.
start_client_in() {
  home="$WORK/${1:-home}"
  mkdir "$home"
  start_client "$home"
  id=$(window_named "SuvraTV Zezi") || fail "no main window"
}

# The id of the visible window whose title is exactly $1, waiting up to $2 seconds.
window_named() {
  local title=$1 seconds=${2:-20} id=""
  local end=$((SECONDS + seconds))
  while [ $SECONDS -lt $end ]; do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}

# Sets X, Y, WIDTH, HEIGHT of a window, in screen pixels.
geometry_of() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
}

# The colour of a screen pixel as "r,g,b".
pixel_at() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

window_gone() { ! xdotool getwindowname "$1" >/dev/null 2>&1 || ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }

# Asks the window manager to close a window, as its close box would. The key goes to
# the focused window, which a window just raised may not be yet: try a few times. It is
# typed as on the keyboard, for the window manager to see; sent to the window itself
# it would reach the widget that has the focus inside it, not the window manager.
close_window() {
  for _ in 1 2 3; do
    xdotool windowactivate --sync "$1" 2>/dev/null || true
    xdotool key alt+F4 2>/dev/null || true
    wait_for 3 window_gone "$1" && return 0
  done
  return 1
}

client_exited() { ! kill -0 "$CLIENT_PID" 2>/dev/null; }

# Waits until the client ends by itself, and checks that it ended well (status 0). $1,
# when given, names the run in the message.
client_ends_well() {
  local run=${1:+$1: } status
  wait_for 10 client_exited || fail "${run}the client did not end"
  wait "$CLIENT_PID" && status=0 || status=$?
  [ "$status" = 0 ] || fail "${run}the client ended with status $status"
  CLIENT_PID=""
}

# Closes main window $1 as its close box would; the client ends with it.
close_client() {
  close_window "$1" || fail "the main window did not close"
  client_ends_well
}

# The screen position "X Y" of the first icon in the tray host's panel; fails when none.
tray_icon_position() {
  local pos
  pos=$(xwininfo -root -tree | awk '/"panel"/ { inpanel = 1; next } inpanel && /22x22/ && !found { print $NF; found = 1 }')
  [ -n "$pos" ] || return 1
  echo "$pos" | sed 's/^+\(-*[0-9]*\)+\(-*[0-9]*\)$/\1 \2/'
}

# Whether the window manager knows a window state (i3 knows no taskbars, pagers nor
# staying above; fluxbox no pagers).
wm_supports() { xprop -root _NET_SUPPORTED | grep -q "_NET_WM_STATE_$1\b"; }
window_hidden() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
window_height_is() { geometry_of "$1" && [ "$HEIGHT" = "$2" ]; }

# Sets X and Y to the screen position of a window's client area.
client_origin_of() {
  local info
  info=$(xwininfo -id "$1")
  X=$(echo "$info" | awk '/Absolute upper-left X/ { print $NF }')
  Y=$(echo "$info" | awk '/Absolute upper-left Y/ { print $NF }')
}

# The TV page's latest report of its video, from the service's log: "time paused muted
# volume".
tv_report() {
  grep '^TV: ' "$SERVICE_LOG" | tail -n 1 |
    sed -n 's/^TV: zaman=\([^ ]*\) duraklatildi=\([^ ]*\) sessiz=\([^ ]*\) ses=\([^ ]*\)$/\1 \2 \3 \4/p'
}
# Whether the TV's video plays with its sound: past second $1, not paused, not muted,
# volume above zero.
tv_plays_past() {
  local at paused muted volume
  read -r at paused muted volume < <(tv_report) || return 1
  awk -v a="$at" -v p="$paused" -v m="$muted" -v v="$volume" -v past="$1" \
    'BEGIN { exit !(a + 0 > past && p == "0" && m == "0" && v + 0 > 0) }'
}

# Opens the chat panel of main window $1 with a click on "Canlı Sohbet", as a person
# would, and waits until the window has grown.
open_chat_panel() {
  client_origin_of "$1"
  xdotool mousemove $((X + 450)) $((Y + 17)) click 1
  wait_for 10 window_height_is "$1" 583
}

# A Turkish keyboard, so that xdotool types Turkish letters from the layout instead of
# remapping keys on the fly (which loses letters when the client reads the map late).
turkish_keyboard() { setxkbmap tr; }

# Types $2 into the message field of the open chat panel of main window $1 and sends it
# with Enter.
say_in_chat() {
  client_origin_of "$1"
  xdotool mousemove $((X + 318)) $((Y + 245)) click 1
  sleep 0.3
  xdotool type --delay 25 -- "$2"
  xdotool key Return
}

# The text the open chat panel of main window $1 shows, copied through the clipboard.
chat_text() {
  # What an earlier copy left must not pass for this one: xclip holds a stand-in until
  # the client takes the clipboard over (or it has been read once).
  printf '(nothing copied)' | xclip -selection clipboard -loops 1 >/dev/null 2>&1
  client_origin_of "$1"
  xdotool mousemove $((X + 300)) $((Y + 120)) click 1
  xdotool key ctrl+a ctrl+c
  sleep 0.3
  xclip -o -selection clipboard
}

# A message record of the store: key, title, link, text, state, space-padded.
# The fields are windows-1254 bytes, padded by bytes.
record() { LC_ALL=C printf '%-50s%-50s%-50s%-100s%-10s' "$@"; }
placeholder() { record "SuvraTV Zezi" "SuvraTV Zezi" "SuvraTV Zezi" "SuvraTV Zezi" "bos"; }
