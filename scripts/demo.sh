#!/usr/bin/env bash
# Sets up and builds plovent, then plays the built-in demo in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
echo
echo "Playing the demo: 12 cycles, about 24 seconds. Any key stops it (Escape: exit status 2)."
sleep 1
status=0
build/plovent build/demo.pic a 12 "Twelve frames, two speeds" || status=$?
echo "plovent ended with exit status $status."
echo
echo "Play your own animation:"
echo "  build/plovent-pack frame01.png ... frame12.png -o my.pic   # or one animated GIF"
echo "  build/plovent my.pic                 # until a key"
echo "  build/plovent my.pic a 3 \"My text\"   # three cycles, then exit status 0"
