#!/usr/bin/env python3
"""Packs the release archive dist/Korvane-<version>.zip (called by `make release`).

    scripts/release.py --dist DIR --host PANEL_HOST --art-gen ART_GEN --modules DIR [--out DIR]

The version is read back out of the version resource of the built modules in
--dist (both must carry the same one). The archive holds, in this order:
Gauges/Korvane.gau and Gauges/Sollwick.gau (the --dist files), Panel/panel.cfg
(release/Panel/panel.cfg) and the window backgrounds `art-gen --panel` draws,
Handbook.html (`panel-host handbook`, the native modules in --modules standing
in for the .gau files), Install.txt (release/Install.txt) and SHA256SUMS. Every
entry has the same fixed time stamp and permissions, so the same inputs always
give the same bytes.
"""
import argparse
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MODULES = ["Korvane", "Sollwick"]
# The earliest time a zip entry can hold: no build time goes into the archive.
FIXED_TIME = (1980, 1, 1, 0, 0, 0)


def file_version(path):
    """The file version of a PE file's version resource (VS_FIXEDFILEINFO), as "1.0.0"."""
    data = open(path, "rb").read()
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        sys.exit(f"release: {path} has no version resource")
    ms, ls = struct.unpack_from("<II", data, at + 8)
    parts = [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF]
    if parts[3] == 0:
        parts = parts[:3]
    return ".".join(str(p) for p in parts)


def run(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit(f"release: {' '.join(command)} failed:\n{result.stdout}{result.stderr}")


def stage(args, into):
    """Writes the archive's files under `into`; returns their paths in archive order."""
    entries = []
    os.makedirs(os.path.join(into, "Gauges"))
    for name in MODULES:
        shutil.copyfile(os.path.join(args.dist, name + ".gau"), os.path.join(into, "Gauges", name + ".gau"))
        entries.append(f"Gauges/{name}.gau")
    panel = os.path.join(into, "Panel")
    os.makedirs(panel)
    shutil.copyfile(os.path.join(ROOT, "release", "Panel", "panel.cfg"), os.path.join(panel, "panel.cfg"))
    entries.append("Panel/panel.cfg")
    run([args.art_gen, "--panel", panel])
    entries += sorted("Panel/" + f for f in os.listdir(panel) if f.endswith(".bmp"))
    run([args.host, "handbook", "--modules", args.modules, *MODULES, "-o", os.path.join(into, "Handbook.html")])
    entries.append("Handbook.html")
    shutil.copyfile(os.path.join(ROOT, "release", "Install.txt"), os.path.join(into, "Install.txt"))
    entries.append("Install.txt")
    with open(os.path.join(into, "SHA256SUMS"), "w", newline="\n") as sums:
        for entry in entries:
            digest = hashlib.sha256(open(os.path.join(into, entry), "rb").read()).hexdigest()
            sums.write(f"{digest}  {entry}\n")
    entries.append("SHA256SUMS")
    return entries


def pack(staged, entries, archive):
    partial = archive + ".partial"
    with zipfile.ZipFile(partial, "w") as z:
        for entry in entries:
            info = zipfile.ZipInfo(entry, date_time=FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # Unix, so that the permissions below are read
            info.external_attr = 0o100644 << 16
            with open(os.path.join(staged, entry), "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)
    os.replace(partial, archive)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--dist", required=True)
    p.add_argument("--host", required=True)
    p.add_argument("--art-gen", required=True)
    p.add_argument("--modules", required=True)
    p.add_argument("--out", help="directory of the archive (default: --dist)")
    args = p.parse_args()
    versions = {name: file_version(os.path.join(args.dist, name + ".gau")) for name in MODULES}
    if len(set(versions.values())) != 1:
        sys.exit(f"release: the modules carry different versions: {versions}")
    version = versions[MODULES[0]]
    out = args.out or args.dist
    os.makedirs(out, exist_ok=True)
    archive = os.path.join(out, f"Korvane-{version}.zip")
    with tempfile.TemporaryDirectory() as staged:
        pack(staged, stage(args, staged), archive)
    print(archive)


if __name__ == "__main__":
    main()
