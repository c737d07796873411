#!/usr/bin/env bash
# Installs the Debian packages the project needs, or says how to.
# --fuzz: also clang and its libFuzzer runtime, for the fuzz targets (fuzz/),
# and Python for the thread-safety check that runs clang.
set -euo pipefail
packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev xorriso
          libfreetype-dev libpng-dev libsdl2-dev fonts-liberation xvfb xauth
          libboost-dev chromium chromium-driver)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-dev python3)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The browser test's Playwright comes from npm (the machine's Node.js will do).
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "Missing Debian packages. Run:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
