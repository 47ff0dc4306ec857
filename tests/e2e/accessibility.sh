#!/usr/bin/env bash
# What screen readers see of the main window and the settings window, read through
# AT-SPI on a private session bus: every button named in Turkish and told as a button,
# one for each control on screen and named for what pressing it does now, the chat
# label, the check boxes, the message list, the web views and the windows; a button
# pressed from there acts as when clicked; and the keyboard goes through the title bar
# from left to right and presses there with Enter and Space.
source "$(dirname "$0")/lib.sh"

tree() { /usr/bin/python3 "$(dirname "$0")/accessible_tree.py" suvratv; }
press() { /usr/bin/python3 "$(dirname "$0")/accessible_tree.py" suvratv press "$1"; }
focused() { /usr/bin/python3 "$(dirname "$0")/accessible_tree.py" suvratv focused; }
focus_is() { [ "$(focused)" = "$(printf 'push button\t%s' "$1")" ]; }
# The push buttons of the main window, one name a line, sorted.
main_buttons() { tree | awk -F '\t' -v w="$main" '$1 == w && $2 == "push button" { print $3 }' | sort; }
# Whether the tree has the object "window<TAB>role<TAB>name".
has() {
  local objects
  objects=$(tree) || return 1
  grep -qxF "$(printf '%s\t%s\t%s' "$1" "$2" "$3")" <<<"$objects"
}

start_service
start_session_bus
# The accessibility bus's socket lies in the runtime directory: one of this test's own.
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/at-spi.log" 2>&1 &
HELPER_PIDS+=($!)
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

start_client_in
main="SuvraTV Zezi"
wait_for 60 has "$main" "push button" "Kapat" ||
  fail "the main window is not reachable through AT-SPI: $(tree | head -n 20)"

expected=(
  "frame|$main"
  "filler|SuvraTV yayını"
  "filler|Canlı sohbet"
)
for object in "${expected[@]}"; do
  wait_for 10 has "$main" "${object%%|*}" "${object#*|}" ||
    fail "the main window has no ${object%%|*} named '${object#*|}'"
done
# One button for each of the seven controls on the title bar: the images under the
# ones seen (pressed looks, the pin's other state) are not told.
site="127.0.0.1:18080 sitesine git (çift tıklayın )"
title_bar() { printf '%s\n' "$@" "Ayarlar" "Canlı Sohbet" "Hakkında" "Kapat" "Simge Durumuna Küçült" "$site" | sort; }
[ "$(main_buttons)" = "$(title_bar "Üstte Kal")" ] ||
  fail "the main window's buttons are not one for each control: $(main_buttons | paste -sd '|')"

# The pin is named for what it does now, both ways.
press "Üstte Kal" || fail "the pin cannot be pressed through AT-SPI"
wait_for 10 has "$main" "push button" "Altta kal" || fail "the pinned window's pin is not named 'Altta kal'"
[ "$(main_buttons)" = "$(title_bar "Altta kal")" ] ||
  fail "pinned, the main window's buttons are not one for each control: $(main_buttons | paste -sd '|')"
press "Altta kal" || fail "the pinned window's pin cannot be pressed through AT-SPI"
wait_for 10 has "$main" "push button" "Üstte Kal" || fail "the unpinned window's pin is not named 'Üstte Kal'"
[ "$(main_buttons)" = "$(title_bar "Üstte Kal")" ] ||
  fail "unpinned again, the main window's buttons are not one for each control: $(main_buttons | paste -sd '|')"

# The keyboard: Tab leaves the TV page for the title bar and goes through it from left
# to right; Space presses the pin, whose other state keeps the focus; Enter on the chat
# label opens the chat panel.
xdotool windowactivate --sync "$id" 2>/dev/null || true
for _ in 1 2 3 4 5 6 7 8 9 10; do
  focus_is "Üstte Kal" && break
  xdotool key Tab
  sleep 0.3
done
focus_is "Üstte Kal" || fail "Tab does not reach the title bar: the focus is on '$(focused)'"
for name in "Hakkında" "Ayarlar" "$site" "Canlı Sohbet" "Simge Durumuna Küçült" "Kapat"; do
  xdotool key Tab
  wait_for 5 focus_is "$name" || fail "Tab goes to '$(focused)' where '$name' is next"
done
for name in "Simge Durumuna Küçült" "Canlı Sohbet" "$site" "Ayarlar" "Hakkında" "Üstte Kal"; do
  xdotool key shift+Tab
  wait_for 5 focus_is "$name" || fail "Shift+Tab goes to '$(focused)' where '$name' is next"
done
xdotool key space
wait_for 5 focus_is "Altta kal" || fail "Space on 'Üstte Kal' leaves the focus on '$(focused)'"
xdotool key space
wait_for 5 focus_is "Üstte Kal" || fail "Space on 'Altta kal' leaves the focus on '$(focused)'"
xdotool key Tab Tab Tab Tab
wait_for 5 focus_is "Canlı Sohbet" || fail "Tab goes to '$(focused)' where 'Canlı Sohbet' is next"
xdotool key Return
wait_for 10 window_height_is "$id" 583 || fail "Enter on 'Canlı Sohbet' did not open the chat panel"
xdotool key Return
wait_for 10 window_height_is "$id" 366 || fail "Enter on 'Canlı Sohbet' did not close the chat panel"
objects=$(tree)
! grep -qP '\tpush button\t$' <<<"$objects" || fail "a button of the main window has no name"

# Pressed through AT-SPI, the chat label opens the chat panel and the settings button
# the settings window.
press "Canlı Sohbet" || fail "the chat label cannot be pressed through AT-SPI"
wait_for 10 window_height_is "$id" 583 || fail "pressing 'Canlı Sohbet' did not open the chat panel"
press "Ayarlar" || fail "the settings button cannot be pressed through AT-SPI"
settings="SuvraTV Zezi Ayarlar "
window_named "$settings" 10 >/dev/null || fail "pressing 'Ayarlar' did not open the settings window"
wait_for 10 has "$settings" "frame" "$settings" || fail "the settings window is not reachable through AT-SPI"
expected=(
  "check box|Online Bilgilendirmeleri Göster"
  "check box|Online Bilgilendirmelerde Sesle Uyar"
  "list|Eski Bilgilendirmeler"
  "push button|Tümünü Sil"
  "push button|Kaydet ve Kapat"
  "filler|Bilgilendirme önizlemesi"
)
for object in "${expected[@]}"; do
  wait_for 10 has "$settings" "${object%%|*}" "${object#*|}" ||
    fail "the settings window has no ${object%%|*} named '${object#*|}'"
done
echo "accessibility: ok"
