#!/usr/bin/env bash
# The playback rows on the display this runs on (not a virtual one), for a machine with
# a graphics card: the client choosing its drawing path as it does for a user, the browser
# with its GPU, a bare web view beside them; in the window and full screen on this
# screen. Needs 127.0.0.1:18080 free. Prints the rows; logs in BUILD_DIR/bench-card.
set -euo pipefail
build=$(cd "${1:?usage: card.sh BUILD_DIR}" && pwd)
results="$build/bench-card"
rm -rf "$results"
mkdir -p "$results"
[ -n "${DISPLAY:-}" ] || { echo "$0: no display (DISPLAY is not set)" >&2; exit 2; }
# The web engine's sandbox refuses to run as root; for root only it is lifted.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox"
else
  unset QTWEBENGINE_CHROMIUM_FLAGS
fi
for mode in window full-screen; do
  "$build/bench/playback_race" --mode "$mode" --graphics-card --client "$build/suvratv-demo" --web "$build/web" \
    --bare "$build/bench/bare_view" --rounds 2 --warmup 10 --seconds 20 --work "$results/$mode" \
    --rows "$results/$mode.md" >"$results/$mode.log" 2>&1 || { tail -20 "$results/$mode.log"; exit 1; }
done
echo "Display $DISPLAY; render nodes: $(ls /dev/dri 2>/dev/null | grep renderD | tr '\n' ' ')"
cat "$results"/window.md "$results"/full-screen.md
