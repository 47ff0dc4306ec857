#!/usr/bin/env bash
# The benchmarks that run the real programs; called by run.sh on a private X display.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$1
results=$2
if [ -n "${BENCH_QUICK:-}" ]; then
  rounds=3 idle=60 playback=(--heights 720 --warmup 15 --seconds 20)
  full=(--heights 720 --warmup 10 --seconds 10) screens=(1600x1000)
else
  rounds=7 idle=300 playback=()
  full=(--rounds 2 --warmup 10 --seconds 20) screens=(1600x1000 1920x1080)
fi
"$build/bench/startup_race" --client "$build/suvratv-demo" --bare "$build/bench/bare_view" --work "$results/startup" \
  --rows "$results/3-startup.md" --rounds "$rounds" >"$results/startup_race.log" 2>&1 ||
  { tail -20 "$results/startup_race.log"; exit 1; }
"$build/bench/playback_race" --client "$build/suvratv-demo" --web "$build/web" --work "$results/playback" \
  --rows "$results/6-playback.md" --bare "$build/bench/bare_view" --gpu-path "${playback[@]}" >"$results/playback_race.log" 2>&1 ||
  { tail -20 "$results/playback_race.log"; exit 1; }
# Full screen, on screens of their own (each on a display of that size), and hidden to
# the tray on this display.
n=7
for screen in "${screens[@]}"; do
  "$here/scripts/with-x.sh" --screen "$screen" -- "$build/bench/playback_race" --mode full-screen \
    --client "$build/suvratv-demo" --web "$build/web" --bare "$build/bench/bare_view" \
    --quick "$build/bench/quick_view" "${full[@]}" \
    --work "$results/full-screen-$screen" --rows "$results/$n-full-screen-$screen.md" \
    >"$results/full_screen_$screen.log" 2>&1 || { tail -20 "$results/full_screen_$screen.log"; exit 1; }
  n=$((n + 1))
done
"$build/bench/playback_race" --mode tray --client "$build/suvratv-demo" --web "$build/web" "${full[@]}" \
  --heights 720 --work "$results/tray" --rows "$results/9-tray.md" \
  >"$results/tray.log" 2>&1 || { tail -20 "$results/tray.log"; exit 1; }
"$build/bench/settings_open" "$results/4-settings.md" >"$results/settings_open.log" 2>&1 ||
  { tail -20 "$results/settings_open.log"; exit 1; }
"$build/bench/idle_watch" --client "$build/suvratv-demo" --rows "$results/5-idle.md" --seconds "$idle" \
  >"$results/idle_watch.log" 2>&1 || { tail -20 "$results/idle_watch.log"; exit 1; }
