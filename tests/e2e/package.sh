#!/usr/bin/env bash
# The Debian package on this very machine: built with CPack, installed with apt-get, its
# launcher started as the desktop entry starts it, then removed again. It changes the
# system, so it runs only as root, and it leaves no package behind.
source "$(dirname "$0")/lib.sh"

skip() {
  echo "package: skipped ($1)"
  exit 77
}
[ "$(id -u)" = 0 ] || skip "installing a package needs root"
for tool in apt-get dpkg-deb dpkg-query cpack lintian appstreamcli; do
  command -v "$tool" >/dev/null || skip "$tool is missing"
done
dpkg-query -W -f='${Status}' suvratv 2>/dev/null | grep -q ' installed$' &&
  skip "a suvratv package is installed already"

installed=0
remove_package() {
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq suvratv >"$WORK/remove.log" 2>&1
}
trap '[ "$installed" = 1 ] && remove_package; e2e_cleanup' EXIT

(cd "$BUILD" && cpack -G DEB -B "$WORK/deb") >"$WORK/cpack.log" 2>&1 || { cat "$WORK/cpack.log"; fail "cpack failed"; }
deb=$(ls "$WORK"/deb/suvratv_*.deb)

[ "$(dpkg-deb -f "$deb" Package)" = suvratv ] && [ "$(dpkg-deb -f "$deb" Version)" = 2.1 ] ||
  fail "the package is not suvratv 2.1"
depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | awk '{ print $1 }')
for needed in libqt6webenginewidgets6 libqt6webenginecore6-bin libqt6multimedia6 libcurl4 fonts-liberation2 \
  fonts-dejavu-core; do
  grep -qx "$needed" <<<"$depends" || fail "the package does not depend on $needed"
done

# Debian's own checks: no errors (warnings and notes are looked at by hand).
lintian --fail-on error "$deb" >"$WORK/lintian.log" 2>&1 ||
  { cat "$WORK/lintian.log"; fail "lintian finds errors in the package"; }

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log"; fail "apt-get install failed"; }
installed=1

files=(
  /usr/bin/suvratv
  /usr/lib/suvratv/suvratv
  /usr/share/suvratv/type.wav
  /usr/share/applications/suvratv.desktop
  /usr/share/icons/hicolor/16x16/apps/suvratv.png
  /usr/share/icons/hicolor/32x32/apps/suvratv.png
  /usr/share/icons/hicolor/48x48/apps/suvratv.png
  /usr/share/icons/hicolor/256x256/apps/suvratv.png
  /usr/share/metainfo/com.suvratv.Zezi.metainfo.xml
  /usr/share/doc/suvratv/copyright
  /usr/share/doc/suvratv/changelog.gz
  /usr/share/man/man1/suvratv.1.gz
)
for f in "${files[@]}"; do [ -f "$f" ] || fail "$f was not installed"; done
appstreamcli validate --no-net /usr/share/metainfo/com.suvratv.Zezi.metainfo.xml >"$WORK/appstream.log" 2>&1 ||
  { cat "$WORK/appstream.log"; fail "the AppStream metadata is not valid"; }
grep -q 'Permission is hereby granted' /usr/share/doc/suvratv/copyright || fail "the copyright file lacks the licence"
[ "$(zcat /usr/share/man/man1/suvratv.1.gz | sed -n 's/^\.TH \([A-Z]*\) 1 .*/\1/p')" = SUVRATV ] ||
  fail "the manual page is not suvratv(1)"
entry=/usr/share/applications/suvratv.desktop
desktop-file-validate --no-hints "$entry" || fail "the desktop entry is not valid"
key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(command -v "$(key Exec)")" = /usr/bin/suvratv ] || fail "the desktop entry does not start the launcher"
[ "$(key Icon)" = suvratv ] && [ "$(key Terminal)" = false ] || fail "the desktop entry's icon or terminal is wrong"
[[ ";$(key Categories)" == *";TV;"* && ";$(key Categories)" == *";Network;"* ]] || fail "the entry is not under TV and Network"

# The launcher, as the desktop starts it, from elsewhere: it places the client in the
# per-user data directory. Cases: XDG_DATA_HOME ("-" unset), the directory expected, and
# whether the user has a sound of their own there already.
own_sound="$WORK/own.wav"
printf 'RIFF my own sound' >"$own_sound"
cases=(
  "$WORK/xdg $WORK/xdg/suvratv no"
  "- $WORK/home/.local/share/suvratv yes"
  "relative/path $WORK/home/.local/share/suvratv no"
)
mkdir -p "$WORK/home" "$WORK/elsewhere"
for case in "${cases[@]}"; do
  read -r xdg data own <<<"$case"
  rm -rf "$data"
  if [ "$own" = yes ]; then
    mkdir -p "$data"
    cp "$own_sound" "$data/type.wav"
  fi
  if [ "$xdg" = - ]; then settings=(-u XDG_DATA_HOME); else settings=(XDG_DATA_HOME="$xdg"); fi
  (cd "$WORK/elsewhere" && exec env "${settings[@]}" HOME="$WORK/home" suvratv) >"$WORK/client.log" 2>&1 &
  CLIENT_PID=$!
  id=$(window_named "SuvraTV Zezi") || fail "XDG_DATA_HOME=$xdg: no window"
  wait_for 10 test -f "$data/kayit.svr" || fail "XDG_DATA_HOME=$xdg: no kayit.svr in $data"
  if [ "$own" = yes ]; then
    cmp -s "$own_sound" "$data/type.wav" || fail "the user's own type.wav was overwritten"
  else
    cmp -s /usr/share/suvratv/type.wav "$data/type.wav" || fail "XDG_DATA_HOME=$xdg: the bundled sound is not in $data"
  fi
  [ -z "$(ls -A "$WORK/elsewhere")" ] || fail "XDG_DATA_HOME=$xdg: files made where the launcher was started"
  geometry_of "$id"
  xdotool mousemove $((X + 527)) $((Y + 18)) click 1   # Kapat
  client_ends_well "XDG_DATA_HOME=$xdg"
done

remove_package || { cat "$WORK/remove.log"; fail "apt-get remove failed"; }
installed=0
! dpkg-query -W -f='${Status}' suvratv 2>/dev/null | grep -q ' installed$' || fail "the package is still installed"
for f in "${files[@]}" /usr/lib/suvratv /usr/share/suvratv; do [ ! -e "$f" ] || fail "$f is left after removal"; done
echo "package: ok"
