#!/usr/bin/env bash
# Records the built-in demo into docs/demo.gif with plovent itself, as a loop
# without a seam, for the README.
#
# A recording shows a run as it was: it opens with the captions over empty
# panels (the program draws only after its first wait) and its last picture
# lasts no time (auto mode ends straight after its last copy). Looped, that
# would flash the panels black once a loop. So thirteen cycles are recorded
# and gifsicle keeps the twelve between: from the first copy of cycle 1 to
# the last copy of cycle 12, whose delay is its true step, since the first
# copy of cycle 13 ended it. Cycle 13 opens with the same two frames as
# cycle 1 (fast 0, slow 0), so the loop goes on as the program would.
#
# 640 x 480, the 4:3 shape of the screen. Standard output is made the
# console, so the captions are drawn on the screen, and standard input is
# quiet, so no key ends the run.
#
# Usage: scripts/record-demo.sh [OUT.gif [BUILD-FOLDER]]
set -euo pipefail
out=$(realpath -m "${1:-$(dirname "$0")/../docs/demo.gif}")
build=$(realpath -m "${2:-$(dirname "$0")/../build}")
if ! command -v gifsicle >/dev/null; then
  echo "record-demo.sh needs gifsicle (scripts/setup.sh --test installs it)" >&2
  exit 1
fi
raw=$(mktemp --suffix=.gif)
trap 'rm -f "$raw"' EXIT
unset PLOVENT_MEMORY
PLOVENT_DISPLAY=none PLOVENT_CLOCK=virtual PLOVENT_STDOUT=console PLOVENT_RECORD="$raw" \
  PLOVENT_RECORD_SIZE=640x480 "$build/plovent" "$build/demo.pic" a 13 'Twelve frames, two speeds' </dev/null >/dev/null
# Frame 0 is the opening screen, frames 1 to 144 the twelve cycles; each
# frame whole first, so that any of them can open the loop.
gifsicle --unoptimize "$raw" '#1-144' --optimize=3 --output "$out"
echo "recorded $out"
