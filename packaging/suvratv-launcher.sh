#!/bin/sh
# Starts the client in the user's own data directory, where it keeps its message store,
# its settings and its notice sound. The bundled sound is placed there only when the
# user has none.
set -e
data="${XDG_DATA_HOME:-$HOME/.local/share}/suvratv"
mkdir -p "$data"
if [ ! -e "$data/type.wav" ]; then
  cp "@SUVRATV_SHARE_DIR@/type.wav" "$data/type.wav"
fi
cd "$data"
exec "@SUVRATV_LIBEXEC_DIR@/suvratv"
