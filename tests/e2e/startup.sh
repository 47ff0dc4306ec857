#!/usr/bin/env bash
# The client started in an empty directory against the demo service: its window, its
# data files, its first requests, and its end when the window is closed.
source "$(dirname "$0")/lib.sh"

start_service
start_client_in
geometry_of "$id"
[ "$WIDTH" = 549 ] && [ "$HEIGHT" = 366 ] || fail "window is ${WIDTH}x${HEIGHT}, not 549x366"
# Centred on the 1024 × 768 screen (the half pixel may fall either way).
[ "$X" -ge 237 ] && [ "$X" -le 238 ] && [ "$Y" = 201 ] || fail "window at $X,$Y, not centred"
xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "the window has a taskbar entry"
extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed 's/.*= //')
case "$extents" in *"not found"* | "" | "0, 0, 0, 0") ;; *) fail "the window has a frame: $extents" ;; esac

wait_for 20 requested /program/tv.php 1 || fail "the TV page was not requested"
[ "$(requests_for /sohbet/sohbet.php)" = 0 ] || fail "the chat page was requested at start-up"

[ -f "$home/kayit.svr" ] || fail "no kayit.svr"
expected=$(printf 'SuvraTV Zezi%38s' '')$(printf 'SuvraTV Zezi%38s' '')$(printf 'SuvraTV Zezi%38s' '')$(printf 'SuvraTV Zezi%88s' '')$(printf 'bos%7s' '')
[ "$(cat "$home/kayit.svr")" = "$expected" ] && [ "$(stat -c %s "$home/kayit.svr")" = 260 ] ||
  fail "kayit.svr does not hold exactly the placeholder record"
[ ! -e "$home/ayarlar.svr" ] || fail "ayarlar.svr was created at start-up"

# About five seconds after start-up the update check asks for the news text once.
wait_for 15 requested /tvupdate/tvupdate.txt 1 || fail "no update check"
sleep 2
[ "$(requests_for /tvupdate/tvupdate.txt)" = 1 ] || fail "the update check ran more than once"
[ -f "$home/ayarlar.svr" ] || fail "the update check did not open ayarlar.svr"

close_client "$id"
echo "startup: ok"
