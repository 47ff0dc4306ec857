#!/usr/bin/env bash
# The tray icon's menu on the real panel that scripts/with-x.sh started (WITH_X_PANEL, a
# StatusNotifierItem panel at the top right): a right click on the icon opens the menu,
# its entries work, and the panel keeps taking the icon's clicks after the menu: one
# left click on the icon brings the hidden window back, however the menu was closed.
source "$(dirname "$0")/lib.sh"

start_service
start_client_in
wait_for 20 requested /program/tv.php 1 || fail "the TV page was not requested"

# The icon: the green pixels in the right half of the panel strip along the top.
icon_found() {
  local box
  box=$(import -window root -crop 512x26+512+1 -depth 8 txt:- 2>/dev/null | awk -F'[,:() ]+' '
    NR > 1 && $4 > $3 + 60 && $4 > $5 + 60 {
      x = $1 + 512; y = $2 + 1
      if (n++ == 0 || x < x0) x0 = x; if (x > x1) x1 = x
      if (n == 1 || y < y0) y0 = y; if (y > y1) y1 = y
    }
    END { if (n >= 20) print int((x0 + x1) / 2), int((y0 + y1) / 2) }')
  [ -n "$box" ] && read -r IX IY <<<"$box"
}
wait_for 20 icon_found || fail "no tray icon on $WITH_X_PANEL"

# The menu opens below the icon, towards the screen's left; a point in it.
MX=$((IX - 50)) MY=$((IY + 70))
desktop=$(pixel_at $MX $MY)
menu_open() { [ "$(pixel_at $MX $MY)" != "$desktop" ]; }
menu_closed() { [ "$(pixel_at $MX $MY)" = "$desktop" ]; }
open_menu() {
  xdotool mousemove $IX $IY click 3
  wait_for 5 menu_open || fail "$1: a right click on the icon did not open its menu"
}
to_tray() {
  geometry_of "$id"
  xdotool mousemove $((X + 504)) $((Y + 18)) click 1
  wait_for 10 window_hidden "SuvraTV Zezi" || fail "$1: To tray did not hide the window"
}
left_click_brings_back() {
  wait_for 5 menu_closed || fail "$1: the menu stayed open"
  xdotool mousemove $IX $IY click 1
  id=$(window_named "SuvraTV Zezi" 10) || fail "$1: one left click on the icon did not bring the window back"
}

for round in 1 2; do
  to_tray "round $round"
  open_menu "round $round, hidden"
  # Its first entry, Göster.
  xdotool mousemove $MX $((IY + 30)) click 1
  id=$(window_named "SuvraTV Zezi" 10) || fail "round $round: Göster in the menu did not bring the window back"

  to_tray "round $round, Escape"
  open_menu "round $round, Escape"
  xdotool key Escape
  left_click_brings_back "round $round, after Escape"

  to_tray "round $round, outside"
  open_menu "round $round, outside"
  xdotool mousemove 500 700 click 1
  left_click_brings_back "round $round, after a click outside the menu"
done

close_client "$id"
echo "panel_menu on $WITH_X_PANEL: ok"
