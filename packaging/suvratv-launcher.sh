#!/bin/sh
# Starts the client in the user's own data directory, where it keeps its message store,
# its settings and its notice sound. The bundled sound is placed there only when the
# user has none: whatever is there under that name (even a broken link) is theirs.
# The client's paths are found from this script's own place, so the installed tree
# works under any prefix.
here=$(dirname "$(readlink -f "$0")")
client="$here/@LAUNCHER_TO_CLIENT@"
sound="$here/@LAUNCHER_TO_SOUND@"

# A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
case "${XDG_DATA_HOME:-}" in
  /*) data="$XDG_DATA_HOME/suvratv" ;;
  *) data="${HOME:?HOME is not set}/.local/share/suvratv" ;;
esac

# The data directory and what the client makes there are the user's alone: others may
# neither read the messages and settings nor put files there for the client to take.
umask 077
mkdir -p "$data" && chmod go-rwx "$data" && cd "$data" || {
  echo "suvratv: cannot use the data directory $data" >&2
  exit 1
}
if [ ! -e type.wav ] && [ ! -L type.wav ]; then
  # A failed copy is no reason not to start: the client then goes without its sound.
  cp -n "$sound" type.wav 2>/dev/null || true
fi

# The client places, shapes and stacks its own windows, which it can only do as an X11
# client (natively or through XWayland).
QT_QPA_PLATFORM=xcb
export QT_QPA_PLATFORM
# The client's own options (--tray) go on to it.
exec "$client" "$@"
