#!/usr/bin/env bash
# The demo in a real window with a real SDL audio device: SDL's "disk" driver stands in for a
# sound card and writes what the device played to a file, which holds the demo's music
# and voice: the recorded output must not be silent. Then a MIDI file in a window, through the
# synthesizer module, the same way.
#
# Usage: sound_xvfb.sh MAVELT_BINARY DEMO_DIR. Exits 77 (skipped) when Xvfb or sox is missing.

set -u
MAVELT=${1:?usage: sound_xvfb.sh MAVELT_BINARY DEMO_DIR}
DEMO=${2:?usage: sound_xvfb.sh MAVELT_BINARY DEMO_DIR}
. "$(dirname "$0")/xvfb_session.sh"
xvfb_require Xvfb sox
xvfb_session sound-xvfb
xvfb_start

cp -r "$DEMO" "$TMP/game"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$TMP/played.raw" SDL_RENDER_DRIVER=software \
  "$MAVELT" "$TMP/game" >"$TMP/game.log" 2>&1 &
GAME_PID=$!
# The demo waits for a click after its first page; four seconds hold the music and the voice.
sleep 4
kill "$GAME_PID" 2>/dev/null
wait "$GAME_PID" 2>/dev/null
GAME_PID=""

if [ ! -s "$TMP/played.raw" ]; then
  echo "FAIL: the audio device wrote nothing"
  cat "$TMP/game.log"
  exit 1
fi
# Peak level of a stretch of the device's output (16-bit stereo at 44,100 Hz).
peak() {
  sox -t raw -r 44100 -e signed -b 16 -c 2 "$TMP/played.raw" -n trim "$1" "$2" stat 2>&1 |
    awk '/Maximum amplitude/ {print $3}'
}
whole=$(peak 0 4)
echo "peak of the device output: $whole"
if ! awk -v p="$whole" 'BEGIN { exit !(p > 0.05) }'; then
  echo "FAIL: the device played silence"
  exit 1
fi

# MIDI in a window: the synthesizer module is loaded from beside the program on the first MIDI
# file. (Skipped without a General MIDI sound font.)
if [ -z "${MAVELT_SOUNDFONT-unset}" ] || ! ls /usr/share/sounds/sf2/*.sf2 >/dev/null 2>&1; then
  echo "PASS (MIDI skipped: no sound font)"
  exit 0
fi
mkdir -p "$TMP/midi"
printf '*define\r\ngame\r\n*start\r\nplay "t.mid"\r\nwait 3000\r\nend\r\n' >"$TMP/midi/0.txt"
# One track: middle C held for a second at 96 ticks a beat and 120 beats a minute.
printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\15\0\220\74\144\201\100\200\74\0\0\377\57\0' \
  >"$TMP/midi/t.mid"
rm -f "$TMP/played.raw"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$TMP/played.raw" SDL_RENDER_DRIVER=software \
  timeout 20 "$MAVELT" "$TMP/midi" >"$TMP/midi.log" 2>&1
midi=$(peak 0 3)
echo "peak of the MIDI output: $midi"
if ! awk -v p="$midi" 'BEGIN { exit !(p > 0.005) }'; then
  echo "FAIL: the MIDI file played silence"
  cat "$TMP/midi.log"
  exit 1
fi
echo "PASS"
