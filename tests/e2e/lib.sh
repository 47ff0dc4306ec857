# Shared steps of the end-to-end tests. Sourced by a test script that runs inside
# scripts/with-x.sh, with the build directory as its first argument.
set -euo pipefail

BUILD=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/suvratv-e2e.XXXXXX")
SERVICE_LOG="$WORK/service.log"
SERVICE_PID=""
CLIENT_PID=""
HELPER_PIDS=()  # more programs a test started, stopped in reverse order

e2e_cleanup() {
  [ -n "$CLIENT_PID" ] && kill "$CLIENT_PID" 2>/dev/null || true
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

# The demo service on 127.0.0.1:18080, with the given options.
start_service() {
  "$BUILD/suvratv-demo-service" "$@" >"$SERVICE_LOG" 2>&1 &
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

# The demo client, started in directory $1.
start_client() {
  (cd "$1" && exec "$BUILD/suvratv-demo") >"$WORK/client.log" 2>&1 &
  CLIENT_PID=$!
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

# The screen position "X Y" of the first icon in the tray host's panel; fails when none.
tray_icon_position() {
  local pos
  pos=$(xwininfo -root -tree | awk '/"panel"/ { inpanel = 1; next } inpanel && /22x22/ && !found { print $NF; found = 1 }')
  [ -n "$pos" ] || return 1
  echo "$pos" | sed 's/^+\(-*[0-9]*\)+\(-*[0-9]*\)$/\1 \2/'
}

window_hidden() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
window_height_is() { geometry_of "$1" && [ "$HEIGHT" = "$2" ]; }

# Sets X and Y to the screen position of a window's client area.
client_origin_of() {
  local info
  info=$(xwininfo -id "$1")
  X=$(echo "$info" | awk '/Absolute upper-left X/ { print $NF }')
  Y=$(echo "$info" | awk '/Absolute upper-left Y/ { print $NF }')
}

# A message record of the store: key, title, link, text, state, space-padded.
# The fields are windows-1254 bytes, padded by bytes.
record() { LC_ALL=C printf '%-50s%-50s%-50s%-100s%-10s' "$@"; }
placeholder() { record "SuvraTV Zezi" "SuvraTV Zezi" "SuvraTV Zezi" "SuvraTV Zezi" "bos"; }
