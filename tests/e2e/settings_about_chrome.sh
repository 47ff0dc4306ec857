#!/usr/bin/env bash
# The title bar's buttons and dragging, the settings window with stored messages, and
# the About window.
source "$(dirname "$0")/lib.sh"

start_service
home="$WORK/home"
mkdir "$home"
{
  placeholder
  record "k1" "$(printf 'Yeni dizi: \xc7ar\xfeamba ak\xfeam\xfd')" "http://127.0.0.1:18080/haber/1" "t" "Okundu"
  record "k2" "$(printf 'Canl\xfd ma\xe7 yay\xfdn\xfd')" "http://127.0.0.1:18080/haber/2" "t" "Yeni"
  record "k3" "Hafta sonu film kusa" "http://127.0.0.1:18080/haber/3" "t" "Yeni"
} >"$home/kayit.svr"
start_client "$home"
id=$(window_named "SuvraTV Zezi") || fail "no main window"
wait_for 20 requested /program/tv.php 1 || fail "the TV page was not requested"
sleep 1
geometry_of "$id"
wx=$X wy=$Y

# Dragging by the title bar moves the window with the mouse.
xdotool mousemove $((wx + 150)) $((wy + 30)) mousedown 1
for step in 1 2 3 4 5; do xdotool mousemove $((wx + 150 + 8 * step)) $((wy + 30 + 6 * step)); sleep 0.1; done
sleep 0.5 # the window manager follows the last motion before the button goes up
xdotool mouseup 1
sleep 0.5
geometry_of "$id"
# The window manager may drop the last motion event when the button goes up at once.
[ "$X" -ge $((wx + 24)) ] && [ "$X" -le $((wx + 40)) ] && [ "$Y" -ge $((wy + 18)) ] && [ "$Y" -le $((wy + 30)) ] ||
  fail "dragging moved the window to $X,$Y, not along with the mouse to $((wx + 40)),$((wy + 30))"
wx=$X wy=$Y

# Stay on top puts the window in the above band; Stay below takes it out again.
xdotool mousemove $((wx + 24)) $((wy + 18)) click 1
wait_for 5 bash -c "xprop -id $id _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" || fail "Stay on top did not keep the window above"
geometry_of "$id"
[ "$X" = "$wx" ] && [ "$Y" = "$wy" ] || fail "Stay on top moved the window"
sleep 1 # two quick presses make a double-click, whose second press is no mouse-down
xdotool mousemove $((wx + 24)) $((wy + 18)) click 1
wait_for 5 bash -c "! xprop -id $id _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" || fail "Stay below left the window above"

# The About window opens on the press and asks for its page once.
xdotool mousemove $((wx + 46)) $((wy + 18)) click 1
about=$(window_named "SuvraTV Zezi  Hakkında..." 10) || fail "the About window did not open"
sleep 1
xdotool mousemove $((wx + 46)) $((wy + 18)) click 1
wait_for 10 requested /tvprogram_hakkinda_21.php 1 || fail "the About page was not requested"
sleep 1
[ "$(requests_for /tvprogram_hakkinda_21.php)" = 1 ] || fail "the About page was requested more than once"
import -window root "${TMPDIR:-/tmp}/suvratv-about.png"
close_window "$about"
wait_for 5 window_hidden "SuvraTV Zezi  Hakkında..." || fail "the About window did not close"

# The settings window opens on the release, lists the messages newest first, and saves
# both boxes.
xdotool mousemove $((wx + 68)) $((wy + 18)) click 1
settings=$(window_named "SuvraTV Zezi Ayarlar " 10) || fail "the settings window did not open"
sleep 2.5
import -window root "${TMPDIR:-/tmp}/suvratv-settings.png"
client_origin_of "$settings"
sx=$X sy=$Y
xdotool mousemove $((sx + 26)) $((sy + 65)) click 1   # Online Bilgilendirmeleri Göster
xdotool mousemove $((sx + 26)) $((sy + 87)) click 1   # Online Bilgilendirmelerde Sesle Uyar
sleep 0.3
xdotool mousemove $((sx + 424)) $((sy + 269)) click 1 # Kaydet ve Kapat
wait_for 5 window_hidden "SuvraTV Zezi Ayarlar " || fail "Kaydet ve Kapat did not close the settings window"
[ "$(cat "$home/ayarlar.svr")" = "on        on        " ] || fail "ayarlar.svr holds '$(cat "$home/ayarlar.svr")'"

close_client "$id"
echo "settings_about_chrome: ok"
