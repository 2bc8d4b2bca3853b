#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
packages=(
    cmake make g++ pkg-config
    libgtest-dev libbenchmark-dev
    libcairo2-dev libfontconfig-dev fonts-liberation2 libimagequant-dev
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64
    wine64 python3 ccache
    clang libclang-rt-14-dev
    g++-multilib qemu-user-static
    libboost-dev libdeflate-dev chromium
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node and npm for the browser test: Debian's, unless a node with its npm is there.
command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
# The browser test's driver (playwright-core, at the version the lock file pins).
live="$(dirname "$0")/../tests/live"
if [ ! -d "$live/node_modules/playwright-core" ]; then
    (cd "$live" && npm ci --no-audit --no-fund)
fi
