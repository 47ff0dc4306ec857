#!/usr/bin/env bash
# The tray icon on the notification areas of today's desktops: a panel that speaks the
# D-Bus StatusNotifierItem protocol (a stand-in for it on a private session bus), and a
# desktop with no notification area at all. Runs on a display without trayer.
source "$(dirname "$0")/lib.sh"

panel() { /usr/bin/python3 "$(dirname "$0")/status_notifier_panel.py" "$@"; }

to_tray() {
  local id
  id=$(window_named "SuvraTV Zezi" 10) || fail "no main window"
  geometry_of "$id"
  xdotool mousemove $((X + 504)) $((Y + 18)) click 1
}

# The state atoms of a window, as the window manager keeps them.
wm_state() { xprop -id "$1" _NET_WM_STATE; }
skips_taskbar() { wm_state "$1" | grep -q _NET_WM_STATE_SKIP_TASKBAR; }
iconic() { xprop -id "$1" WM_STATE | grep -q 'window state: Iconic'; }
in_view() { xprop -id "$1" WM_STATE | grep -q 'window state: Normal'; }

start_service
start_session_bus

# --- No notification area: To tray minimizes into the taskbar, and the window comes
# back from there as it was, out of the taskbar again.
start_client_in bare
wait_for 20 requested /program/tv.php 1 || fail "the TV page was not requested"
wait_for 10 skips_taskbar "$id" || fail "the window has a taskbar entry at start-up"
geometry_of "$id"
wx=$X wy=$Y
for round in 1 2; do
  to_tray
  wait_for 10 iconic "$id" || fail "round $round: To tray did not minimize the window without a notification area"
  ! skips_taskbar "$id" || fail "round $round: the minimized window has no taskbar entry to come back from"
  # What a taskbar does when its entry is picked.
  xdotool windowactivate "$id"
  wait_for 10 in_view "$id" || fail "round $round: the window did not come back from the taskbar"
  wait_for 10 skips_taskbar "$id" || fail "round $round: the window kept its taskbar entry after coming back"
  geometry_of "$id"
  [ "$X" = "$wx" ] && [ "$Y" = "$wy" ] && [ "$HEIGHT" = 366 ] ||
    fail "round $round: the window came back at $X,$Y (${HEIGHT} high), not at $wx,$wy"
done
close_client "$id"

# --- A StatusNotifierItem panel: the icon registers there with the program's tip, and
# the panel's activation brings the hidden window back where it was.
panel watch >"$WORK/panel.out" 2>"$WORK/panel.log" &
HELPER_PIDS+=($!)
wait_for 10 grep -qx ready "$WORK/panel.out" || fail "the stand-in panel did not start: $(cat "$WORK/panel.log")"
items() { grep -cv '^ready$' "$WORK/panel.out"; }
registered() { [ "$(items)" -ge 1 ]; }

start_client_in panel
wait_for 20 registered || fail "the icon did not register with the panel"
read -r item path < <(grep -v '^ready$' "$WORK/panel.out" | head -n 1)
[ "$(panel tooltip "$item" "$path")" = "SuvraTV Zezi 2.1" ] || fail "the icon's tip is not 'SuvraTV Zezi 2.1'"

# Activating the icon while the window is in view leaves it there.
panel activate "$item" "$path" || fail "the icon does not take the panel's activation"
sleep 1
id=$(window_named "SuvraTV Zezi" 5) || fail "an activation hid the window"
geometry_of "$id"
wx=$X wy=$Y
for round in 1 2; do
  to_tray
  wait_for 10 window_hidden "SuvraTV Zezi" || fail "round $round: To tray did not hide the window"
  panel activate "$item" "$path" || fail "round $round: the icon does not take the panel's activation"
  id=$(window_named "SuvraTV Zezi" 10) || fail "round $round: the panel's activation did not bring the window back"
  geometry_of "$id"
  [ "$X" = "$wx" ] && [ "$Y" = "$wy" ] && [ "$HEIGHT" = 366 ] ||
    fail "round $round: the window came back at $X,$Y (${HEIGHT} high), not at $wx,$wy"
  wait_for 10 skips_taskbar "$id" || fail "round $round: the window came back with a taskbar entry"
done
[ "$(items)" = 1 ] || fail "To tray registered a second icon"

close_client "$id"
echo "panel_tray: ok"
