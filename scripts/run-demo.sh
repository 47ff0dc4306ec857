#!/usr/bin/env bash
# Starts the bundled demo service and the demo client against it. With a display the
# client runs until it is closed; without one, both run under a virtual display for a
# few seconds and a screenshot is saved.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
home="$build/demo-home"
mkdir -p "$home"
[ -e "$home/type.wav" ] || cp "$here/resources/type.wav" "$home/type.wav"

if [ -z "${DISPLAY:-}" ] && [ "${1:-}" != "--inside-x" ]; then
  exec "$here/scripts/with-x.sh" -- "$0" "$build" --screenshot
fi

"$build/suvratv-demo-service" > "$build/demo-service.log" 2>&1 &
service=$!
trap 'kill $service 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q . "$build/demo-service.log" 2>/dev/null && break
  (exec 3<>/dev/tcp/127.0.0.1/18080) 2>/dev/null && break
  sleep 0.1
done

# The web engine refuses to run as root inside its sandbox; this script is for trying
# the client out, so it lifts the sandbox only for root.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---no-sandbox --disable-gpu}"
fi

cd "$home"
if [ "${2:-}" = "--screenshot" ]; then
  "$build/suvratv-demo" >"$build/demo-client.log" 2>&1 &
  client=$!
  sleep 12
  import -window root "$build/screenshot.png"
  kill $client 2>/dev/null || true
  wait $client 2>/dev/null || true
  echo "No display: ran the demo under a virtual display. Screenshot: $build/screenshot.png"
else
  echo "Demo service on http://127.0.0.1:18080 (log: $build/demo-service.log); data files in $home"
  "$build/suvratv-demo"
fi
