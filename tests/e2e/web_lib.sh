# Steps shared by the web views' end-to-end tests; sourced after lib.sh. The client runs
# against e2e_web_site, which serves $SITE at the client's service address, with a home
# of its own and a stand-in for the user's browser that records what it is given.
SITE="$WORK/site"
WEB_HOME="$WORK/home"
BROWSER_LOG="$WORK/browser.log"
mkdir -p "$SITE/program" "$SITE/sohbet" "$SITE/media" "$SITE/tvupdate" "$WEB_HOME" "$WORK/bin"
: >"$SITE/tvupdate/tvupdate.txt"
: >"$BROWSER_LOG"
cp "$(dirname "${BASH_SOURCE[0]}")/web_pages/report.js" "$SITE/report.js"

# The stand-in browser: the desktop's opener, which Qt hands web addresses to.
printf '#!/bin/sh\necho "$*" >>"%s"\n' "$BROWSER_LOG" >"$WORK/bin/xdg-open"
chmod +x "$WORK/bin/xdg-open"

# Puts fixture page $1 (from web_pages/) at the site's path $2.
put_page() { cp "$(dirname "${BASH_SOURCE[0]}")/web_pages/$1" "$SITE$2"; }

# A few seconds of test picture and tone: H.264/AAC in MP4 and VP9/Opus in WebM.
make_media() {
  local input=(-f lavfi -i testsrc2=size=320x180:rate=25 -f lavfi -i sine=frequency=440 -t 4)
  ffmpeg -v error -y "${input[@]}" -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac \
    -movflags +faststart "$SITE/media/clip.mp4" || fail "ffmpeg could not make the MP4 clip"
  ffmpeg -v error -y "${input[@]}" -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -b:v 200k -c:a libopus \
    "$SITE/media/clip.webm" || fail "ffmpeg could not make the WebM clip"
}

start_site() {
  "$BUILD/tests/e2e/e2e_web_site" "$SITE" >"$SERVICE_LOG" 2>&1 &
  SERVICE_PID=$!
  wait_for 10 port_open || fail "the test site did not start: $(cat "$SERVICE_LOG")"
}

# The demo client in directory $1, with its own home (web profile, downloads) and the
# stand-in browser. The engine is given a stand-in camera and microphone, so that a
# page's request for them is asked of the client rather than failing for want of one.
start_web_client() {
  (cd "$1" &&
    QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --use-fake-device-for-media-stream" \
      HOME="$WEB_HOME" XDG_DATA_HOME="$WEB_HOME/.local/share" XDG_CACHE_HOME="$WEB_HOME/.cache" \
      XDG_CONFIG_HOME="$WEB_HOME/.config" PATH="$WORK/bin:$PATH" \
      exec "$BUILD/suvratv-demo") >"$WORK/client.log" 2>&1 &
  CLIENT_PID=$!
  CLIENT_PIDS+=("$CLIENT_PID")
}

# The test site and the demo client in $WORK; the client's main window's id in $id.
start_site_and_client() {
  start_site
  start_web_client "$WORK"
  id=$(window_named "SuvraTV Zezi") || fail "no main window"
}

# Whether the stand-in browser has been given at least $1 addresses.
browser_given() { [ "$(wc -l <"$BROWSER_LOG")" -ge "$1" ]; }

# The latest report whose body starts with $1, without the "REPORT " prefix.
last_report() { grep "^REPORT $1" "$SERVICE_LOG" | tail -n 1 | cut -d' ' -f2-; }
# Whether a report starting with $1 has come.
reported() { [ -n "$(last_report "$1")" ]; }
# A field "name=value" of a report line.
field() { echo "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"; }

# Whether the latest media report of $1 shows it playing with sound: time at least $2
# seconds, not paused, not muted, volume above zero.
media_playing() {
  local r
  r=$(last_report "media $1 ") || return 1
  [ -n "$r" ] && [ "$(field "$r" paused)" = false ] && [ "$(field "$r" muted)" = false ] &&
    awk -v t="$(field "$r" t)" -v v="$(field "$r" volume)" -v min="$2" 'BEGIN { exit !(t >= min && v > 0) }'
}

# The ids of the viewable top-level windows, one a line.
viewable_windows() { xwininfo -root -children | awk '/^ +0x/ { print $1 }' | while read -r w; do
  xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$w"; done | sort; }
