#!/usr/bin/env bash
# Makes resources/type.wav, the notification chime: two bell-like notes, a
# descending major third (C#6 then A5), each a sine with a quiet octave
# partial and a soft attack and decay. About 0.4 s, 16-bit PCM mono 22050 Hz,
# peak at -6 dBFS.
#
# Usage: tools/make_sound.sh [output-file]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-"$here/../resources/type.wav"}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

rate=22050
note_len=0.28   # each note
second_at=0.12  # start of the second note; total length = 0.12 + 0.28 = 0.40 s

# -R: fixed seeds, so repeated runs give the same bytes.
note() { # frequency start-offset out
    local f=$1 f2
    f2=$(awk "BEGIN{print $1 * 2}")
    sox -R -n -r "$rate" -c 2 -b 32 -e floating-point "$tmp/raw.wav" \
        synth "$note_len" sine "$f" sine "$f2"
    # fundamental + a quiet octave; 8 ms soft attack, then a smooth decay to silence
    sox -R "$tmp/raw.wav" -c 1 "$3" remix 1v0.85,2v0.15 \
        fade h 0.008 fade q 0 "$note_len" 0.27 pad "$2" 0
}

note 1108.73 0 "$tmp/n1.wav"
note 880.00 "$second_at" "$tmp/n2.wav"

# -D: no dithering, so the output is identical from run to run.
sox -R -D -m "$tmp/n1.wav" "$tmp/n2.wav" -r "$rate" -c 1 -b 16 -e signed-integer \
    -t wav "$out" gain -n -6
echo "sound written to $out"
