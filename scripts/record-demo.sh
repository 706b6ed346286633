#!/usr/bin/env bash
# Records the built-in demo into docs/demo.gif with plovent itself. Standard
# output must be the console for the captions to reach the screen, so the
# run gets a terminal of its own (script), and a quiet standard input.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/demo.gif}
sleep 60 | script -qec "PLOVENT_DISPLAY=none PLOVENT_CLOCK=virtual PLOVENT_RECORD='$out' \
  build/plovent build/demo.pic a 12 'Twelve frames, two speeds'" /dev/null >/dev/null
echo "recorded $out"
