#!/usr/bin/env bash
# Records the built-in demo into docs/demo.gif with plovent itself, at the
# 4:3 shape of the screen it is drawn for (640 x 480: each pixel twice as
# wide, rows repeated two or three times). Standard output is made the
# console, so the captions are drawn on the screen, and standard input is
# quiet, so no key ends the run.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/demo.gif}
PLOVENT_DISPLAY=none PLOVENT_CLOCK=virtual PLOVENT_STDOUT=console PLOVENT_RECORD="$out" \
  PLOVENT_RECORD_SIZE=640x480 build/plovent build/demo.pic a 12 'Twelve frames, two speeds' </dev/null >/dev/null
echo "recorded $out"
