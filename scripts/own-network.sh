#!/usr/bin/env bash
# Runs a command in a network namespace of its own, with only a loopback interface, so
# that its services on 127.0.0.1 neither meet nor block those of other programs.
# Needs the right to make namespaces (root); `--check` only says whether that is there.
set -euo pipefail
if [ "${1:-}" = --check ]; then
  unshare --net ip link set lo up 2>/dev/null
  exit
fi
exec unshare --net bash -c 'ip link set lo up && exec "$0" "$@"' "$@"
