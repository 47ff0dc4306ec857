#!/usr/bin/env bash
# Installs what `make bench` needs on top of scripts/setup.sh: Google Benchmark, and the
# browser the client's start-up is measured against. Idempotent like setup.sh.
set -euo pipefail

packages=(libbenchmark-dev chromium iproute2)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup-bench: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
