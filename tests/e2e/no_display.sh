#!/usr/bin/env bash
# The client started where no X display can be reached: one line on stderr that says
# so, a non-zero status, and no file made.
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/suvratv-nodisplay.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A display number nothing listens on.
free=99
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done

# DISPLAY value ("-" for none), and what the line must name.
cases=(
  "- DISPLAY tanımlı değil"
  ":$free (:$free)"
)
for case in "${cases[@]}"; do
  display=${case%% *} named=${case#* }
  dir="$work/$free-${display//[:\/]/}"
  mkdir "$dir"
  if [ "$display" = - ]; then settings=(-u DISPLAY); else settings=(DISPLAY="$display"); fi
  status=0
  (cd "$dir" && exec env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${settings[@]}" "$build/suvratv") 2>"$dir.err" ||
    status=$?
  [ "$status" = 2 ] || { echo "FAIL: DISPLAY=$display: status $status, not 2"; cat "$dir.err"; exit 1; }
  [ "$(wc -l <"$dir.err")" = 1 ] && grep -qF "$named" "$dir.err" ||
    { echo "FAIL: DISPLAY=$display: stderr is not one line naming '$named':"; cat "$dir.err"; exit 1; }
  [ -z "$(ls -A "$dir")" ] || { echo "FAIL: DISPLAY=$display: files were made: $(ls -A "$dir")"; exit 1; }
done
echo "no_display: ok"
