#!/usr/bin/env bash
# Makes the MP3 fixtures of tests/data/mp3 with sox and lame: half a second of a 440 Hz sine at
# every sample rate the encoder writes (MPEG-1 at 32 to 48 kHz, MPEG-2 at 16 to 24 kHz, MPEG-2.5
# at 8 to 12 kHz), mono and stereo, with the encoder's information frame; and three without it,
# whose length only their frames tell. The tests take the files as they are: run this only to
# make them again (apt-get install sox lame).
set -euo pipefail
out="$(cd "$(dirname "$0")/../.." && pwd)/tests/data/mp3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

encode() { # rate channels name [lame options...]
    local rate="$1" channels="$2" name="$3"
    shift 3
    sox -n -r "$rate" -c "$channels" -b 16 "$work/in.wav" synth 0.5 sine 440 vol 0.5
    lame --quiet --resample "$(awk -v r="$rate" 'BEGIN { print r / 1000 }')" -b 64 "$@" "$work/in.wav" "$out/$name"
}

for rate in 8000 11025 12000 16000 22050 24000 32000 44100 48000; do
    encode "$rate" 1 "sine-$rate-mono.mp3"
    encode "$rate" 2 "sine-$rate-stereo.mp3"
done

for rate in 8000 22050 44100; do
    encode "$rate" 2 "sine-$rate-stereo-untagged.mp3" -t
done
