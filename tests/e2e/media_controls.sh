#!/usr/bin/env bash
# The TV view as the desktop's one media player (MPRIS 2 on a private session bus): its
# name, identity, desktop entry and title; play, pause, stop and volume from the desktop
# act on the page's video, and the page's own changes reach the desktop. The chat view's
# media are not published.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/web_lib.sh"

MPRIS=/org/mpris/MediaPlayer2
players() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.ListNames | grep -o "'org\.mpris\.MediaPlayer2\.[^']*'" | tr -d "'" || true
}
some_player() { [ -n "$(players)" ]; }
get() { gdbus call --session --dest "$NAME" --object-path $MPRIS --method org.freedesktop.DBus.Properties.Get "$1" "$2"; }
player() { gdbus call --session --dest "$NAME" --object-path $MPRIS --method "org.mpris.MediaPlayer2.Player.$1" >/dev/null; }
set_volume() {
  gdbus call --session --dest "$NAME" --object-path $MPRIS --method org.freedesktop.DBus.Properties.Set \
    org.mpris.MediaPlayer2.Player Volume "<$1>" >/dev/null
}
status_is() { [ "$(get org.mpris.MediaPlayer2.Player PlaybackStatus)" = "(<'$1'>,)" ]; }
# Whether the latest report of the TV's video has field $1 at $2.
page_has() { [ "$(field "$(last_report 'media mp4 ')" "$1")" = "$2" ]; }
# The page's own player controls, worked through the page's command file.
page_does() {
  COMMANDS=$((${COMMANDS:-0} + 1))
  echo "$COMMANDS $*" >"$SITE/media/mp4.command"
}
# Whether the desktop was told that property $1 is now $2.
told() { grep -q "PropertiesChanged ('org.mpris.MediaPlayer2.Player', {.*'$1': <$2>" "$WORK/signals.log"; }

make_media
# The TV's clip longer than the engine's five seconds for a player worth controlling: a
# shorter one the engine would never publish, which would hide a player of its own.
ffmpeg -v error -y -f lavfi -i testsrc2=size=320x180:rate=25 -f lavfi -i sine=frequency=440 -t 30 \
  -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -movflags +faststart "$SITE/media/clip.mp4" ||
  fail "ffmpeg could not make the TV's clip"
put_page media_controls.html /program/tv.php
put_page media_controls.html /sohbet/sohbet.php
start_session_bus
start_site_and_client
wait_for 30 media_playing mp4 1.5 || fail "the TV's video does not play: $(last_report 'media mp4')"

# --- One player, the program's: the engine publishes none of its own.
wait_for 10 some_player || fail "no media player on the session bus"
sleep 2  # time for a second one to appear
[ "$(players)" = org.mpris.MediaPlayer2.suvratv ] || fail "the players on the bus are: $(players | tr '\n' ' ')"
NAME=org.mpris.MediaPlayer2.suvratv
[ "$(get org.mpris.MediaPlayer2 Identity)" = "(<'SuvraTV Zezi'>,)" ] || fail "identity: $(get org.mpris.MediaPlayer2 Identity)"
[ "$(get org.mpris.MediaPlayer2 DesktopEntry)" = "(<'suvratv'>,)" ] ||
  fail "desktop entry: $(get org.mpris.MediaPlayer2 DesktopEntry)"
metadata=$(get org.mpris.MediaPlayer2.Player Metadata)
echo "$metadata" | grep -qF "'xesam:title': <'SuvraTV Canlı Yayın'>" || fail "the title is not the page's: $metadata"
wait_for 10 status_is Playing || fail "a playing page shows as $(get org.mpris.MediaPlayer2.Player PlaybackStatus)"

gdbus monitor --session --dest "$NAME" --object-path $MPRIS >>"$WORK/signals.log" 2>&1 &
HELPER_PIDS+=($!)
sleep 1

# --- The desktop's controls act on the page's video.
player Pause
wait_for 10 page_has paused true || fail "Pause from the desktop did not pause the video"
wait_for 5 status_is Paused || fail "after Pause: $(get org.mpris.MediaPlayer2.Player PlaybackStatus)"
player Play
wait_for 10 page_has paused false || fail "Play from the desktop did not play the video"
player PlayPause
wait_for 10 page_has paused true || fail "PlayPause did not pause the playing video"
player PlayPause
wait_for 10 page_has paused false || fail "PlayPause did not play the paused video"
player Stop
wait_for 10 page_has paused true || fail "Stop did not stop the video"
wait_for 5 status_is Stopped || fail "after Stop: $(get org.mpris.MediaPlayer2.Player PlaybackStatus)"
player Play
wait_for 10 page_has paused false || fail "Play after Stop did not play the video"
set_volume 0.25
wait_for 10 page_has volume 0.25 || fail "the desktop's volume did not reach the video: $(last_report 'media mp4 ')"
set_volume 0
wait_for 10 page_has muted true || fail "volume 0 from the desktop did not mute the video"
[ "$(get org.mpris.MediaPlayer2.Player Volume)" = "(<0.0>,)" ] || fail "a muted video's volume shows as not 0"
set_volume 1
wait_for 10 page_has muted false || fail "volume 1 from the desktop did not unmute the video"
wait_for 10 page_has volume 1 || fail "volume 1 from the desktop did not reach the video"

# --- The page's own changes reach the desktop.
: >"$WORK/signals.log"
page_does pause
wait_for 10 told PlaybackStatus "'Paused'" || fail "a pause in the page was not signalled: $(cat "$WORK/signals.log")"
page_does play
wait_for 10 told PlaybackStatus "'Playing'" || fail "play in the page was not signalled"
page_does volume 0.5
wait_for 10 told Volume 0.5 || fail "the page's volume was not signalled: $(cat "$WORK/signals.log")"

# --- The chat view's video plays, and is no player of the desktop's.
geometry_of "$id"
xdotool mousemove $((X + 450)) $((Y + 17)) click 1
wait_for 30 media_playing webm 1.5 || fail "the chat's video does not play: $(last_report 'media webm')"
sleep 2
[ "$(players)" = "$NAME" ] || fail "with the chat's video playing the players are: $(players | tr '\n' ' ')"
player Pause
wait_for 10 page_has paused true || fail "Pause did not pause the TV"
sleep 1
[ "$(field "$(last_report 'media webm ')" paused)" = false ] || fail "Pause from the desktop paused the chat's video"

close_window "$id" || fail "the window did not close"
wait_for 10 client_exited || fail "the client did not end"
CLIENT_PID=""
[ -z "$(players)" ] || fail "the player outlived the client: $(players)"
echo "media_controls: ok"
