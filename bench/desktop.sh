#!/usr/bin/env bash
# The benchmarks that run the real programs; called by run.sh on a private X display.
set -euo pipefail
build=$1
results=$2
if [ -n "${BENCH_QUICK:-}" ]; then
  rounds=3 idle=60 playback=(--heights 720 --warmup 15 --seconds 20)
else
  rounds=7 idle=300 playback=()
fi
"$build/bench/startup_race" --client "$build/suvratv-demo" --bare "$build/bench/bare_view" --work "$results/startup" \
  --rows "$results/3-startup.md" --rounds "$rounds" >"$results/startup_race.log" 2>&1 ||
  { tail -20 "$results/startup_race.log"; exit 1; }
"$build/bench/playback_race" --client "$build/suvratv-demo" --web "$build/web" --work "$results/playback" \
  --rows "$results/6-playback.md" --bare "$build/bench/bare_view" --gpu-path "${playback[@]}" >"$results/playback_race.log" 2>&1 ||
  { tail -20 "$results/playback_race.log"; exit 1; }
"$build/bench/settings_open" "$results/4-settings.md" >"$results/settings_open.log" 2>&1 ||
  { tail -20 "$results/settings_open.log"; exit 1; }
"$build/bench/idle_watch" --client "$build/suvratv-demo" --rows "$results/5-idle.md" --seconds "$idle" \
  >"$results/idle_watch.log" 2>&1 || { tail -20 "$results/idle_watch.log"; exit 1; }
