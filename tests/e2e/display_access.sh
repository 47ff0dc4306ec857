#!/usr/bin/env bash
# The test display lets in what scripts/with-x.sh runs, through the cookie it hands on,
# and nothing that comes without that cookie or with another.
source "$(dirname "$0")/lib.sh"

xdpyinfo >/dev/null 2>&1 || fail "the command cannot reach its own display $DISPLAY"
[ "$(stat -c %a "$XAUTHORITY")" = 600 ] || fail "the cookie file $XAUTHORITY is open to others"
XAUTHORITY=/dev/null xdpyinfo >/dev/null 2>&1 && fail "a client without the cookie reached the display"
xauth -q -f "$WORK/other" add "$DISPLAY" . "$(mcookie)" 2>/dev/null
XAUTHORITY="$WORK/other" xdpyinfo >/dev/null 2>&1 && fail "a client with another cookie reached the display"
echo "display_access: ok"
