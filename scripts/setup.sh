#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
#
#   scripts/setup.sh panel   the host, the modules and the art generator (`make panel`)
#   scripts/setup.sh         everything: the panel set and the test set (`make test`)
#
# One package per line, so that lists from several branches merge cleanly.
set -euo pipefail
set_name=${1:-all}
case "$set_name" in
    panel|all) ;;
    *) echo "usage: scripts/setup.sh [panel]" >&2; exit 2 ;;
esac

# What `make panel` needs: the native host and modules, optimised, and the art.
panel_packages=(
    cmake
    make
    g++
    pkg-config
    ccache
    python3
    libcairo2-dev
    libfontconfig-dev
    fonts-liberation2
    libimagequant-dev
    nlohmann-json3-dev
)
# What the tests, the benchmarks, the Windows and i386 builds, the fuzz targets,
# the live page and the release need on top.
test_packages=(
    # unit tests and benchmarks
    libgtest-dev
    libbenchmark-dev
    # the Windows builds and running them
    g++-mingw-w64-i686-posix
    g++-mingw-w64-x86-64-posix
    binutils-mingw-w64
    wine64
    wine32:i386
    # the fuzz targets
    clang
    libclang-rt-14-dev
    # the i386 runner of the shipped modules
    g++-multilib
    qemu-user-static
    # the live page's server
    libboost-dev
    libdeflate-dev
    # the browser tests
    chromium
    # FlightGear as a world for the tests and `make fly`: the simulator and its
    # base data, a virtual screen (xvfb, xauth) and a session bus (dbus)
    flightgear
    flightgear-data-base
    xvfb
    xauth
    dbus
    # the emulated 32-bit PC of the windows32 tests (tests/vm32)
    qemu-system-x86
    debootstrap
    e2fsprogs
)

packages=("${panel_packages[@]}")
[ "$set_name" = all ] && packages+=("${test_packages[@]}")

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ "$set_name" = all ]; then
    # 32-bit wine (the shipped i686 files under the real loader) comes from Debian's
    # i386 architecture; adding it makes wine32:i386 missing, so the lists are updated below.
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $sudo dpkg --add-architecture i386
    fi
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node and npm for the browser tests: Debian's, unless a node with its npm is there.
if [ "$set_name" = all ]; then
    command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
if [ "$set_name" = all ]; then
    # The browser tests' driver (playwright-core, at the version the lock file pins).
    live="$(dirname "$0")/../tests/live"
    if [ ! -d "$live/node_modules/playwright-core" ]; then
        (cd "$live" && npm ci --no-audit --no-fund)
    fi
fi
