#!/usr/bin/env bash
# Starts the bundled demo service (with its live channel and chat) and the demo client
# against it. With a display the client runs until it is closed; without one, both run
# under a virtual display until the TV plays, two chat messages are posted, and a
# screenshot is saved.
#
# The client gets a web profile and cache of its own under the build tree, never the
# user's. The web engine refuses to run as root inside its sandbox; this script is for
# trying the client out, so it lifts the sandbox for root only.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
home="$build/demo-home"
# The data directory and what the client writes there are the user's own, as the
# installed launcher makes them.
umask 077
mkdir -p "$home"
chmod go-rwx "$home"
[ -e "$home/type.wav" ] || cp "$here/resources/type.wav" "$home/type.wav"

if [ -z "${DISPLAY:-}" ] && [ "${2:-}" != "--screenshot" ]; then
  exec "$here/scripts/with-x.sh" -- "$0" "$build" --screenshot
fi

if (exec 3<>/dev/tcp/127.0.0.1/18080) 2>/dev/null; then
  echo "make run: 127.0.0.1:18080 is already in use (another demo service?). Stop what holds it and try again." >&2
  exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---no-sandbox --disable-gpu}"
fi

if [ "${2:-}" = "--screenshot" ]; then
  source "$here/tests/e2e/lib.sh" "$build"
  SERVICE_LOG="$build/demo-service.log"
  start_service --with-channel
  turkish_keyboard
  start_client "$home" "$build/demo-client.log"
  main=$(window_named "SuvraTV Zezi") || fail "the client showed no window (log: $build/demo-client.log)"
  wait_for 60 tv_plays_past 4 || fail "the TV did not play (last report: $(tv_report))"
  open_chat_panel "$main" || fail "the chat panel did not open"
  wait_for 20 requested /sohbet/sohbet.php 1 || fail "the chat page was not requested"
  sleep 1
  say_in_chat "$main" "İyi akşamlar herkese!"
  wait_for 10 posted /sohbet/mesajlar 1 || fail "the first chat message was not accepted"
  say_in_chat "$main" "Yayın bu akşam çok net, teşekkürler."
  wait_for 10 posted /sohbet/mesajlar 2 || fail "the second chat message was not accepted"
  # The chat shows new messages within a second or two; the mouse leaves the window.
  sleep 2
  xdotool mousemove 1 1
  sleep 0.5
  import -window root "$build/screenshot.png"
  echo "No display: ran the demo under a virtual display. Screenshot: $build/screenshot.png"
  exit 0
fi

"$build/suvratv-demo-service" >"$build/demo-service.log" 2>&1 &
service=$!
trap 'kill $service 2>/dev/null || true; wait $service 2>/dev/null || true' EXIT
# The service says when it listens, or ends when it cannot.
for _ in $(seq 100); do
  grep -q "^SuvraTV demo service on" "$build/demo-service.log" && break
  if ! kill -0 $service 2>/dev/null; then
    echo "make run: the demo service could not start:" >&2
    cat "$build/demo-service.log" >&2
    exit 1
  fi
  sleep 0.1
done

profile="$build/demo-profile"
mkdir -p "$profile/data" "$profile/cache"
echo "Demo service on http://127.0.0.1:18080 (log: $build/demo-service.log); data files in $home"
cd "$home"
XDG_DATA_HOME="$profile/data" XDG_CACHE_HOME="$profile/cache" "$build/suvratv-demo"
