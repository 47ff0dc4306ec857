#!/usr/bin/env bash
# The client at two device pixels to the pixel, asked for the two ways a desktop asks
# (Qt's scale factor, and the X resources' 192 dots per inch), on a 2048 × 1536 screen:
# the window, its skin and its cut outline scale as one; dragging and the chat panel
# still work, and the taller window stays on the screen.
source "$(dirname "$0")/lib.sh"

start_service
# The desktop shows through where the outline is cut.
xsetroot -solid '#ff00ff'
desktop="255,0,255"

run_client() {
  home=$(mktemp -d "$WORK/home.XXXXXX")
  start_client "$home"
  id=$(window_named "SuvraTV Zezi") || fail "$1: no main window"
  sleep 3
  xdotool mousemove 2 1500   # no button under the mouse, no hover look
  sleep 0.5
  geometry_of "$id"
}

# Ends the client with its close button, at $1 device pixels to the pixel.
end_client() {
  geometry_of "$id"
  xdotool mousemove $((X + 527 * $1)) $((Y + 18 * $1)) click 1
  client_ends_well
}

# The window at one pixel to the pixel, to hold the skin against.
export QT_SCALE_FACTOR=1
run_client "scale 1"
import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$WORK/one.png"
end_client 1

# The window as drawn at $X,$Y, halved, against the single-size one: the title bar and
# both side strips are the skin, which differs only where text is drawn afresh.
skin_matches() {
  import -window root -crop "1098x732+$X+$Y" +repage "$WORK/two.png"
  convert "$WORK/two.png" -sample 50% "$WORK/half.png"
  local region differing
  for region in 549x56+0+0 16x300+0+56 16x300+533+56; do
    differing=$(compare -metric AE -fuzz 8% "$WORK/one.png[$region]" "$WORK/half.png[$region]" null: 2>&1 || true)
    [ "${differing%%.*}" -lt 400 ] || { echo "$region: $differing pixels differ"; return 1; }
  done
}

check_scaled() {
  local how=$1
  [ "$WIDTH" = 1098 ] && [ "$HEIGHT" = 732 ] || fail "$how: the window is ${WIDTH}x${HEIGHT}, not 1098x732"
  [ "$X" -ge 475 ] && [ "$X" -le 477 ] && [ "$Y" = 402 ] || fail "$how: the window is at $X,$Y, not centred"
  local at
  for at in "0 0" "1 1" "1089 731" "1088 730"; do
    set -- $at
    [ "$(pixel_at $((X + $1)) $((Y + $2)))" = "$desktop" ] || fail "$how: the corner pixel ($1,$2) is not cut"
  done
  for at in "1088 0" "1089 1" "0 100" "1097 100"; do
    set -- $at
    [ "$(pixel_at $((X + $1)) $((Y + $2)))" != "$desktop" ] || fail "$how: pixel ($1,$2) is cut away"
  done
  local report
  report=$(skin_matches) || fail "$how: the skin is not the single-size skin doubled ($report)"
}

export QT_SCALE_FACTOR=2
run_client "QT_SCALE_FACTOR=2"
check_scaled "QT_SCALE_FACTOR=2"

# Dragging by the title bar moves the window with the mouse, pixel for pixel.
wx=$X wy=$Y
xdotool mousemove $((wx + 300)) $((wy + 60)) mousedown 1
sleep 0.3
for step in 1 2 3 4 5; do xdotool mousemove $((wx + 300 + 8 * step)) $((wy + 60 + 6 * step)); sleep 0.05; done
xdotool mouseup 1
sleep 0.5
geometry_of "$id"
[ "$X" = $((wx + 40)) ] && [ "$Y" = $((wy + 30)) ] || fail "dragging moved the window to $X,$Y, not $((wx + 40)),$((wy + 30))"

# The chat panel: the window grows to 1166 device pixels, the window manager keeps it on
# the screen, and the side strips beside the panel are cut.
xdotool mousemove $((X + 900)) $((Y + 34)) click 1
wait_for 10 window_height_is "$id" 1166 || fail "the chat panel did not open (height $HEIGHT)"
sleep 1
geometry_of "$id"
[ "$Y" -ge 0 ] && [ $((Y + HEIGHT)) -le 1536 ] || fail "the open window reaches from $Y to $((Y + HEIGHT)), off the screen"
[ "$(pixel_at "$X" $((Y + 300)))" = "$desktop" ] || fail "the left side strip is not cut away"
[ "$(pixel_at $((X + 1089)) $((Y + 300)))" = "$desktop" ] || fail "the right side strip is not cut away"
xdotool mousemove $((X + 900)) $((Y + 34)) click 1
wait_for 10 window_height_is "$id" 732 || fail "the chat panel did not close (height $HEIGHT)"
end_client 2

unset QT_SCALE_FACTOR
echo "Xft.dpi: 192" | xrdb -merge
run_client "Xft.dpi: 192"
check_scaled "Xft.dpi: 192"
end_client 2
echo "high_dpi: ok"
