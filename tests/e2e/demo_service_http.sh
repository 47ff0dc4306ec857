#!/usr/bin/env bash
# The demo service over plain HTTP, as a browser or a stranger talks to it, with an
# encoder that never writes a playlist: the playlist is answered at once with 503 and
# Retry-After and holds up nothing else; the chat takes posts only from ids it issued
# (a poll without one gets one), and at most ten a second from everyone together; a request's path cannot forge a line
# of the request log; a channel directory left by a killed service is removed.
source "$(dirname "$0")/lib.sh"

# A hung encoder, found first on PATH, and a temporary directory of the test's own.
mkdir "$WORK/bin" "$WORK/tmp"
printf '#!/bin/sh\nexec sleep 600\n' >"$WORK/bin/ffmpeg"
chmod +x "$WORK/bin/ffmpeg"
stale="$WORK/tmp/suvratv-channel-killed"
mkdir "$stale"
touch "$stale/seg00001.ts"
touch -d '-1 min' "$stale"
PATH="$WORK/bin:$PATH" TMPDIR="$WORK/tmp" start_service --with-channel

# Sends one request; the answer's status line and headers go to $ANSWER.
ANSWER="$WORK/answer"
request() {
  local method=$1 path=$2 cookie=${3:-} body=${4:-} line cookieLine=""
  [ -n "$cookie" ] && cookieLine="Cookie: sohbet=$cookie"$'\r\n'
  exec 3<>/dev/tcp/127.0.0.1/18080
  printf '%s %s HTTP/1.0\r\n%sContent-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n\r\n%s' \
    "$method" "$path" "$cookieLine" "${#body}" "$body" >&3
  : >"$ANSWER"
  while IFS= read -r line <&3 && [ -n "${line%$'\r'}" ]; do printf '%s\n' "${line%$'\r'}" >>"$ANSWER"; done
  exec 3<&-
}
status() { head -n 1 "$ANSWER" | cut -d' ' -f2; }
header() { sed -n "s/^$1: //Ip" "$ANSWER"; }
new_id() {
  request GET /sohbet/sohbet.php
  header Set-Cookie | sed -n 's/^sohbet=\([0-9a-f]*\);.*/\1/p'
}

# Ten players asking for the playlist at once, and a viewer posting meanwhile.
players=()
for i in $(seq 10); do
  ANSWER="$WORK/playlist.$i" request GET /program/canli/canli.m3u8 &
  players+=($!)
done
id=$(new_id)
[ ${#id} = 48 ] || fail "the chat page gave no id: $(cat "$WORK/answer")"
started=$EPOCHREALTIME
request POST /sohbet/mesajlar "$id" "rumuz=Can&metin=merhaba"
took=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%d", (b - a) * 1000 }')
[ "$(status)" = 200 ] || fail "an issued id could not post: $(cat "$WORK/answer")"
[ "$took" -lt 3000 ] || fail "the chat answered after $took ms while players waited for the playlist"
wait "${players[@]}"
for i in $(seq 10); do
  [ "$(head -n 1 "$WORK/playlist.$i" | cut -d' ' -f2)" = 503 ] && grep -qix 'Retry-After: [1-9][0-9]*' "$WORK/playlist.$i" ||
    fail "playlist request $i was not told to come back: $(cat "$WORK/playlist.$i")"
done

# A chat page left open across a restart of the service holds an id of the last run:
# its next poll brings it one of this run.
request GET "/sohbet/mesajlar?sonra=0" "${id:0:47}$([ "${id:47}" = 0 ] && echo 1 || echo 0)"
polled=$(header Set-Cookie | sed -n 's/^sohbet=\([0-9a-f]*\);.*/\1/p')
request POST /sohbet/mesajlar "$polled" "rumuz=Can&metin=yeniden"
[ "$(status)" = 200 ] || fail "the id a poll gave could not post: $(cat "$ANSWER")"
request GET "/sohbet/mesajlar?sonra=0" "$polled"
[ -z "$(header Set-Cookie)" ] || fail "a poll with an issued id was given another"

# Ids it never issued.
last=${id:47}
[ "$last" = 0 ] && other=1 || other=0
for forged in 0123456789abcdef "$(printf '0%.0s' $(seq 48))" "${id:0:47}$other" ""; do
  request POST /sohbet/mesajlar "$forged" "rumuz=Can&metin=sahte"
  [ "$(status)" = 403 ] || fail "a post with the id '$forged' was answered $(status)"
done

# Fifteen writers, each with an id of its own, post at once: ten get in. All connections
# are open before the first post goes, so the posts leave within milliseconds; a burst
# whose answers took a second or more (a busy machine) proves nothing and is tried again.
burst() {
  local ids=() fds=() i fd code body="rumuz=Kalabalik&metin=selam" started
  for i in $(seq 15); do ids+=("$(new_id)"); done
  for i in $(seq 15); do
    exec {fd}<>/dev/tcp/127.0.0.1/18080
    fds+=("$fd")
  done
  started=$EPOCHREALTIME
  for i in "${!ids[@]}"; do
    printf 'POST /sohbet/mesajlar HTTP/1.0\r\nCookie: sohbet=%s\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n\r\n%s' \
      "${ids[$i]}" "${#body}" "$body" >&"${fds[$i]}"
  done
  accepted=0 refused=0
  for fd in "${fds[@]}"; do
    read -r _ code _ <&"$fd" || code=none
    exec {fd}<&-
    case "$code" in
      200) accepted=$((accepted + 1)) ;;
      429) refused=$((refused + 1)) ;;
      *) fail "a post was answered $code" ;;
    esac
  done
  took=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%d", (b - a) * 1000 }')
}
all_accepted=2  # the two posts above
for try in 1 2 3; do
  sleep 1.1
  burst
  all_accepted=$((all_accepted + accepted))
  [ "$took" -lt 1000 ] && break
done
[ "$took" -lt 1000 ] || fail "fifteen posts were answered in $took ms at best: too slow to tell the room's limit"
[ "$accepted" = 10 ] && [ "$refused" = 5 ] || fail "the room took $accepted of 15 posts sent at once"

# A path that would be a log line of its own, decoded.
request GET '/x%0aPOST%20/sohbet/mesajlar%20200'
[ "$(status)" = 404 ] || fail "the forged path was answered $(status)"
grep -qx 'GET /x%0APOST%20/sohbet/mesajlar%20200 404' "$SERVICE_LOG" || fail "the forged path was not logged escaped"
[ "$(grep -c '^POST /sohbet/mesajlar 200$' "$SERVICE_LOG")" = "$all_accepted" ] ||
  fail "the log counts $(grep -c '^POST /sohbet/mesajlar 200$' "$SERVICE_LOG") accepted posts, not $all_accepted"

wait_for 5 test ! -e "$stale" || fail "the directory of a killed service was not removed"
grep -q "removed $stale" "$SERVICE_LOG" || fail "the service did not say it removed $stale"
echo "demo_service_http: ok"
