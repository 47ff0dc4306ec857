#!/usr/bin/env bash
# Runs every benchmark of `make bench` against the build in $1 and writes the results
# table into bench/README.md. BENCH_QUICK=1 makes a short smoke run (smaller stores, a
# one-minute idle watch, fewer rounds); its table is marked as such.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)
results="$build/bench-results"
rm -rf "$results"
mkdir -p "$results"
quick=${BENCH_QUICK:-}

echo "bench: poll tick, store operations and message list fill (headless)"
"$build/bench/store_bench" --rows="$results/1-store.md" >"$results/store_bench.log" 2>&1 ||
  { tail -30 "$results/store_bench.log"; exit 1; }
echo "bench: memory over many poll ticks (headless)"
"$build/bench/memory_soak" "$results/2-soak.md" >"$results/memory_soak.log" 2>&1

# The desktop benchmarks serve the demo pages on 127.0.0.1:18080, where the demo client
# looks for them: in a network namespace of their own where that is possible, so that
# another program holding the port (a test run, say) neither blocks nor disturbs them.
isolate=()
if unshare --net true 2>/dev/null; then
  isolate=(unshare --net bash -c 'ip link set lo up && exec "$0" "$@"')
fi
echo "bench: start-up and playback beside the browser, the settings window, and an idle watch (under Xvfb)"
"${isolate[@]}" "$here/scripts/with-x.sh" -- "$here/bench/desktop.sh" "$build" "$results"

machine="$(nproc) cores ($(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)), $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo) memory, $(. /etc/os-release && echo "$PRETTY_NAME")"
{
  echo "Command: \`${quick:+BENCH_QUICK=1 }make bench\`${quick:+ (a short smoke run: smaller stores, fewer rounds)}  "
  echo "Machine: $machine  "
  echo "Date: $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo
  echo "| Measure | Figure | Target | |"
  echo "|---|---|---|---|"
  cat "$results"/[0-9]-*.md
} >"$results/table.md"

readme="$here/bench/README.md"
awk -v table="$results/table.md" '
  /^<!-- results -->$/ { print; while ((getline line < table) > 0) print line; skip = 1; next }
  /^<!-- end of results -->$/ { skip = 0 }
  !skip { print }
' "$readme" >"$readme.new"
mv "$readme.new" "$readme"
cat "$results/table.md"
echo "bench: the table is in bench/README.md; logs in $results"
