#!/usr/bin/env bash
# The installed launcher with the usual umask of 022 and a fresh home: the data directory
# it makes, and one that was there already open to others, are the user's alone, and
# nothing that it or the client makes under the home can be read by others.
source "$(dirname "$0")/lib.sh"

cmake --install "$BUILD" --prefix "$WORK/prefix" >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log"; fail "cmake --install failed"; }

# Runs the launcher with home $1 until the client has made its files, then ends it.
run_launcher() {
  (umask 022 && cd "$WORK" && exec env -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$1" "$WORK/prefix/bin/suvratv") \
    >"$WORK/client.log" 2>&1 &
  CLIENT_PID=$!
  CLIENT_PIDS+=("$CLIENT_PID")
  window_named "SuvraTV Zezi" >/dev/null || fail "no window; $(cat "$WORK/client.log")"
  wait_for 10 test -f "$1/.local/share/suvratv/kayit.svr" || fail "no kayit.svr in the data directory"
  # The web views have made their storage and cache by now.
  sleep 3
  kill "$CLIENT_PID"
  wait "$CLIENT_PID" 2>/dev/null || true
}
mode() { stat -c %a "$1"; }
open_to_others() { find "$1" -mindepth 1 -perm /077 -printf '%m %p\n'; }

# --- A fresh home.
home="$WORK/fresh"
mkdir "$home"
run_launcher "$home"
data="$home/.local/share/suvratv"
[ "$(mode "$data")" = 700 ] || fail "the new data directory has mode $(mode "$data"), not 700"
for made in kayit.svr type.wav; do [ -f "$data/$made" ] || fail "the launcher and the client did not make $made"; done
others=$(open_to_others "$home")
[ -z "$others" ] || fail "files made under the home are open to others: $others"

# --- A data directory made earlier with mode 0755, with a sound of the user's own.
home="$WORK/earlier"
data="$home/.local/share/suvratv"
(umask 022 && mkdir -p "$data" && printf 'RIFF my own sound' >"$data/type.wav")
run_launcher "$home"
[ "$(mode "$data")" = 700 ] || fail "the data directory made earlier has mode $(mode "$data"), not 700"
[ "$(cat "$data/type.wav")" = 'RIFF my own sound' ] || fail "the user's own sound was replaced"
others=$(open_to_others "$data" | grep -v " $data/type.wav\$" || true)
[ -z "$others" ] || fail "files the client made are open to others: $others"
echo "launcher: ok"
