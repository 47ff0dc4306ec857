#!/usr/bin/env bash
# Full screen and back: a click in the TV page puts its player over the whole screen;
# Escape, and the page's own exit, bring back the main window exactly as it was, with
# the TV view in its place and still playing.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/web_lib.sh"

make_media
put_page fullscreen.html /program/tv.php
start_site_and_client
wait_for 30 media_playing mp4 0.5 || fail "the clip does not play: $(last_report 'media mp4')"
read -r SW SH < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')

geometry_of "$id"
wx=$X wy=$Y ww=$WIDTH wh=$HEIGHT
# Stay on top, for the player to cover even such a window, and for the state to come back.
xdotool mousemove $((wx + 24)) $((wy + 18)) click 1
stays_on_top() { xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
! wm_supports ABOVE || wait_for 5 stays_on_top || fail "Stay on top did not keep the window above"
# The pointer rests on the desktop whenever the window is looked at: no control of the
# window shows its hover picture or tip then.
rest_pointer() { xdotool mousemove $((SW / 2)) $((SH - 5)); }
rest_pointer
# The window's states but the focus, which follows the keyboard, not the stacking.
states() { xprop -id "$id" _NET_WM_STATE | sed 's/^[^=]*= //' | tr -d ' ' | tr ',' '\n' | grep -vx _NET_WM_STATE_FOCUSED | sort; }
state=$(states)
client_origin_of "$id"
cx=$X cy=$Y
# The screen's sides halfway down are bare desktop (panels and bars keep to its top and
# bottom).
desktop=$(pixel_at 5 $((SH / 2)))
[ "$(pixel_at $((SW - 5)) $((SH / 2)))" = "$desktop" ] || fail "the screen's sides are not bare desktop"
# The window as it looks, with the playing clip (160x90 at the TV view's corner, which is
# at 14,54) blacked out.
snapshot() {
  import -window root -crop "${ww}x${wh}+${cx}+${cy}" "$WORK/shot.png" &&
    convert "$WORK/shot.png" +repage -fill black -draw "rectangle 14,54 $((14 + 160)),$((54 + 90))" "$1"
}
# Taken once the window has settled (the button just clicked is redrawn): two shots in a
# row alike.
settled() {
  snapshot "$WORK/before.png" && sleep 0.2 && snapshot "$WORK/again.png" &&
    [ "$(compare -metric AE "$WORK/before.png" "$WORK/again.png" null: 2>&1)" = 0 ]
}
wait_for 10 settled || fail "the window does not settle"
green="0,192,0"
[ "$(pixel_at $((cx + 400)) $((cy + 200)))" = "$green" ] || fail "the TV view does not show its page"

# The player over everything: the screen's corners, the panel at the top, and the main
# window's title bar, which stays on top of other windows.
full_screen_shown() {
  [ "$(pixel_at $((SW - 5)) 5)" = "$green" ] && [ "$(pixel_at 5 $((SH - 5)))" = "$green" ] &&
    [ "$(pixel_at $((SW - 5)) $((SH - 5)))" = "$green" ] && [ "$(pixel_at $((cx + 300)) $((cy + 10)))" = "$green" ] &&
    [ "$(field "$(last_report 'media mp4')" size)" = "${SW}x${SH}" ]
}
back_in_window() {
  [ "$(pixel_at 5 $((SH / 2)))" = "$desktop" ] && [ "$(pixel_at $((SW - 5)) $((SH / 2)))" = "$desktop" ] &&
    [ "$(field "$(last_report 'media mp4')" fullscreen)" = none ]
}
# The main window and the view as before; the clip still playing.
check_restored() {
  rest_pointer
  geometry_of "$id"
  [ "$X,$Y,$WIDTH,$HEIGHT" = "$wx,$wy,$ww,$wh" ] ||
    fail "$1: the window is at $X,$Y ${WIDTH}x$HEIGHT, not $wx,$wy ${ww}x$wh"
  [ "$(states)" = "$state" ] || fail "$1: the window's states changed: $(states | tr '\n' ' ')"
  [ "$(pixel_at "$wx" "$wy")" = "$desktop" ] || fail "$1: the cut corner does not show the desktop"
  [ "$(pixel_at $((wx + 544)) $((wy + 365)))" = "$desktop" ] || fail "$1: the cut corner does not show the desktop"
  wait_for 10 looks_as_before || fail "$1: the window looks different ($differ pixels)"
  clip_moves_on || fail "$1: the clip does not play on: $(last_report 'media mp4')"
}
looks_as_before() {
  snapshot "$WORK/after.png" || return 1
  differ=$(compare -metric AE "$WORK/before.png" "$WORK/after.png" null: 2>&1) || true
  [ "$differ" = 0 ]
}
# The clip plays with sound and its time moves on from the latest report.
clip_moves_on() {
  local before
  before=$(field "$(last_report 'media mp4')" t)
  time_moved() { media_playing mp4 0 && [ "$(field "$(last_report 'media mp4')" t)" != "$before" ]; }
  wait_for 10 time_moved
}

# Escape.
xdotool mousemove $((cx + 400)) $((cy + 200)) click 1
wait_for 20 full_screen_shown || fail "the player did not cover the screen: $(last_report 'media mp4')"
# The player's window has no entry in taskbars.
player=$(window_named "Yayın" 5) || fail "no window titled 'Yayın' in full screen"
xprop -id "$player" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "the full-screen window has a taskbar entry"
xdotool key Escape
wait_for 20 back_in_window || fail "Escape did not leave full screen: $(last_report 'media mp4')"
check_restored "after Escape"

# The page's own exit.
xdotool mousemove $((cx + 400)) $((cy + 200)) click 1
wait_for 20 full_screen_shown || fail "the player did not cover the screen again: $(last_report 'media mp4')"
xdotool mousemove $((SW / 2)) $((SH / 2)) click 1
wait_for 20 back_in_window || fail "the page's exit did not leave full screen: $(last_report 'media mp4')"
check_restored "after the page's exit"
echo "web_fullscreen: ok"
