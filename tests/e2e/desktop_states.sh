#!/usr/bin/env bash
# The states that keep the program's windows out of the desktop's way, on whichever
# window manager and panel scripts/with-x.sh started (WITH_X_WM, WITH_X_PANEL): the
# notifier is never in a task list or pager nor demanding attention; To tray and back,
# pinned or not, keeps the main window out of taskbars, above others when pinned, and
# in its place; without a notification area, To tray still takes the window off the
# screen and leaves the way back: the taskbar, or where the window manager minimizes no
# such window, the program's next start.
source "$(dirname "$0")/lib.sh"

wm=${WITH_X_WM:-openbox}
panel=${WITH_X_PANEL:-trayer}

states_of() { xprop -id "$1" _NET_WM_STATE; }
has_state() { states_of "$1" | grep -q "_NET_WM_STATE_$2\\b"; }
iconic() { xprop -id "$1" WM_STATE | grep -q 'window state: Iconic'; }
in_view() { xprop -id "$1" WM_STATE | grep -q 'window state: Normal'; }

# An update on offer: the notifier rises about five seconds after start-up.
news="$WORK/tvupdate.txt"
printf 'tv_update=1\nduze 2,2\nhttp://127.0.0.1:18080/guncelleme.php\n' >"$news"
start_service --news-file "$news"
start_client_in

# The notifier, sampled while it rises, stays and slides out.
popup=$(window_named "Form1" 20) || fail "the notifier did not appear"
samples=0
while ! window_hidden "Form1" && [ $samples -lt 30 ]; do
  states=$(states_of "$popup") || break
  for state in SKIP_TASKBAR SKIP_PAGER; do
    ! wm_supports $state || [[ "$states" == *"_NET_WM_STATE_$state"* ]] || fail "on $wm the notifier lacks $state: $states"
  done
  [[ "$states" != *_NET_WM_STATE_DEMANDS_ATTENTION* ]] || fail "on $wm the notifier demands attention"
  name=$(xprop -id "$popup" WM_NAME) || break  # gone meanwhile
  [ "$name" = 'WM_NAME(STRING) = "Form1"' ] || fail "the notifier's caption is not Form1: $name"
  samples=$((samples + 1))
  sleep 0.5
done
[ $samples -ge 3 ] || fail "the notifier was seen only $samples times"

to_tray() {
  geometry_of "$id"
  xdotool mousemove $((X + 504)) $((Y + 18)) click 1
}
# What the user does on the panel to have the window back.
from_tray() {
  case "$panel" in
    trayer)
      local ix iy
      read -r ix iy < <(tray_icon_position) || fail "no tray icon"
      xdotool mousemove $((ix + 11)) $((iy + 11)) click --repeat 2 --delay 80 1
      ;;
    *)
      # A StatusNotifierItem panel activates the item on a click.
      local item
      item=$(dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
        string:RegisteredStatusNotifierItems | sed -n 's/^ *string "\(.*\)"$/\1/p' | head -n 1)
      [ -n "$item" ] || fail "no item registered with $panel"
      /usr/bin/python3 "$(dirname "$0")/status_notifier_panel.py" activate "${item%%/*}" "/${item#*/}" ||
        fail "the item does not take $panel's activation"
      ;;
  esac
}

wait_for 20 requested /program/tv.php 1 || fail "the TV page was not requested"
geometry_of "$id"
wx=$X wy=$Y
if [ "$panel" != none ]; then
  for pinned in no yes; do
    if [ $pinned = yes ]; then
      xdotool mousemove $((wx + 24)) $((wy + 18)) click 1
      ! wm_supports ABOVE || wait_for 5 has_state "$id" ABOVE || fail "on $wm Stay on top did not keep the window above"
    fi
    for round in 1 2 3; do
      to_tray
      wait_for 10 window_hidden "SuvraTV Zezi" || fail "pinned $pinned, round $round: To tray did not hide the window"
      from_tray
      id=$(window_named "SuvraTV Zezi" 10) || fail "pinned $pinned, round $round: the window did not come back"
      ! wm_supports SKIP_TASKBAR || wait_for 5 has_state "$id" SKIP_TASKBAR ||
        fail "on $wm, pinned $pinned, round $round: the window came back with a taskbar entry: $(states_of "$id")"
      if [ $pinned = yes ]; then
        ! wm_supports ABOVE || wait_for 5 has_state "$id" ABOVE ||
          fail "on $wm, round $round: the pinned window came back not above others"
      else
        ! has_state "$id" ABOVE || fail "on $wm, round $round: the window came back above others unpinned"
      fi
      geometry_of "$id"
      [ "$X,$Y" = "$wx,$wy" ] || fail "on $wm, pinned $pinned, round $round: the window came back at $X,$Y, not $wx,$wy"
    done
  done
else
  for round in 1 2; do
    to_tray
    off_screen() { iconic "$id" || window_hidden "SuvraTV Zezi"; }
    wait_for 10 off_screen || fail "on $wm, round $round: To tray left the window on the screen"
    if iconic "$id"; then
      ! has_state "$id" SKIP_TASKBAR || fail "on $wm, round $round: the window has no taskbar entry to come back from"
      # What a taskbar does when its entry is picked.
      xdotool windowactivate "$id"
    else
      # A window manager that minimizes no such window: the program started again
      # (from the desktop's menu) hands over to this one, which comes back.
      first=$CLIENT_PID
      start_client "$home" "$WORK/second.log"
      wait_for 20 client_exited || fail "on $wm, round $round: a second start did not hand over"
      CLIENT_PID=$first
    fi
    wait_for 10 in_view "$id" || fail "on $wm, round $round: the window did not come back"
    ! wm_supports SKIP_TASKBAR || wait_for 10 has_state "$id" SKIP_TASKBAR ||
      fail "on $wm, round $round: the window came back with a taskbar entry"
    geometry_of "$id"
    [ "$X,$Y" = "$wx,$wy" ] || fail "on $wm, round $round: the window came back at $X,$Y, not $wx,$wy"
  done
fi
close_window "$id" || fail "the window did not close"
wait_for 10 client_exited || fail "the client did not end"
CLIENT_PID=""
echo "desktop_states on $wm with ${panel}: ok"
