#!/usr/bin/env bash
# Sets up, builds and runs every test; then the same tests again in a build
# under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan), and
# every fuzz target for a short while (build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
ctest --test-dir build --output-on-failure -j"$(nproc)"

# The DOSBox checks run PLOVENT.COM, which no host sanitizer sees, the
# packages only repeat the first build's, and the real terminal emulators'
# screenshots judge what is shown, on timings a sanitized program slowed
# several times does not keep (the pseudo-terminal tests run the same paths
# under the sanitizers): all three are left to the first build.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOVENT_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$(nproc)"
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" -LE 'dos|packages|terminals'

scripts/fuzz.sh 20
