#!/usr/bin/env bash
# Installs every package the build, the tests and the demo need, from Debian's archive.
# Idempotent: when everything is present it prints nothing and returns at once.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-multimedia-dev qt6-image-formats-plugins
  libcurl4-openssl-dev libssl-dev libgtest-dev libgmock-dev libcpp-httplib-dev nlohmann-json3-dev
  fonts-liberation2 fonts-dejavu-core
  xvfb xauth openbox trayer xdotool xclip x11-utils x11-xserver-utils x11-xkb-utils imagemagick desktop-file-utils
  sox clang libclang-rt-14-dev
  ffmpeg openssl iproute2
  dbus-daemon python3-dbus python3-gi at-spi2-core python3-pyatspi appstream lintian
  metacity mutter xfwm4 xfce4-panel lxqt-panel dbus-bin i3-wm fluxbox tint2
)
# `--bench` adds what only the benchmarks need: Google Benchmark, the browser the
# client is measured against, Qt Quick's web view (a floor beside the client's widget
# view), and the profiler and load generator of bench/README.md's notes (perf,
# stress-ng).
if [ "${1:-}" = "--bench" ]; then
  packages+=(libbenchmark-dev chromium qml6-module-qtwebengine qml6-module-qtquick-window linux-perf stress-ng)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
# npm fetches the demo pages' browser-side code. Any npm will do: a Node.js installed
# from elsewhere brings its own and conflicts with Debian's package.
command -v npm >/dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
