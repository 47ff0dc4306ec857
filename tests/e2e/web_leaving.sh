#!/usr/bin/env bash
# A page leaves the service's site only through the user's browser: a link and a
# script's navigation to another host reach the stand-in browser while the TV view keeps
# its page; a link on the service's own host stays in the view. A page that opens a
# window at every key press, with a key held down for 3 s, starts the browser at most
# once a second.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/web_lib.sh"

put_page leaving.html /program/tv.php
put_page own.html /program/ic.html
start_site_and_client
wait_for 30 reported 'leaving loaded' || fail "the page did not load"

client_origin_of "$id"
# The TV view's page lies at 14,54 in the window; each control is 100x40.
click_at() { xdotool mousemove $((X + 14 + $1 + 50)) $((Y + 54 + 20)) click 1; }
click_at 0
wait_for 20 browser_given 1 || fail "the link to another site reached no browser"
sleep 1.1
click_at 110
wait_for 20 browser_given 2 || fail "the script's navigation reached no browser: $(cat "$BROWSER_LOG")"
expected="http://127.0.0.2:18080/dis?bag=1
http://127.0.0.2:18080/dis?betik=1"
[ "$(cat "$BROWSER_LOG")" = "$expected" ] || fail "the browser was given: $(cat "$BROWSER_LOG")"
click_at 220
wait_for 10 reported 'still tv' || fail "the TV view no longer shows its page"

# A key held down: the page asks for a window at every repeat.
sleep 1.1
: >"$BROWSER_LOG"
xdotool mousemove $((X + 14 + 300)) $((Y + 54 + 200)) click 1
xdotool keydown a
sleep 3
xdotool keyup a
wait_for 10 reported 'keys n=' || fail "the page saw no key"
keys=$(last_report 'keys n=')
keys=${keys#keys n=}
[ "$keys" -ge 20 ] || fail "the key did not repeat: $keys presses"
sleep 1
launches=$(wc -l <"$BROWSER_LOG")
[ "$launches" -ge 2 ] && [ "$launches" -le 4 ] || fail "$keys presses started the browser $launches times"

click_at 330
wait_for 20 reported 'own page loaded' || fail "the link on the service's own host left the view"
grep -q ic.html "$BROWSER_LOG" && fail "the link on the service's own host went to the browser"
[ "$(requests_for /program/tv.php)" = 1 ] || fail "the TV page was loaded again"
echo "web_leaving: ok ($keys presses, $launches launches)"
