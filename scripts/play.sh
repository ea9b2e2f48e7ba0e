#!/usr/bin/env bash
# `make play`: the autopilot plays the campaign's first map from a new game, in a window
# where there is a screen to open one on, headless where there is none. Either way on a
# throwaway save in build/play-data, printing the saved game at the end.
set -u
exe=./build/release/gatefall
data=build/play-data
# Headless the narration is read, not watched: two minutes of play, map 1 and the way on.
headless() {
  rm -rf "$data"
  exec "$exe" play --headless --bot --map 1 --seed 7 --seconds 120 --data-dir "$data" --show-save
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "make play: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); the bot plays headless"
  headless
fi

# A window that cannot open stops the run before anything is played or saved: nothing on
# standard output, status 1. Then the same game is played headless.
rm -rf "$data"
err=$(mktemp)
out=$(mktemp)
trap 'rm -f "$err" "$out"' EXIT
# Line by line, so the narration shows as it happens.
stdbuf -oL "$exe" play --bot --map 1 --seed 7 --data-dir "$data" --show-save 2>"$err" | tee "$out"
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ] && [ ! -s "$out" ]; then
  reason=$(grep "^gatefall: " "$err" | tail -n 1 | sed "s/^gatefall: //; s/;.*//")
  echo "make play: no window could be opened (${reason:-no reason given}); the bot plays headless"
  rm -f "$err" "$out"
  headless
fi
cat "$err" >&2
exit "$status"
