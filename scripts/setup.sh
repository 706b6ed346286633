#!/usr/bin/env bash
# Installs what plovent needs on a Debian machine (only what is missing) and
# builds it into build/. Pass --test to also install what the tests use.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake make pkg-config libgtest-dev libbenchmark-dev
          libchafa-dev libglib2.0-dev libpcre2-dev libncurses-dev libsdl2-dev libgif-dev libstb-dev libxxhash-dev
          libpng-dev libjpeg62-turbo-dev libexif-dev libwebp-dev zlib1g-dev libx11-dev
          dpkg-dev zip)  # the packages target: dpkg-shlibdeps for the .deb, zip for the DOS zip
if [[ "${1:-}" == --test ]]; then
  packages+=(dosbox xvfb xdotool tmux imagemagick python3-unicorn lintian unzip)
  # A Wayland compositor for the window's tests, and the window decorations
  # a desktop has with it.
  packages+=(weston libdecor-0-plugin-1-cairo)
  # scripts/record-demo.sh and its test: the README's looping GIF.
  packages+=(gifsicle)
  # Terminal emulators for the checks in tests/terminals, the font they are
  # also checked in, and numpy to read their screenshots.
  packages+=(xterm mlterm kitty fonts-dejavu-core python3-numpy)
  # The web build (esbuild bundles the page's scripts) and its page's tests
  # in headless chromium.
  packages+=(emscripten esbuild chromium nodejs)
  # The fuzzing build: clang with libFuzzer and the sanitizers' runtimes.
  packages+=(clang lld libclang-rt-14-dev)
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

if [[ "${1:-}" == --test ]]; then
  # The page's npm packages (its GIF encoder, puppeteer-core for its tests),
  # exactly as package-lock.json has them; again only when the lock changed.
  if ! command -v npm >/dev/null; then
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo=sudo
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends npm >/dev/null
  fi
  if ! cmp -s web/package-lock.json web/node_modules/.installed-lock.json; then
    (cd web && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.installed-lock.json)
  fi
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
