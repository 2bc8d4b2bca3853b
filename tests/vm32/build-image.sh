#!/usr/bin/env bash
# Builds the 32-bit Debian machine the windows32_* tests boot (tests/vm32/run.sh):
#
#   build-image.sh IMAGE_DIR
#
# IMAGE_DIR/vmlinuz   Debian's 686 kernel (linux-image-686)
# IMAGE_DIR/initrd    a small initramfs: busybox, the disk and ext4 modules, tests/vm32/initrd-init
# IMAGE_DIR/root.img  ext4, made without mounting (mke2fs -d): debootstrap --arch=i386
#                     bookworm minbase with wine32, every package unpacked, with a wine
#                     prefix already made on the emulated machine (wine's first start is paid here, once)
# IMAGE_DIR/times     how long each step took
#
# Run by run.sh when IMAGE_DIR/done is missing; IMAGE_DIR is keyed by a hash of the
# inputs, so a changed input makes a new image and an unchanged one is reused.
set -euo pipefail

out=$(realpath -m "$1")
here=$(dirname "$(realpath "$0")")
mirror=${VM32_MIRROR:-http://deb.debian.org/debian}
suite=bookworm
# What the emulated machine needs: 32-bit wine (its preloader keeps wine's fixed
# addresses free; debootstrap misses its zlib, a Windows DLL in an arch-all package),
# python3 for the sound check, busybox for the initramfs.
include=wine32,wine32-preloader,libz-mingw-w64,python3-minimal,busybox-static
qemu=${VM32_QEMU:-qemu-system-i386}

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in debootstrap mke2fs dpkg-deb apt-get python3; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup.sh"
done
[ "$(id -u)" = 0 ] || fail "debootstrap needs root"

rm -rf "$out"
mkdir -p "$out"
work=$out/work
mkdir -p "$work"
times=$out/times
: > "$times"
step_start=0
step() { step_start=$(date +%s); echo "== $1"; }
step_end() { echo "$1 $(( $(date +%s) - step_start ))" | tee -a "$times"; }

# 1. The packages for i386, fetched, checked and unpacked by debootstrap's first stage
#    (debs already in apt's cache are reused). Its second stage runs the packages' own
#    scripts, which needs a 32-bit machine: under emulation on a loaded 2-core host it
#    took 22 minutes. The tests need only the files, so every package is unpacked here
#    and the little their scripts set up that the tests use is made below.
step "debootstrap --foreign --arch=i386 $suite"
root=$work/root
debootstrap --arch=i386 --variant=minbase --foreign --include=$include \
    --cache-dir=/var/cache/apt/archives $suite "$root" "$mirror" > "$work/debootstrap.log" 2>&1 \
    || { tail -n 30 "$work/debootstrap.log"; fail "debootstrap (first stage) failed"; }
while read -r _ deb; do
    dpkg-deb --fsys-tarfile "$root$deb" | tar -x -C "$root" --keep-directory-symlink \
        || fail "cannot unpack $deb"
done < "$root/debootstrap/debpaths"
# What the packages' scripts would have made: the system's users and groups, awk; and
# libwine's own script, which makes wine's zlib DLL, kept for the machine to run.
libwine=$(awk '$1 == "libwine" { print $2 }' "$root/debootstrap/debpaths")
dpkg-deb -e "$root$libwine" "$work/libwine-control"
install -m 755 "$work/libwine-control/postinst" "$root/root/libwine.postinst"
cp "$root/usr/share/base-passwd/passwd.master" "$root/etc/passwd"
cp "$root/usr/share/base-passwd/group.master" "$root/etc/group"
ln -sf mawk "$root/usr/bin/awk"
# The first stage points proc at the host's; the machine mounts its own there.
[ -L "$root/proc" ] && rm "$root/proc"
mkdir -p "$root/proc" "$root/sys" "$root/dev" "$root/tmp"
chmod 1777 "$root/tmp"
rm -rf "$root/debootstrap" "$root"/var/cache/apt/archives/*.deb
step_end debootstrap_s

# 2. The kernel: the package linux-image-686 stands for, from the same mirror.
step "kernel"
kernel_pkg=$(apt-cache depends --no-recommends linux-image-686:i386 | awk '/Depends: linux-image-[0-9]/ { print $2; exit }')
[ -n "$kernel_pkg" ] || fail "apt knows no linux-image-686:i386 (dpkg --add-architecture i386; apt-get update)"
(cd "$work" && apt-get download "$kernel_pkg" > /dev/null 2>&1) || fail "cannot download $kernel_pkg"
dpkg-deb -x "$work"/linux-image-*_i386.deb "$work/kernel"
cp "$work"/kernel/boot/vmlinuz-* "$out/vmlinuz"
step_end kernel_s

# 3. The initramfs: busybox, the modules for a virtio disk with ext4 (and their
#    dependencies, as each module lists them), and the init script.
step "initramfs"
ird=$work/initrd
mkdir -p "$ird/bin" "$ird/lib/modules"
cp "$root/bin/busybox" "$ird/bin/busybox"
ln -s busybox "$ird/bin/sh"
moddir=$(ls -d "$work"/kernel/lib/modules/*)
python3 - "$moddir" "$ird/lib/modules" virtio_pci virtio_blk crc32c_generic ext4 <<'PY'
# Each module with the modules it needs first (the "depends=" of its .modinfo).
import os, re, shutil, sys
moddir, dest, wanted = sys.argv[1], sys.argv[2], sys.argv[3:]
paths = {}
for dirpath, _, files in os.walk(moddir):
    for f in files:
        if f.endswith(".ko"):
            paths[f[:-3].replace("-", "_")] = os.path.join(dirpath, f)
order, seen = [], set()
def visit(name):
    if name in seen or name not in paths:   # not a module: built into the kernel
        return
    seen.add(name)
    found = re.search(rb"\0depends=([\w,-]*)\0", open(paths[name], "rb").read())
    for d in (found.group(1).decode().split(",") if found else []):
        if d:
            visit(d.replace("-", "_"))
    order.append(paths[name])
for w in wanted:
    visit(w)
with open(os.path.join(dest, "load"), "w") as f:
    for path in order:
        shutil.copy(path, dest)
        f.write(os.path.basename(path) + "\n")
PY
cp "$here/initrd-init" "$ird/init"
chmod +x "$ird/init"
python3 "$here/newc.py" "$ird" > "$out/initrd"
step_end initramfs_s

# 4. The root filesystem, made without mounting. The image's own scripts go in first.
step "mke2fs"
install -m 755 "$here/guest-setup" "$root/sbin/vm32-setup"
mke2fs -q -t ext4 -L vm32root -E root_owner=0:0 -d "$root" "$out/root.img" 3G \
    || fail "mke2fs -d failed"
step_end mke2fs_s

# 5. On the emulated machine: wine's first start.
step "wine prefix, emulated"
command -v "$qemu" >/dev/null || fail "$qemu is missing: run scripts/setup.sh"
log=$out/setup.log
rc=0
timeout 3000 "$qemu" -nographic -no-reboot -m 2048 -smp 2 -accel tcg,thread=multi -nic none \
    -kernel "$out/vmlinuz" -initrd "$out/initrd" \
    -append "console=ttyS0 quiet panic=-1 no_timer_check vm32.init=/sbin/vm32-setup" \
    -drive file="$out/root.img",format=raw,if=virtio \
    < /dev/null > "$log" 2>&1 || rc=$?
tr -d '\r' < "$log" | grep -E '^vm32-' || true
grep -q 'vm32-setup: ok' "$log" || { tail -n 40 "$log"; fail "the image's setup failed on the emulated machine (qemu rc=$rc, log $log)"; }
step_end emulated_setup_s
tr -d '\r' < "$log" | awk '/^vm32-time / { print $2, $3 }' >> "$times"

rm -rf "$work"
touch "$out/done"
echo "ok: image at $out"
cat "$times"
