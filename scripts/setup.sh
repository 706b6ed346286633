#!/usr/bin/env bash
# Installs what plovent needs on a Debian machine (only what is missing) and
# builds it into build/. Pass --test to also install what the tests use.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake make pkg-config libgtest-dev libbenchmark-dev
          libchafa-dev libglib2.0-dev libncurses-dev libsdl2-dev libgif-dev libstb-dev
          libpng-dev libjpeg62-turbo-dev zlib1g-dev
          dpkg-dev zip)  # the packages target: dpkg-shlibdeps for the .deb, zip for the DOS zip
if [[ "${1:-}" == --test ]]; then
  packages+=(dosbox xvfb xdotool tmux imagemagick python3-unicorn lintian unzip
            xterm mlterm kitty)  # terminal emulators for the checks in tests/terminals
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
