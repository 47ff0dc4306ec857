#!/usr/bin/env bash
# The notifier and the news poll against a service that offers an update and two news
# items: the popup rises at the lower right about five seconds after start-up, and the
# first poll stores both items after the placeholder, byte for byte.
source "$(dirname "$0")/lib.sh"

news="$WORK/tvupdate.txt"
{
  printf 'tv_update=1\nduze 2,2\nhttp://127.0.0.1:18080/guncelleme.php\n'
  printf 'h_update=1\nYeni dizi: \xc7ar\xfeamba ak\xfeam\xfd\nhttp://127.0.0.1:18080/haber/1\nhaber-1\nHer \xc7ar\xfeamba 21.00de.\n'
  printf 'h_update=1\nCanl\xfd ma\xe7 yay\xfdn\xfd\nhttp://127.0.0.1:18080/haber/2\nhaber-2\nPazar ak\xfeam\xfd SuvraTV ekran\xfdnda.\n'
} >"$news"
start_service --news-file "$news"
home="$WORK/home"
mkdir "$home"
started=$SECONDS
start_client "$home"
window_named "SuvraTV Zezi" >/dev/null || fail "no main window"

popup=$(window_named "Form1" 15) || fail "the notifier did not appear"
[ $((SECONDS - started)) -ge 4 ] || fail "the notifier appeared before the five seconds were up"
sleep 1.5
geometry_of "$popup"
# Right edge 200 twips left of the screen's edge; fully risen, 1726 twips high with its
# bottom 475 twips above the screen's bottom (1024 × 768 screen, 15 twips a pixel).
[ "$X" -ge 830 ] && [ "$X" -le 831 ] && [ "$WIDTH" = 180 ] || fail "notifier at x $X, ${WIDTH} wide"
[ "$HEIGHT" -ge 114 ] && [ "$HEIGHT" -le 116 ] && [ "$Y" -ge 620 ] && [ "$Y" -le 622 ] ||
  fail "notifier at y $Y, ${HEIGHT} high"
xprop -id "$popup" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "the notifier is not kept on top"
wait_for 5 requested /guncelleme.php 1 || fail "the notifier did not show the update page"
import -window root "${TMPDIR:-/tmp}/suvratv-notifier.png"

wait_for 15 window_hidden "Form1" || fail "the notifier did not go away"

# The first poll, 65.5 s after start-up.
expected="$WORK/expected.svr"
{
  placeholder
  record "haber-1" "$(printf 'Yeni dizi: \xc7ar\xfeamba ak\xfeam\xfd')" "http://127.0.0.1:18080/haber/1" \
    "$(printf 'Her \xc7ar\xfeamba 21.00de.')" "Yeni"
  record "haber-2" "$(printf 'Canl\xfd ma\xe7 yay\xfdn\xfd')" "http://127.0.0.1:18080/haber/2" \
    "$(printf 'Pazar ak\xfeam\xfd SuvraTV ekran\xfdnda.')" "Yeni"
} >"$expected"
stored() { cmp -s "$expected" "$home/kayit.svr"; }
wait_for $((started + 80 - SECONDS)) stored || fail "after the first poll kayit.svr is not placeholder + both items"
[ $((SECONDS - started)) -ge 64 ] || fail "the news items were stored before the first poll was due"
echo "notifier: ok"
