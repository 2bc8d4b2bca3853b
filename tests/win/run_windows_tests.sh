#!/usr/bin/env bash
# Runs a Windows build (host library + modules + test driver) under wine, one
# scenario per call:
#
#   run_windows_tests.sh prefix      BUILD WORK_DIR   fresh wine prefix, no display driver
#   run_windows_tests.sh lifecycle   BUILD WORK_DIR   every gauge of Korvane and of Sollwick
#                                                     loaded, run, clicked, removed, unloaded;
#                                                     the loaded images' exports and imports
#   run_windows_tests.sh click-sound BUILD WORK_DIR   two clicks reach the audio output
#   run_windows_tests.sh find-window BUILD WORK_DIR   executable names select the window class
#   run_windows_tests.sh no-device   BUILD WORK_DIR   no sound device: sound off, gauges work
#   run_windows_tests.sh cleanup     BUILD WORK_DIR   stops the prefix's wineserver
#
# Without MODULE_DIR: the x86_64 build (make win64) with its own modules under wine64.
# With a fourth argument MODULE_DIR: the i686 driver of BUILD (make win32-driver)
# under 32-bit wine, driving the modules in MODULE_DIR (the shipped dist/ files).
#
# The windows32_* tests run the i686 form on an emulated 32-bit PC (tests/vm32/run.sh),
# with DRIVER_TIMEOUT (seconds per driver run, default 180) raised for the emulation,
# and CLICK_LENGTH_RANGE (default "0.8 1.2", the bounds of each burst of sound as
# multiples of the click's length) widened: under software emulation wine's sound
# mixer runs late, so a burst is cut short, split or runs into the next mix; then the
# sound of both clicks together is checked against the bounds, not each burst.
#
# A missing Windows build is a failure, not a skip. The one skip (exit 77): a
# kernel that refuses to start 32-bit programs at all, which no package can mend.
set -euo pipefail

scenario=$1
build=$(realpath -m "$2")
work=$(realpath -m "$3")
export WINEPREFIX=$work/prefix
export WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY
driver=$build/bin/korvane-win-driver.exe
if [ $# -ge 4 ]; then
    bits=32
    wine=/usr/lib/wine/wine
    modules=$(realpath -m "$4")
    make_hint="run 'make dist win32-driver'"
else
    bits=64
    wine=/usr/lib/wine/wine64
    modules=$build/modules
    make_hint="run 'make win64'"
fi

# The click: WAVE 30 holds 6014 bytes of 16-bit mono at 22050 samples/s.
click_seconds=$(awk 'BEGIN { print 6014 / 2 / 22050 }')

fail() { echo "FAIL: $*" >&2; exit 1; }

windows_path() { echo "Z:${1//\//\\}"; }

need_build() {
    [ -x "$wine" ] || fail "$bits-bit wine is not installed ($wine): run scripts/setup.sh"
    if [ $bits = 32 ]; then
        local out rc=0
        out=$("$wine" --version 2>&1) || rc=$?
        if [ $rc = 126 ] && [[ $out == *"Exec format error"* ]]; then
            echo "SKIP: this kernel starts no 32-bit program: $out"
            dmesg 2>/dev/null | grep -i -m2 -E 'ia-?32|32-bit emulation' || true
            exit 77
        fi
        [ $rc = 0 ] || fail "32-bit wine does not start: $out"
    fi
    [ -f "$driver" ] || fail "no $bits-bit Windows test driver at $driver: $make_hint"
    for m in Korvane Sollwick; do
        [ -f "$modules/$m.gau" ] || fail "no $m.gau in $modules: $make_hint"
    done
    [ -d "$WINEPREFIX" ] || fail "no wine prefix at $WINEPREFIX (the prefix step failed)"
}

# A private HOME per scenario; with an .asoundrc, everything played goes to
# $1/out.raw as 16-bit stereo at 44100 frames/s (the plug converts wine's mix).
private_home() {
    local home=$work/$1-$bits
    rm -rf "$home"
    mkdir -p "$home"
    if [ "${2:-}" = sound ]; then
        cat > "$home/.asoundrc" <<EOF
pcm.!default {
  type plug
  slave { pcm "rawfile"; format S16_LE; rate 44100; channels 2 }
}
pcm.rawfile {
  type file
  slave.pcm "null"
  file "$home/out.raw"
  format "raw"
}
pcm.null { type null }
EOF
    fi
    echo "$home"
}

run_driver() {  # HOME EXE ARGS...
    local home=$1 exe=$2
    shift 2
    HOME=$home timeout "${DRIVER_TIMEOUT:-180}" "$wine" "$exe" "$@"
}

case $scenario in
prefix)
    [ -x "$wine" ] || fail "wine64 is not installed ($wine)"
    [ $bits = 64 ] || fail "the prefix is made by wine64: call without MODULE_DIR"
    rm -rf "$work"
    mkdir -p "$work"
    home=$(private_home prefix-home)
    HOME=$home timeout 300 "$wine" wineboot -i >/dev/null 2>&1 || fail "wineboot failed"
    # A display driver of null: real top-level windows without an X server.
    HOME=$home timeout 120 "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null \
        || fail "cannot set the null display driver"
    # Wine's desktop process started with the default driver: stop everything so
    # that the next program starts on the null driver.
    HOME=$home timeout 60 /usr/lib/wine/wineserver -k 2>/dev/null || true
    HOME=$home timeout 60 /usr/lib/wine/wineserver -w 2>/dev/null || true
    echo "ok: wine prefix at $WINEPREFIX"
    ;;

lifecycle)
    need_build
    home=$(private_home lifecycle sound)
    for m in Korvane Sollwick; do
        echo "== $m"
        run_driver "$home" "$driver" lifecycle "$(windows_path "$modules")" $m
    done
    ;;

click-sound)
    need_build
    home=$(private_home click-sound sound)
    run_driver "$home" "$driver" click "$(windows_path "$modules")" 2
    [ -s "$home/out.raw" ] || fail "nothing reached the audio output"
    # Bursts of non-zero samples, split by at least 0.1 s of silence.
    python3 - "$home/out.raw" "$click_seconds" ${CLICK_LENGTH_RANGE:-0.8 1.2} <<'EOF'
import struct, sys
raw = open(sys.argv[1], "rb").read()
click = float(sys.argv[2])
shortest, longest = float(sys.argv[3]), float(sys.argv[4])
rate = 44100
left = struct.unpack("<%dh" % (len(raw) // 4 * 2), raw[: len(raw) // 4 * 4])[0::2]
loud = [i for i, v in enumerate(left) if v != 0]
bursts = []
for i in loud:
    if bursts and i - bursts[-1][1] <= rate // 10:
        bursts[-1][1] = i
    else:
        bursts.append([i, i])
lengths = [(b - a + 1) / rate for a, b in bursts]
print("bursts of sound (s):", ", ".join("%.3f" % s for s in lengths))
if not bursts:
    sys.exit("FAIL: expected one burst per click (2), found 0")
if (shortest, longest) != (0.8, 1.2):
    # Emulated: the mixer's lateness splits and stretches bursts; the sound of both
    # clicks together must still be there, within the bounds.
    total = sum(lengths)
    if not 2 * shortest * click <= total <= 2 * longest * click:
        sys.exit("FAIL: %.3f s of sound for two clicks of %.3f s (%g to %g times)" % (total, click, shortest, longest))
    print("ok: the two clicks reach the output: %.3f s of sound" % total)
    sys.exit(0)
if len(bursts) != 2:
    sys.exit("FAIL: expected one burst per click (2), found %d" % len(bursts))
for s in lengths:
    if not shortest * click <= s <= longest * click:
        sys.exit("FAIL: a burst of %.3f s is not the click's %.3f s (%g to %g times)" % (s, click, shortest, longest))
print("ok: each click reaches the output, %g to %g times its length of %.3f s" % (shortest, longest, click))
EOF
    ;;

find-window)
    need_build
    home=$(private_home find-window)
    names=$work/find-window-$bits-names
    mkdir -p "$names"
    # executable name : the class its file name selects
    cases="FS9:FS98MAIN FS2004:FS98MAIN cfs3:FS98MAIN CFS3:MSCFSMAIN CFS2:MSCFSMAIN fs92:MSCFSMAIN"
    for c in $cases; do
        name=${c%%:*}
        expected=${c#*:}
        other=FS98MAIN
        [ "$expected" = FS98MAIN ] && other=MSCFSMAIN
        cp "$driver" "$names/$name.exe"
        # With a window of the selected class it is found; with one of the other class, nothing is.
        for create in "$expected" "$other"; do
            echo "== $name.exe with a $create window"
            run_driver "$home" "$names/$name.exe" find-window "$(windows_path "$modules")" "$create" "$expected"
        done
    done
    ;;

no-device)
    need_build
    home=$(private_home no-device)  # no .asoundrc: wine finds no sound device
    run_driver "$home" "$driver" no-device "$(windows_path "$modules")"
    ;;

cleanup)
    if [ -d "$WINEPREFIX" ]; then
        HOME=$work timeout 60 /usr/lib/wine/wineserver -k 2>/dev/null || true
    fi
    rm -rf "$work"
    ;;

*)
    fail "unknown scenario $scenario"
    ;;
esac
