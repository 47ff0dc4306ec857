#!/usr/bin/env bash
# One client per data directory: a second start there hands over to the running client
# and ends, a killed client leaves nothing behind that blocks the next start, two starts
# at the same moment give one client, clients in different directories are independent,
# a client that does not answer holds a start up for 5 s at most, and another user can
# neither take the claim nor stand in the way of a hand-over.
source "$(dirname "$0")/lib.sh"

# A start in directory $1 that runs in the background, with web storage of its own;
# its pid in STARTED.
start_in() {
  local profile
  profile=$(mktemp -d "$WORK/profile.XXXXXX")
  mkdir "$profile/data" "$profile/cache"
  (cd "$1" && XDG_DATA_HOME="$profile/data" XDG_CACHE_HOME="$profile/cache" exec "$BUILD/suvratv-demo") \
    >>"$WORK/clients.log" 2>&1 &
  STARTED=$!
  CLIENT_PIDS+=("$STARTED")
}
# The visible main window of process $1, waiting up to $2 seconds.
window_of() {
  local end=$((SECONDS + ${2:-20})) id
  while [ $SECONDS -lt $end ]; do
    id=$(xdotool search --all --onlyvisible --pid "$1" --name '^SuvraTV Zezi$' 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
main_windows() { xdotool search --onlyvisible --name '^SuvraTV Zezi$' 2>/dev/null | wc -l; }
alive() { kill -0 "$1" 2>/dev/null; }
# Everything about a directory's files: names, sizes, times, contents.
snapshot() { (cd "$1" && find . -printf '%p %s %T@ %C@\n' | sort && find . -type f -exec md5sum {} + | sort); }
# A second start in directory $1, waited for; sets STATUS.
start_and_wait() {
  (cd "$1" && exec timeout 60 "$BUILD/suvratv-demo") >>"$WORK/second.log" 2>&1 && STATUS=0 || STATUS=$?
}

start_service
mkdir -p "$WORK/one" "$WORK/two" "$WORK/three"

# --- A client in "one", hidden in the tray; a client in "two" in front of it.
start_in "$WORK/one"
first=$STARTED
CLIENT_PID=$first
id=$(window_of "$first") || fail "no window of the first client"
wait_for 20 requested /program/tv.php 1 || fail "the TV page was not requested"
# Placed by the window manager by now; its buttons take clicks.
sleep 1
geometry_of "$id"
wx=$X wy=$Y
xdotool mousemove $((wx + 504)) $((wy + 18)) click 1
wait_for 10 window_hidden "SuvraTV Zezi" || fail "To tray did not hide the window"

start_in "$WORK/two"
other=$STARTED
other_id=$(window_of "$other") || fail "a client in another directory did not start"
wait_for 20 requested /program/tv.php 2 || fail "the client in another directory did not ask for its page"
xdotool windowactivate --sync "$other_id" 2>/dev/null || true

# --- A second start in "one" hands over and ends, touching nothing. The running
# clients have done with their files until their first news check, 65.5 s after their
# start, once they have made their update check.
wait_for 20 requested /tvupdate/tvupdate.txt 2 || fail "the clients did not make their update check"
before=$(snapshot "$WORK/one")
pages=$(requests_for /program/tv.php)
start_and_wait "$WORK/one"
[ "$STATUS" = 0 ] || fail "the second start ended with status $STATUS, not 0"
alive "$first" || fail "the first client ended"
id=$(window_of "$first" 10) || fail "the first client's window did not come back from the tray"
geometry_of "$id"
[ "$X" = "$wx" ] && [ "$Y" = "$wy" ] && [ "$HEIGHT" = 366 ] ||
  fail "the window came back at $X,$Y (${HEIGHT} high), not at $wx,$wy"
wait_for 10 is_active "$id" || fail "the window that came back is not active"
sleep 2
[ "$(requests_for /program/tv.php)" = "$pages" ] || fail "the second start made a request"
[ "$(snapshot "$WORK/one")" = "$before" ] || fail "the second start touched the directory's files"
[ "$(main_windows)" = 2 ] || fail "$(main_windows) main windows, not the two clients' two"

# A start in view raises and activates the window as well.
xdotool windowactivate --sync "$other_id" 2>/dev/null || true
wait_for 10 is_active "$other_id" || fail "the other client's window could not be activated"
start_and_wait "$WORK/one"
[ "$STATUS" = 0 ] || fail "a start next to a window in view ended with status $STATUS"
wait_for 10 is_active "$id" || fail "the window in view was not activated"

# --- A client killed outright does not block the next start in its directory.
kill -KILL "$first"
wait "$first" 2>/dev/null || true
start_in "$WORK/one"
CLIENT_PID=$STARTED
window_of "$CLIENT_PID" >/dev/null || fail "no client started after the last one was killed"
alive "$other" || fail "the client in another directory ended"

# --- Two starts at the same moment give one client.
for round in 1 2; do
  dir="$WORK/three/$round"
  mkdir -p "$dir"
  start_in "$dir"
  a=$STARTED
  start_in "$dir"
  b=$STARTED
  wait_for 60 bash -c "! kill -0 $a 2>/dev/null || ! kill -0 $b 2>/dev/null" ||
    fail "round $round: both starts are still running"
  if alive "$a"; then running=$a ended=$b; else running=$b ended=$a; fi
  wait "$ended" && status=0 || status=$?
  [ "$status" = 0 ] || fail "round $round: the start that handed over ended with status $status"
  window_of "$running" >/dev/null || fail "round $round: the remaining client shows no window"
  sleep 1
  alive "$running" || fail "round $round: no client is left"
  kill "$running"
done
# --- A client that does not answer (stopped here) holds up a second start for 5 s at
# most, without spinning, and still has the request once it runs again.
dir="$WORK/stopped"
mkdir -p "$dir"
start_in "$dir"
stopped=$STARTED
stopped_id=$(window_of "$stopped") || fail "no client in $dir"
xdotool windowactivate --sync "$other_id" 2>/dev/null || true
kill -STOP "$stopped"
TIMEFORMAT='%R %U %S'
{ time start_and_wait "$dir"; } 2>"$WORK/time"
kill -CONT "$stopped"
read -r real user system <"$WORK/time"
[ "$STATUS" = 0 ] || fail "a start next to a stopped client ended with status $STATUS"
awk -v r="$real" 'BEGIN { exit !(r < 8) }' || fail "a start next to a stopped client took $real s"
awk -v u="$user" -v s="$system" 'BEGIN { exit !(u + s < 2) }' || fail "a start spent ${user} + ${system} s of CPU"
wait_for 10 is_active "$stopped_id" || fail "the stopped client did not come forward once it ran again"
kill "$stopped"

# --- Another user at the guessable name that once held the claim, accepting or never
# accepting there, does not hold up a start, nor keep a second one from handing over;
# a lock file of another user is refused, and the start says so and runs.
if [ "$(id -u)" != 0 ]; then
  echo "single_instance: ok (the cases of another user need root and were skipped)"
  exit 0
fi
as_other=(setpriv --reuid=65534 --regid=65534 --clear-groups)
listener='
import socket, sys, time
server = socket.socket(socket.AF_UNIX)
server.bind("\0" + sys.argv[1])
server.listen(1)
while sys.argv[2] == "accepting":
    server.accept()[0].close()
time.sleep(3600)
'
# Starts in directory $1 and waits for its window, at most 10 s from the start.
start_within_10s() {
  local begin=$SECONDS
  start_in "$1"
  window_of "$STARTED" 10 >/dev/null || fail "$1: no window within 10 s"
  [ $((SECONDS - begin)) -le 10 ] || fail "$1: the window took $((SECONDS - begin)) s"
}
for holder in accepting never-accepting; do
  dir="$WORK/other-user/$holder"
  mkdir -p "$dir"
  name=$(printf 'suvratv-%d-%x-%x' "$(id -u)" $(stat -c '%d %i' "$dir"))
  "${as_other[@]}" /usr/bin/python3 -c "$listener" "$name" "$holder" &
  HELPER_PIDS+=($!)
  wait_for 10 grep -q "@$name\$" /proc/net/unix || fail "the other user's listener did not start"
  start_within_10s "$dir"
  held=$STARTED
  windows=$(main_windows)
  start_and_wait "$dir"
  [ "$STATUS" = 0 ] || fail "$holder: the second start ended with status $STATUS, not 0"
  alive "$held" || fail "$holder: the first client ended"
  sleep 1
  [ "$(main_windows)" = "$windows" ] || fail "$holder: the second start showed a window of its own"
  kill "$held"
done

dir="$WORK/other-user/lock"
mkdir -p "$dir"
touch "$dir/suvratv.lock"
chown 65534:65534 "$dir/suvratv.lock"
: >"$WORK/clients.log"
start_within_10s "$dir"
grep -q "suvratv.lock\" kullanılamadı: dosya başka bir kullanıcıya ait; .* denetlemeden çalışıyor" "$WORK/clients.log" ||
  fail "the start did not say that the lock file is another user's: $(cat "$WORK/clients.log")"
[ ! -s "$dir/suvratv.lock" ] || fail "the other user's lock file was written"
echo "single_instance: ok"
