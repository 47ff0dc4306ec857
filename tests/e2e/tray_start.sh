#!/usr/bin/env bash
# A start in the tray, as the autostart entry makes it, on a StatusNotifierItem panel (a
# stand-in on a private session bus): no window, the icon, the TV playing; and the icon's
# menu as the panel shows it: the autostart entry comes and goes with its check, the
# sound entry says what it does next, "Göster" brings the window and "Kapat" ends the
# client. Runs on a display without trayer.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/web_lib.sh"

panel() { /usr/bin/python3 "$(dirname "$0")/status_notifier_panel.py" "$@"; }
menu() { /usr/bin/python3 "$(dirname "$0")/tray_menu.py" "$@"; }
menu_is() { [ "$(menu show "$ITEM" "$ITEM_PATH" | paste -sd '|')" = "$1" ]; }
registered() { grep -qv '^ready$' "$WORK/panel.out"; }
ENTRY="$WEB_HOME/.config/autostart/suvratv.desktop"

make_media
put_page media_controls.html /program/tv.php
start_session_bus
panel watch >"$WORK/panel.out" 2>"$WORK/panel.log" &
HELPER_PIDS+=($!)
wait_for 10 grep -qx ready "$WORK/panel.out" || fail "the stand-in panel did not start: $(cat "$WORK/panel.log")"
start_site

# The client as its autostart entry starts it, with the home of start_web_client.
(cd "$WORK" && HOME="$WEB_HOME" XDG_DATA_HOME="$WEB_HOME/.local/share" XDG_CACHE_HOME="$WEB_HOME/.cache" \
  XDG_CONFIG_HOME="$WEB_HOME/.config" exec "$BUILD/suvratv-demo" --tray) >"$WORK/client.log" 2>&1 &
CLIENT_PID=$!
CLIENT_PIDS+=("$CLIENT_PID")

wait_for 20 registered || fail "the icon did not register with the panel"
read -r ITEM ITEM_PATH < <(grep -v '^ready$' "$WORK/panel.out" | head -n 1)
wait_for 30 media_playing mp4 1.5 || fail "the TV does not play in the tray: $(last_report 'media mp4')"
window_hidden "SuvraTV Zezi" || fail "a start in the tray showed the window"

menu_is "Göster|Sesi kapat|[ ] Oturum açılınca başlat|Kapat" ||
  fail "the icon's menu is: $(menu show "$ITEM" "$ITEM_PATH" 2>&1 | paste -sd '|')"

menu choose "$ITEM" "$ITEM_PATH" "Oturum açılınca başlat" || fail "the autostart entry cannot be chosen"
wait_for 10 test -f "$ENTRY" || fail "no autostart entry at $ENTRY"
grep -qx 'Exec=suvratv --tray' "$ENTRY" || fail "the autostart entry does not start in the tray: $(cat "$ENTRY")"
wait_for 5 menu_is "Göster|Sesi kapat|[x] Oturum açılınca başlat|Kapat" || fail "the check does not show the entry"
menu choose "$ITEM" "$ITEM_PATH" "Oturum açılınca başlat"
wait_for 10 test ! -e "$ENTRY" || fail "the autostart entry stayed after the check was taken off"
wait_for 5 menu_is "Göster|Sesi kapat|[ ] Oturum açılınca başlat|Kapat" || fail "the check stays after the entry went"

menu choose "$ITEM" "$ITEM_PATH" "Sesi kapat"
wait_for 5 menu_is "Göster|Sesi aç|[ ] Oturum açılınca başlat|Kapat" || fail "the sound entry does not offer 'Sesi aç'"
menu choose "$ITEM" "$ITEM_PATH" "Sesi aç"
wait_for 5 menu_is "Göster|Sesi kapat|[ ] Oturum açılınca başlat|Kapat" || fail "the sound entry does not go back"

menu choose "$ITEM" "$ITEM_PATH" "Göster"
id=$(window_named "SuvraTV Zezi" 10) || fail "'Göster' did not bring the window"
media_playing mp4 1.5 || fail "the TV stopped when the window came"
import -window root "$WORK/shown.png" 2>/dev/null || true

menu choose "$ITEM" "$ITEM_PATH" "Kapat"
wait_for 10 client_exited || fail "'Kapat' did not end the client"
CLIENT_PID=""

# --- The installed launcher passes the option on, as the autostart entry runs it; the
# demo client stands in for the installed one, so that it asks the test site.
prefix="$WORK/prefix"
cmake --install "$BUILD" --prefix "$prefix" >"$WORK/install.log" 2>&1 || fail "install: $(cat "$WORK/install.log")"
cp "$BUILD/suvratv-demo" "$prefix/lib/suvratv/suvratv"
launch() {
  (cd "$WORK" && HOME="$WEB_HOME" XDG_DATA_HOME="$WEB_HOME/.local/share" XDG_CACHE_HOME="$WEB_HOME/.cache" \
    XDG_CONFIG_HOME="$WEB_HOME/.config" exec "$prefix/bin/suvratv" "$@")
}
two_icons() { [ "$(grep -cv '^ready$' "$WORK/panel.out")" -ge 2 ]; }
status=0
launch --trey >"$WORK/unknown.log" 2>&1 || status=$?
[ "$status" = 2 ] && grep -q -- '--tray' "$WORK/unknown.log" ||
  fail "an unknown option gave status $status and: $(cat "$WORK/unknown.log")"

launch --tray >"$WORK/launcher.log" 2>&1 &
CLIENT_PID=$!
CLIENT_PIDS+=("$CLIENT_PID")
wait_for 20 two_icons || fail "the launcher's client put no icon in the tray"
wait_for 30 requested /program/tv.php 2 || fail "the launcher's client did not load the TV page"
sleep 2
window_hidden "SuvraTV Zezi" || fail "'suvratv --tray' showed the window"
# Starting it again, from the menu say, brings the window of the one in the tray.
launch >"$WORK/second.log" 2>&1 || fail "the second start failed: $(cat "$WORK/second.log")"
id=$(window_named "SuvraTV Zezi" 10) || fail "another start did not bring the window back from the tray"
close_window "$id" || fail "the window did not close"
wait_for 10 client_exited || fail "the client did not end"
CLIENT_PID=""
echo "tray_start: ok"
