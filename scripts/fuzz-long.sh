#!/usr/bin/env bash
# Runs every fuzz target for long: 30 minutes each by default, side by side
# (scripts/fuzz.sh does the work; its corpora grow from run to run).
#   scripts/fuzz-long.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1800}
shift || true
exec scripts/fuzz.sh "$seconds" "$@"
