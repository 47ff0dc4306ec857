#!/usr/bin/env bash
# Retakes the README's screenshots: the demo client against the demo service on a
# virtual display, with a few stored messages, an update notice, the live channel
# playing and a few chat messages, driven with the mouse and keyboard as a person
# would; each window is cut out of the screen.
#
# Usage: scripts/screenshots.sh [--scale N] [BUILD_DIR [OUT_DIR]]
#   BUILD_DIR  a build with suvratv-demo and suvratv-demo-service (default: build)
#   OUT_DIR    where the PNG files go (default: docs/screenshots)
#   --scale N  run the client at N device pixels to the pixel, on a screen N times as
#              large, to see it as on a high-density screen
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

scale=1
inside=0
while [ $# -gt 0 ]; do
  case "$1" in
    --scale) scale=${2:?--scale needs a whole number}; shift 2 ;;
    --inside-x) inside=1; shift ;;
    *) break ;;
  esac
done
[[ "$scale" =~ ^[1-4]$ ]] || { echo "$0: --scale takes 1 to 4" >&2; exit 2; }
build=$(cd "${1:-$here/build}" && pwd)
mkdir -p "${2:-$here/docs/screenshots}"
out=$(cd "${2:-$here/docs/screenshots}" && pwd)

if [ "$inside" = 0 ]; then
  exec "$here/scripts/with-x.sh" --screen "$((1024 * scale))x$((768 * scale))" -- \
    "$0" --scale "$scale" --inside-x "$build" "$out"
fi

source "$here/tests/e2e/lib.sh" "$build"

# Where the window's outline is cut the desktop shows through: a colour that nothing
# else uses, made transparent in the pictures.
xsetroot -solid '#ff00ff'

# Positions in the client's own pixels, as a mouse on this screen reaches them.
px() { echo $(($1 * scale)); }
away() { xdotool mousemove 1 "$(px 700)"; sleep 0.3; }

# Cuts a window out of the screen: the client area, or with "framed" the window
# manager's frame around it too.
shoot() {
  local id=$1 name=$2 framed=${3:-}
  local info x y w h left=0 right=0 top=0 bottom=0
  info=$(xwininfo -id "$id")
  x=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
  w=$(awk '/Width:/ { print $NF }' <<<"$info")
  h=$(awk '/Height:/ { print $NF }' <<<"$info")
  if [ -n "$framed" ]; then
    read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  fi
  import -window root -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" +repage \
    "$WORK/$name.png"
  # Flat skin colours and small text: a palette of 256 colours, undithered, keeps them
  # exact where they matter and the file small.
  convert "$WORK/$name.png" -transparent '#ff00ff' +dither -colors 256 -strip \
    -define png:exclude-chunks=date,time "PNG8:$out/$name.png"
  echo "$out/$name.png"
}

news="$WORK/tvupdate.txt"
printf 'tv_update=1\nduze 2,2\nhttp://127.0.0.1:18080/guncelleme.php\n' >"$news"
start_service --with-channel --news-file "$news"

home="$WORK/home"
mkdir "$home"
{
  placeholder
  record "k1" "$(printf 'Yeni dizi: \xc7ar\xfeamba ak\xfeam\xfd')" "http://127.0.0.1:18080/haber/1" \
    "$(printf 'Her \xc7ar\xfeamba 21.00de.')" "Okundu"
  record "k2" "$(printf 'Canl\xfd ma\xe7 yay\xfdn\xfd')" "http://127.0.0.1:18080/haber/2" \
    "$(printf 'Pazar ak\xfeam\xfd SuvraTV ekran\xfdnda.')" "Okundu"
  record "k3" "$(printf 'Hafta sonu film ku\xfea\xf0\xfd')" "http://127.0.0.1:18080/haber/3" "Cumartesi 20.00." "Yeni"
  record "k4" "$(printf 'Sohbet odas\xfd yenilendi')" "http://127.0.0.1:18080/haber/4" "Yeni odalar." "Yeni"
} >"$home/kayit.svr"
printf '%-10s%-10s' on on >"$home/ayarlar.svr"
cp "$here/resources/type.wav" "$home/"

export QT_SCALE_FACTOR=$scale
turkish_keyboard
start_client "$home"
main=$(window_named "SuvraTV Zezi") || fail "no main window"
wait_for 20 requested /program/tv.php 1 || fail "the TV page was not requested"

# The update notice five seconds after start-up, once it has risen and shown its page.
popup=$(window_named "Form1" 15) || fail "the notifier did not appear"
wait_for 10 requested /guncelleme.php 1 || fail "the notifier did not show the update page"
sleep 2
shoot "$popup" notifier

# The live channel, once it plays.
wait_for 60 tv_plays_past 3 || fail "the TV did not play (last report: $(tv_report))"
away
shoot "$main" main-window

# Two other viewers write first; this one picks a nickname and answers, by keyboard.
# A chat id the service issued, from the Set-Cookie of its chat page.
chat_id() {
  exec 3<>/dev/tcp/127.0.0.1/18080
  printf 'GET /sohbet/sohbet.php HTTP/1.0\r\n\r\n' >&3
  sed -n 's/^Set-Cookie: sohbet=\([0-9a-f]*\);.*/\1/p' <&3
  exec 3<&-
}
post_as() {
  local nickname=$1 text=$2 body id
  id=$(chat_id)
  body="rumuz=$(urlencode "$nickname")&metin=$(urlencode "$text")"
  exec 3<>/dev/tcp/127.0.0.1/18080
  printf 'POST /sohbet/mesajlar HTTP/1.0\r\nCookie: sohbet=%s\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n\r\n%s' \
    "$id" "${#body}" "$body" >&3
  grep -q '^HTTP/1.[01] 200' <&3 || fail "the service refused $nickname's message"
  exec 3<&-
}
urlencode() {
  local LC_ALL=C text=$1 i c
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    case "$c" in
      [a-zA-Z0-9.~_-]) printf '%s' "$c" ;;
      *) printf '%%%02X' "'$c" ;;
    esac
  done
}
post_as "Ayşe" "İyi akşamlar herkese!"
post_as "Mehmet" "Selam Ayşe, yayın bu akşam çok net."

client_origin_of "$main"
mx=$X my=$Y
xdotool mousemove $((mx + $(px 450))) $((my + $(px 17))) click 1   # Canlı Sohbet
wait_for 10 window_height_is "$main" "$(px 583)" || fail "the chat panel did not open"
wait_for 10 requested /sohbet/sohbet.php 1 || fail "the chat page was not requested"
sleep 1
client_origin_of "$main"
mx=$X my=$Y
xdotool mousemove $((mx + $(px 60))) $((my + $(px 245))) click 1    # the nickname
xdotool key ctrl+a
xdotool type --delay 25 "Güneş"
xdotool mousemove $((mx + $(px 318))) $((my + $(px 245))) click 1   # the message
xdotool type --delay 25 "Konser kaçta başlıyor?"
xdotool key Return
wait_for 10 posted /sohbet/mesajlar 3 || fail "the chat did not take the message"
away
sleep 2
shoot "$main" chat-panel
client_origin_of "$main"
mx=$X my=$Y
xdotool mousemove $((mx + $(px 450))) $((my + $(px 17))) click 1
wait_for 10 window_height_is "$main" "$(px 366)" || fail "the chat panel did not close"
client_origin_of "$main"
mx=$X my=$Y

xdotool mousemove $((mx + $(px 46))) $((my + $(px 18))) click 1     # Hakkında
about=$(window_named "SuvraTV Zezi  Hakkında..." 10) || fail "the About window did not open"
wait_for 10 requested /tvprogram_hakkinda_21.php 1 || fail "the About page was not requested"
away
sleep 2
shoot "$about" about framed
close_window "$about"
wait_for 5 window_hidden "SuvraTV Zezi  Hakkında..." || fail "the About window did not close"

xdotool mousemove $((mx + $(px 68))) $((my + $(px 18))) click 1     # Ayarlar
settings=$(window_named "SuvraTV Zezi Ayarlar " 10) || fail "the settings window did not open"
away
sleep 3   # the message list fills two seconds after the window opens
shoot "$settings" settings framed
client_origin_of "$settings"
xdotool mousemove $((X + $(px 424))) $((Y + $(px 269))) click 1   # Kaydet ve Kapat
wait_for 5 window_hidden "SuvraTV Zezi Ayarlar " || fail "the settings window did not close"

client_origin_of "$main"
xdotool mousemove $((X + $(px 527))) $((Y + $(px 18))) click 1     # Kapat
wait_for 10 client_exited || fail "the client did not end"
CLIENT_PID=""
