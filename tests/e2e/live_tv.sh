#!/usr/bin/env bash
# The demo service's live channel in the client: the TV page's video plays by itself,
# with its sound, and its picture moves; the channel's encoder stops when nothing was
# asked of it for 30 s and when the service ends, and its files go with it.
source "$(dirname "$0")/lib.sh"

start_service --with-channel
start_client_in
wait_for 60 tv_plays_past 2 || fail "the TV did not play by itself with its sound (last report: $(tv_report))"
read -r first _ < <(tv_report)
wait_for 20 tv_plays_past "$(awk -v t="$first" 'BEGIN { print t + 3 }')" ||
  fail "the video's time stood still after $first s (last report: $(tv_report))"

# The picture moves: two shots of the TV a second apart differ.
xdotool mousemove 1 700
client_origin_of "$id"
tv="300x200+$((X + 100))+$((Y + 100))"
import -window root -crop "$tv" +repage "$WORK/tv1.png"
sleep 1
import -window root -crop "$tv" +repage "$WORK/tv2.png"
differing=$(compare -metric AE "$WORK/tv1.png" "$WORK/tv2.png" null: 2>&1 || true)
[ "${differing%%.*}" -gt 100 ] || fail "the TV picture does not move ($differing pixels differ)"

# The encoder the service started, from its log: "encoder started (pid N) in DIR".
encoder() {
  local line
  line=$(grep "encoder started" "$SERVICE_LOG" | tail -n 1) || return 1
  PID=${line#*(pid }
  PID=${PID%%)*}
  DIR=${line##* in }
}
gone() { ! kill -0 "$1" 2>/dev/null && [ ! -e "$2" ]; }

encoder || fail "the service did not say it started an encoder"
[ -d "$DIR" ] && kill -0 "$PID" || fail "the encoder $PID in $DIR does not run"
close_client "$id"
closed=$SECONDS
wait_for 60 grep -q "encoder stopped (nothing was requested for 30 s)" "$SERVICE_LOG" ||
  fail "the encoder was not stopped after 30 s without requests"
[ $((SECONDS - closed)) -ge 25 ] || fail "the encoder was stopped $((SECONDS - closed)) s after the last viewer left"
wait_for 5 gone "$PID" "$DIR" || fail "the idle encoder $PID or its files in $DIR are still there"

# The next request for the playlist starts it again; the service's end stops it.
playlist() {
  exec 3<>/dev/tcp/127.0.0.1/18080
  printf 'GET /program/canli/canli.m3u8 HTTP/1.0\r\n\r\n' >&3
  cat <&3
  exec 3<&-
}
# While the new encoder starts, players are told to come back rather than held.
playlist | grep -qi '^Retry-After: 1' || fail "the first request after the stop was not told to come back"
has_playlist() { playlist | grep -q '^#EXTM3U'; }
wait_for 20 has_playlist || fail "no playlist after the encoder was stopped"
encoder
[ -d "$DIR" ] && kill -0 "$PID" || fail "the encoder did not start again"
kill -TERM "$SERVICE_PID"
wait "$SERVICE_PID" || fail "the service ended with status $?"
SERVICE_PID=""
gone "$PID" "$DIR" || fail "the encoder $PID or its files in $DIR outlived the service"
grep -q "encoder stopped (the service is ending)" "$SERVICE_LOG" || fail "the service did not stop its encoder"
echo "live_tv: ok"
