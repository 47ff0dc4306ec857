#!/usr/bin/env bash
# The long runs, each with its own table in bench/README.md:
#   long.sh watch BUILD_DIR MINUTES  the client playing the live channel, a news item at
#                                    every poll; memory after 5 minutes and at the end
#   long.sh soak BUILD_DIR MINUTES   the same with the TV page's process killed every ten
#                                    minutes; memory after 10 minutes and at the end
# Both run under a private X display, in a network namespace of their own when they can.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:?usage: long.sh watch|soak BUILD_DIR MINUTES}
build=$(cd "${2:?usage: long.sh watch|soak BUILD_DIR MINUTES}" && pwd)
minutes=${3:?usage: long.sh watch|soak BUILD_DIR MINUTES}
# Apart from make bench's results, which each run of make bench clears.
results="$build/long-results/$kind"
rm -rf "$results"
mkdir -p "$results"

case "$kind" in
  watch) args=(--title "Watch" --baseline 5 --growth-limit 0.05) ;;
  soak) args=(--title "Soak" --baseline 10 --kill-every 10 --growth-limit 0.10) ;;
  *) echo "long.sh: watch or soak, not '$kind'" >&2; exit 2 ;;
esac

isolate=()
if unshare --net true 2>/dev/null; then
  isolate=(unshare --net bash -c 'ip link set lo up && exec "$0" "$@"')
fi
echo "bench: $kind for $minutes minutes (under Xvfb)"
"${isolate[@]}" "$here/scripts/with-x.sh" -- "$build/bench/watch_soak" --client "$build/suvratv-demo" \
  --web "$build/web" --work "$results/work" --rows "$results/rows.md" --minutes "$minutes" "${args[@]}" \
  >"$results/watch_soak.log" 2>&1 || { tail -20 "$results/watch_soak.log"; [ -s "$results/rows.md" ] || exit 1; }

machine="$(nproc) cores ($(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)), $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo) memory, $(. /etc/os-release && echo "$PRETTY_NAME")"
target=$([ "$kind" = soak ] && echo "make soak SOAK_MINUTES=$minutes" || echo "make bench-watch WATCH_MINUTES=$minutes")
{
  echo "Command: \`$target\`  "
  echo "Machine: $machine  "
  echo "Date: $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo
  echo "| Measure | Figure | Target | |"
  echo "|---|---|---|---|"
  cat "$results/rows.md"
} >"$results/table.md"

readme="$here/bench/README.md"
awk -v table="$results/table.md" -v begin="<!-- $kind -->" -v end="<!-- end of $kind -->" '
  $0 == begin { print; while ((getline line < table) > 0) print line; skip = 1; next }
  $0 == end { skip = 0 }
  !skip { print }
' "$readme" >"$readme.new"
mv "$readme.new" "$readme"
cat "$results/table.md"
echo "bench: the table is in bench/README.md; per-minute readings in $results/work/minutes.tsv"
