#!/usr/bin/env bash
# The client started while the service is down: the TV and chat views show the client's
# own notice and try again by themselves, so that both pages are there without a click
# once the service is up. Pages that loaded are left alone when the service goes away
# and comes back.
source "$(dirname "$0")/lib.sh"

home="$WORK/home"
mkdir "$home"
start_client "$home"
started=$SECONDS
id=$(window_named "SuvraTV Zezi") || fail "no main window"
geometry_of "$id"
# "Canlı Sohbet" opens the chat panel: its page cannot be reached either.
xdotool mousemove $((X + 450)) $((Y + 17)) click 1
wait_for 10 window_height_is "$id" 583 || fail "the chat panel did not open (height $HEIGHT)"

# A point inside each view: the chat panel's view at (18,53) and, below it, the TV
# view at (14,269) of the window's client area.
tv_point() { client_origin_of "$id" && echo "$((X + 30)) $((Y + 285))"; }
chat_point() { client_origin_of "$id" && echo "$((X + 30)) $((Y + 70))"; }
# The notice is drawn in the title bar's green.
green() {
  local rgb
  rgb=$(pixel_at $1 $2)
  IFS=, read -r r g b <<<"$rgb"
  [ -n "$g" ] && [ "$g" -gt $((r + 40)) ] && [ "$g" -gt $((b + 40)) ]
}
notice_in() { green $($1); }
wait_for 20 notice_in tv_point || fail "the TV view does not show the notice (pixel $(pixel_at $(tv_point)))"
wait_for 20 notice_in chat_point || fail "the chat view does not show the notice (pixel $(pixel_at $(chat_point)))"
tv_notice=$(pixel_at $(tv_point))
chat_notice=$(pixel_at $(chat_point))
import -window root "${TMPDIR:-/tmp}/suvratv-service-down.png"

# The service comes up 8 s after the client, after the views' first try again (5 s after
# their first failure) and before their second (10 s after that).
while [ $((SECONDS - started)) -lt 8 ]; do sleep 0.5; done
start_service
wait_for $((70 - (SECONDS - started))) requested /program/tv.php 1 ||
  fail "the TV page was not loaded within 70 s of start-up"
wait_for $((70 - (SECONDS - started))) requested /sohbet/sohbet.php 1 ||
  fail "the chat page was not loaded within 70 s of start-up"
echo "service_down: both pages loaded $((SECONDS - started)) s after start-up"
page_shown() { [ "$(pixel_at $($1))" != "$2" ]; }
wait_for 10 page_shown tv_point "$tv_notice" || fail "the TV view still shows the notice"
wait_for 10 page_shown chat_point "$chat_notice" || fail "the chat view still shows the notice"

# Down and up again while the pages are shown: neither page is loaded again, before or
# after the service is back (each view's first try would come 5 s after a failure).
kill "$SERVICE_PID"
wait "$SERVICE_PID" 2>/dev/null || true
SERVICE_PID=""
# The service started again writes a fresh log: keep what the first one saw.
cp "$SERVICE_LOG" "$WORK/first-service.log"
sleep 8
notice_in tv_point && fail "the TV view shows the notice while its page was shown"
start_service
sleep 8
notice_in tv_point && fail "the TV view shows the notice after the service came back"
all_requests_for() { cat "$WORK/first-service.log" "$SERVICE_LOG" | grep -c "^GET $1 " || true; }
[ "$(all_requests_for /program/tv.php)" = 1 ] ||
  fail "the TV page was requested $(all_requests_for /program/tv.php) times"
[ "$(all_requests_for /sohbet/sohbet.php)" = 1 ] ||
  fail "the chat page was requested $(all_requests_for /sohbet/sohbet.php) times"

close_client "$id"
echo "service_down: ok"
