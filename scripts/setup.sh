#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
packages=(
    cmake make g++ pkg-config
    libgtest-dev libbenchmark-dev
    libcairo2-dev libfontconfig-dev fonts-liberation2 libimagequant-dev
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64
    wine64 wine32:i386 python3 ccache
    clang libclang-rt-14-dev
    g++-multilib qemu-user-static
    libboost-dev libdeflate-dev nlohmann-json3-dev chromium
    # The emulated 32-bit PC of the windows32 tests (tests/vm32)
    qemu-system-x86 debootstrap e2fsprogs
)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
# 32-bit wine (the shipped i686 files under the real loader) comes from Debian's
# i386 architecture; adding it makes wine32:i386 missing, so the lists are updated below.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node and npm for the browser test: Debian's, unless a node with its npm is there.
command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
# The browser test's driver (playwright-core, at the version the lock file pins).
live="$(dirname "$0")/../tests/live"
if [ ! -d "$live/node_modules/playwright-core" ]; then
    (cd "$live" && npm ci --no-audit --no-fund)
fi
