#!/usr/bin/env bash
# The main window's outline, the chat panel and the tray icon, on a real display with a
# window manager and a tray host.
source "$(dirname "$0")/lib.sh"

start_service
start_client_in
geometry_of "$id"
wx=$X wy=$Y
wait_for 20 requested /program/tv.php 1 || fail "the TV page was not requested"
sleep 2

desktop=$(pixel_at 5 $((wy + 100)))
# The corners are cut: the desktop shows through at (0,0) and at (544,365), while the
# title bar is drawn at (544,0).
[ "$(pixel_at "$wx" "$wy")" = "$desktop" ] || fail "top-left corner pixel is not the desktop"
[ "$(pixel_at $((wx + 544)) $((wy + 365)))" = "$desktop" ] || fail "bottom-right corner pixel is not the desktop"
[ "$(pixel_at $((wx + 544)) "$wy")" != "$desktop" ] || fail "pixel (544,0) is cut away"

# "Canlı Sohbet" opens the chat panel: the window grows and the chat page is asked for once.
xdotool mousemove $((wx + 450)) $((wy + 17)) click 1
wait_for 10 window_height_is "$id" 583 || fail "the chat panel did not open (height $HEIGHT)"
wait_for 10 requested /sohbet/sohbet.php 1 || fail "the chat page was not requested"
sleep 1
# The window manager may move the taller window to keep it on the screen.
geometry_of "$id"
[ "$(pixel_at "$X" $((Y + 150)))" = "$desktop" ] || fail "the left side strip is not cut away"
[ "$(pixel_at $((X + 544)) $((Y + 150)))" = "$desktop" ] || fail "the right side strip is not cut away"
xdotool mousemove $((X + 450)) $((Y + 17)) click 1
wait_for 10 window_height_is "$id" 366 || fail "the chat panel did not close (height $HEIGHT)"
[ "$(requests_for /sohbet/sohbet.php)" = 1 ] || fail "the chat page was requested again"

# To tray, then a double-click on the tray icon brings the window back where it was.
read -r ix iy < <(tray_icon_position) || fail "no tray icon"
geometry_of "$id"
wx=$X wy=$Y
xdotool mousemove $((wx + 504)) $((wy + 18)) click 1
wait_for 10 window_hidden "SuvraTV Zezi" || fail "To tray did not hide the window"
xdotool mousemove $((ix + 11)) $((iy + 11)) click 1
sleep 1
window_hidden "SuvraTV Zezi" || fail "a single click on the tray icon showed the window"
xdotool mousemove $((ix + 11)) $((iy + 11)) click --repeat 2 --delay 80 1
id=$(window_named "SuvraTV Zezi" 10) || fail "a double-click on the tray icon did not show the window"
geometry_of "$id"
wx=$X wy=$Y
xdotool mousemove $((wx + 504)) $((wy + 18)) click 1
wait_for 10 window_hidden "SuvraTV Zezi" || fail "To tray did not hide the window"
xdotool mousemove $((ix + 11)) $((iy + 11)) click --repeat 2 --delay 80 1
id=$(window_named "SuvraTV Zezi" 10) || fail "a double-click on the tray icon did not show the window"
geometry_of "$id"
[ "$X" = "$wx" ] && [ "$Y" = "$wy" ] && [ "$HEIGHT" = 366 ] || fail "the window came back at $X,$Y (${HEIGHT} high), not at $wx,$wy"
[ "$(xwininfo -root -tree | awk '/"panel"/ { p = 1; next } p && /22x22/' | wc -l)" -le 2 ] ||
  fail "To tray added a second icon"

close_client "$id"
wait_for 5 bash -c '! xwininfo -root -tree | awk "/\"panel\"/ { p = 1; next } p && /\"SuvraTV Zezi\"/" | grep -q .' ||
  fail "the tray icon is still there after the end"
echo "shape_chat_tray: ok"
