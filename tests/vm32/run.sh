#!/usr/bin/env bash
# Runs the windows32 scenarios on an emulated 32-bit PC: Debian i386 with 32-bit
# wine, booted by qemu-system-i386 under software emulation.
#
#   run.sh [--machine-status] OUT_DIR I686_BUILD MODULE_DIR
#
# The driver is I686_BUILD/bin/korvane-win-driver.exe (make win32-driver), the modules
# MODULE_DIR/Korvane.gau and Sollwick.gau (make dist). In one boot the machine runs
# tests/win/run_windows_tests.sh's lifecycle, click-sound, find-window and no-device on
# them, then lifecycle and click-sound on faulty copies made by doctor.py. Each one's
# output and exit status land in OUT_DIR/results/NAME.log and NAME.rc (result.sh reads
# them), the whole console in OUT_DIR/console.log, the times in OUT_DIR/times.
#
# Exit status: that of the scenarios (0 when the shipped files pass everything and
# every faulty copy fails); with --machine-status, 0 when the machine ran them all
# whatever their results. 77 (skip) only when this qemu cannot emulate at all, with
# its reason; a missing qemu, driver or module fails.
#
# The machine (tests/vm32/build-image.sh) is built once and kept in
# $VM32_CACHE (default ~/.cache/korvane-vm32), under a hash of the files it is made
# from, outside every build directory: `make clean` keeps it, a changed input makes
# a new one and the old one is removed.
set -euo pipefail

machine_status=false
if [ "${1:-}" = --machine-status ]; then machine_status=true; shift; fi
[ $# = 3 ] || { sed -n '2,/^set -e/p' "$0" | sed 's/^# \{0,1\}//' | head -n -1; exit 2; }
out=$(realpath -m "$1")
build=$(realpath -m "$2")
modules=$(realpath -m "$3")
here=$(dirname "$(realpath "$0")")
qemu=${VM32_QEMU:-qemu-system-i386}
timeout_s=${VM32_TIMEOUT:-1500}

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; echo "$*" > "$out/skipped"; exit 77; }

rm -rf "$out"
mkdir -p "$out/results"
command -v "$qemu" > /dev/null || fail "$qemu is missing: run scripts/setup.sh (qemu-system-x86)"
driver=$build/bin/korvane-win-driver.exe
[ -f "$driver" ] || fail "no i686 Windows test driver at $driver: run 'make win32-driver'"
for m in Korvane Sollwick; do
    [ -f "$modules/$m.gau" ] || fail "no $m.gau in $modules: run 'make dist'"
done

# Emulation itself: qemu must start a machine under TCG (it needs nothing but memory
# and a working host; no KVM).
probe=$(timeout 60 "$qemu" -accel tcg -machine pc -nodefaults -display none -no-reboot \
    -m 64 -S -monitor none -serial none -daemonize -pidfile "$out/probe.pid" 2>&1) || \
    skip "$qemu cannot emulate a PC on this host: $probe"
kill "$(cat "$out/probe.pid")" 2>/dev/null || true

# The machine, built on first use.
cache=${VM32_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/korvane-vm32}
key=$(cat "$here/build-image.sh" "$here/newc.py" "$here/initrd-init" "$here/guest-setup" | sha256sum | cut -c1-16)
image=$cache/$key
mkdir -p "$cache"
(
    flock 9
    if [ ! -f "$image/done" ]; then
        echo "building the emulated machine into $image (once per machine)"
        find "$cache" -mindepth 1 -maxdepth 1 -type d ! -name "$key" -exec rm -rf {} +
        "$here/build-image.sh" "$image" || exit 1
    fi
) 9> "$cache/lock" || fail "the emulated machine could not be built"
cp "$image/times" "$out/image-times"

# The test disk: the driver, the modules, faulty copies, the scenarios and the plan.
disk=$out/in
mkdir -p "$disk/build/bin" "$disk/dist" "$disk/import" "$disk/export" "$disk/silent"
cp "$here/guest-run" "$here/../win/run_windows_tests.sh" "$disk/"
cp "$driver" "$disk/build/bin/"
cp "$modules/Korvane.gau" "$modules/Sollwick.gau" "$disk/dist/"
for fault in import export silent; do
    cp "$modules/Sollwick.gau" "$disk/$fault/"
    python3 "$here/doctor.py" $fault "$modules/Korvane.gau" "$disk/$fault/Korvane.gau"
done
scenarios="DRIVER_TIMEOUT=900 CLICK_LENGTH_RANGE='0.25 4' ./run_windows_tests.sh SCENARIO build /var/tmp/vm32"
{
    for s in lifecycle click-sound find-window no-device; do
        echo "$s ${scenarios/SCENARIO/$s} dist"
    done
    echo "doctored-import ${scenarios/SCENARIO/lifecycle} import"
    echo "doctored-export ${scenarios/SCENARIO/lifecycle} export"
    echo "doctored-silent ${scenarios/SCENARIO/click-sound} silent"
} > "$disk/plan"
mke2fs -q -t ext4 -E root_owner=0:0 -d "$disk" "$out/in.img" 64M || fail "cannot make the test disk"

echo "booting the emulated machine (qemu TCG, 2 CPUs; load: $(cut -d' ' -f1-3 /proc/loadavg))"
start=$(date +%s)
rc=0
timeout "$timeout_s" "$qemu" -nographic -no-reboot -snapshot -m 2048 -smp 2 -accel tcg,thread=multi -nic none \
    -kernel "$image/vmlinuz" -initrd "$image/initrd" \
    -append "console=ttyS0 quiet panic=-1 no_timer_check" \
    -drive file="$image/root.img",format=raw,if=virtio \
    -drive file="$out/in.img",format=raw,if=virtio \
    < /dev/null > "$out/console.log" 2>&1 || rc=$?
total=$(( $(date +%s) - start ))

# The console, split into one log and one status per scenario.
python3 - "$out" <<'PY'
import os, sys
out = sys.argv[1]
name, lines = None, []
for line in open(os.path.join(out, "console.log"), errors="replace"):
    line = line.rstrip("\r\n").replace("\r", "")
    words = line.split()
    if line.startswith("vm32-begin "):
        name, lines = words[1], []
    elif line.startswith("vm32-end ") and name == words[1]:
        open(os.path.join(out, "results", name + ".log"), "w").write("\n".join(lines) + "\n")
        open(os.path.join(out, "results", name + ".rc"), "w").write(words[2] + "\n")
        open(os.path.join(out, "times"), "a").write("scenario_%s_s %s\n" % (name, words[3]))
        name = None
    elif line.startswith("vm32-time "):
        open(os.path.join(out, "times"), "a").write("%s %s\n" % (words[1], words[2]))
    elif name is not None:
        lines.append(line)
PY
echo "machine_total_s $total" >> "$out/times"
echo "== times (s); image:"; cat "$out/image-times"
echo "== this run:"; cat "$out/times"
status_line=$(grep -a -m1 '^vm32-status ' "$out/console.log" || true)
if [ -z "$status_line" ]; then
    tail -n 40 "$out/console.log"
    [ "$rc" = 124 ] && fail "the emulated machine did not finish within ${timeout_s} s"
    fail "the emulated machine stopped without a result (qemu rc=$rc; $out/console.log)"
fi
for r in "$out"/results/*.rc; do echo "$(basename "$r" .rc): exit $(cat "$r")"; done
$machine_status && exit 0
# The scenarios' status: the shipped files pass, every faulty copy fails.
status=0
for s in lifecycle click-sound find-window no-device; do
    [ "$(cat "$out/results/$s.rc" 2>/dev/null)" = 0 ] || status=1
done
for s in doctored-import doctored-export doctored-silent; do
    [ "$(cat "$out/results/$s.rc" 2>/dev/null || echo 0)" != 0 ] || status=1
done
exit $status
