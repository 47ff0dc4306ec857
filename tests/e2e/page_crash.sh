#!/usr/bin/env bash
# The TV view's page process killed as soon as the page is back, until the view holds the
# reloads back: on real processes, each death is followed by a reload, at once for the
# first three deaths and only after a wait for the fourth, which makes a crash loop. The
# main window, the tray icon and the data files carry on untouched. The waits that follow
# are the schedule's own, proven by its tables in the headless suite.
source "$(dirname "$0")/lib.sh"

DEATHS=4
# The least wait before each reload, in seconds: the first three deaths come back at
# once, the fourth, within the same minute, waits the crash loop's first wait.
least_wait() { if [ "$1" -le 3 ]; then echo 1; else echo 5; fi; }

# No news: no notifier page, whose process could be taken for the TV page's.
: >"$WORK/empty.txt"
start_service --news-file "$WORK/empty.txt"
start_client_in
wait_for 20 requested /program/tv.php 1 || fail "the TV page was not requested"
# The update check opens ayarlar.svr about five seconds after start-up.
wait_for 20 test -f "$home/ayarlar.svr" || fail "no ayarlar.svr"
sleep 1
files_sum() { md5sum "$home/kayit.svr" "$home/ayarlar.svr"; }
files_before=$(files_sum)
started=$SECONDS

# The page processes are forked by the web engine's zygote, a child of the client: the
# client's grandchildren. At start-up the TV page is the only page loaded, and its
# process the first to start; after a reload, the page is in the process that appeared.
page_processes() {
  local parent
  for parent in $(pgrep -P "$CLIENT_PID"); do pgrep -P "$parent" || true; done
}
start_tick() { awk '{ print $22 }' "/proc/$1/stat" 2>/dev/null; }
oldest_page_process() {
  local pid
  for pid in $(page_processes); do echo "$(start_tick "$pid") $pid"; done | sort -n | awk 'NR == 1 { print $2 }'
}
# A page process that was not there before (the list in $1), and is running.
new_page_process() {
  local pid
  for pid in $(page_processes); do
    case " $1 " in *" $pid "*) continue ;; esac
    kill -0 "$pid" 2>/dev/null && echo "$pid" && return 0
  done
  return 1
}

wait_for 10 oldest_page_process || fail "no page process"
tv=$(oldest_page_process)
page_back() { tv=$(new_page_process "$before"); }
# Whether $1 seconds is at least $2 seconds. The client's wait starts after the kill
# and the request is seen after it is logged: the time measured here can only be longer.
at_least() { awk -v got="$1" -v least="$2" 'BEGIN { exit !(got >= least - 0.05) }'; }

waits=()
for death in $(seq 1 "$DEATHS"); do
  before=" $(page_processes | tr '\n' ' ') "
  requests=$(requests_for /program/tv.php)
  kill -KILL "$tv"
  killed=$EPOCHREALTIME
  wait_for 120 requested /program/tv.php $((requests + 1)) ||
    fail "death $death: the TV page was not requested again"
  back=$EPOCHREALTIME
  wait=$(awk -v a="$killed" -v b="$back" 'BEGIN { printf "%.2f", b - a }')
  waits+=("$wait")
  tv=""
  wait_for 30 page_back || fail "death $death: no page process for the TV page"
  kill -0 "$CLIENT_PID" 2>/dev/null || fail "death $death: the client ended"
  xdotool search --onlyvisible --name "^SuvraTV Zezi\$" >/dev/null || fail "death $death: the main window is gone"
  least=$(least_wait "$death")
  # Lower bounds only: a loaded machine makes every wait longer, never shorter.
  at_least "$wait" "$least" || fail "death $death: reloaded after ${wait} s, sooner than ${least} s"
  echo "death $death: page requested again after ${wait} s (least ${least} s)"
done
elapsed=$((SECONDS - started))

# The first deaths come back within about two seconds; allow a loaded machine.
for death in 1 2 3; do
  at_least "${waits[death - 1]}" 10 && fail "death $death took ${waits[death - 1]} s to come back"
done
# The page is alive: its process stays up.
sleep 3
kill -0 "$tv" 2>/dev/null || fail "the TV page's process did not stay up after the last reload"
[ "$(requests_for /program/tv.php)" = $((DEATHS + 1)) ] ||
  fail "the TV page was requested $(requests_for /program/tv.php) times, not $((DEATHS + 1))"
[ "$(files_sum)" = "$files_before" ] || fail "kayit.svr or ayarlar.svr changed"
tray_icon_position >/dev/null || fail "the tray icon is gone"
echo "page_crash: $DEATHS deaths survived in $elapsed s"

close_client "$id"
echo "page_crash: ok"
