#!/usr/bin/env bash
# What leaves the client from a page: a link with a new-window target and a window.open()
# from a click reach the user's browser; links of other schemes, a window.open() without
# a click and a download reach nothing; no window of the client appears; every
# permission the page asks for is refused.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/web_lib.sh"

put_page links.html /program/tv.php
start_site_and_client
wait_for 30 reported 'links loaded' || fail "the page did not load"

for name in geolocation notifications camera microphone clipboard; do
  wait_for 10 reported "permission $name=" || fail "no answer to the $name request"
  r=$(last_report "permission $name=")
  case "$name=${r#permission $name=}" in
    geolocation=denied | notifications=denied | camera=NotAllowedError | microphone=NotAllowedError | \
      clipboard=NotAllowedError) ;;
    *) fail "the $name request was answered: $r" ;;
  esac
done

windows=$(viewable_windows)
client_origin_of "$id"
# The TV view's page lies at 14,54 in the window; each link is 100x40.
click_at() { xdotool mousemove $((X + 14 + $1 + 50)) $((Y + 54 + $2 + 20)) click 1; }
for left in 0 110 220 330 440; do click_at "$left" 0; done
wait_for 10 requested /download/film.bin 1 || fail "the download link was not followed"
# The two that reach the browser, after the ones that must not: once these arrive, the
# others have been dealt with. The second waits out the second the view allows between
# two hand-offs.
click_at 0 50
wait_for 20 browser_given 1 || fail "the browser was given nothing"
sleep 1.1
click_at 110 50
wait_for 20 browser_given 2 || fail "the browser was given: $(cat "$BROWSER_LOG")"
expected="http://127.0.0.1:18080/yeni/sekme?a=1
https://example.org/haber?b=2"
[ "$(cat "$BROWSER_LOG")" = "$expected" ] || fail "the browser was given: $(cat "$BROWSER_LOG")"
[ "$(viewable_windows)" = "$windows" ] || fail "a window appeared"
[ "$(requests_for /yeni/sekme)" = 0 ] && [ "$(requests_for /kendiliginden)" = 0 ] ||
  fail "the client loaded a new window's page itself"
[ -z "$(find "$WEB_HOME" -name 'film.bin*')" ] || fail "the download was saved: $(find "$WEB_HOME" -name 'film.bin*')"
# Still the same page: no click navigated the view away.
[ "$(requests_for /program/tv.php)" = 1 ] || fail "the TV page was loaded again"
echo "web_links: ok"
