#!/usr/bin/env bash
# Runs each fuzz target of the libFuzzer build in $1 for FUZZ_SECONDS (default 300), or
# until FUZZ_RUNS executions when that is set and comes first.
# New inputs go to a working corpus in the build directory; the seeds in fuzz/corpus/
# are only read. An input that breaks the client is saved in fuzz/crashes/<target>/,
# which `make test` replays, and the run fails.
set -uo pipefail
build=${1:?usage: fuzz.sh BUILD_DIR}
seconds=${FUZZ_SECONDS:-300}
cd "$(dirname "$0")/.."

# The targets write the client's data files at every input, and the client syncs them:
# on a disk that wait is nearly all of a run (ten inputs a second instead of a
# thousand). Their scratch directories go to memory when there is a tmpfs for it.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

failed=()
for target in service_text records message_list demo_chat; do
  work="$build/fuzz-corpus/$target"
  crashes="fuzz/crashes/$target"
  log="$build/fuzz-$target.log"
  mkdir -p "$work" "$crashes"
  echo "fuzz: $target for ${seconds}s (log: $log)"
  if ! "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" ${FUZZ_RUNS:+-runs="$FUZZ_RUNS"} -max_len=4096 -print_final_stats=1 \
      -artifact_prefix="$crashes/" "$work" "fuzz/corpus/$target" >"$log" 2>&1; then
    failed+=("$target")
    grep -E "^(==[0-9]+==ERROR|SUMMARY|broken:|artifact_prefix)" "$log" || tail -20 "$log"
  fi
  # The last status line gives the executions (#N), coverage (cov:) and features (ft:).
  grep -E "^#[0-9]+" "$log" | tail -1
  grep -E "^stat::(number_of_executed_units|peak_rss_mb)" "$log"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: inputs that break ${failed[*]} were saved under fuzz/crashes/"
  exit 1
fi
