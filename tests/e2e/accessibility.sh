#!/usr/bin/env bash
# What screen readers see of the main window and the settings window, read through
# AT-SPI on a private session bus: every button named in Turkish and told as a button,
# the chat label, the check boxes, the message list, the web views and the windows; and
# a button pressed from there acts as when clicked.
source "$(dirname "$0")/lib.sh"

tree() { /usr/bin/python3 "$(dirname "$0")/accessible_tree.py" suvratv; }
press() { /usr/bin/python3 "$(dirname "$0")/accessible_tree.py" suvratv press "$1"; }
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

home="$WORK/home"
mkdir "$home"
start_client "$home"
id=$(window_named "SuvraTV Zezi") || fail "no main window"
main="SuvraTV Zezi"
wait_for 60 has "$main" "push button" "Kapat" ||
  fail "the main window is not reachable through AT-SPI: $(tree | head -n 20)"

expected=(
  "frame|$main"
  "push button|Ayarlar"
  "push button|Hakkında"
  "push button|Üstte Kal"
  "push button|Altta kal"
  "push button|Simge Durumuna Küçült"
  "push button|Kapat"
  "push button|Canlı Sohbet"
  "push button|127.0.0.1:18080 sitesine git (çift tıklayın )"
  "filler|SuvraTV yayını"
  "filler|Canlı sohbet"
)
for object in "${expected[@]}"; do
  wait_for 10 has "$main" "${object%%|*}" "${object#*|}" ||
    fail "the main window has no ${object%%|*} named '${object#*|}'"
done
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
