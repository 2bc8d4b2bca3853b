#!/usr/bin/env python3
"""Packs the release archive dist/Korvane-<version>.zip (called by `make release`).

    scripts/release.py --dist DIR --host PANEL_HOST --art-gen ART_GEN --modules DIR [--out DIR]

The version is read back out of the version resource of the built modules in
--dist (both must carry the same one). Everything is in one top folder,
Korvane-<version>/, which holds, in this order: Gauges/Korvane.gau and
Gauges/Sollwick.gau (the --dist files), Panel/panel.cfg (release/Panel/panel.cfg)
and the window backgrounds `art-gen --panel` draws, Panel.png (the panel as
`panel-host render` draws it), Handbook.html (`panel-host handbook`; the native
modules in --modules stand in for the .gau files in both), Install.txt (with the
version put in), Cockpit.txt, Changes.txt (from release/) and SHA256SUMS. Every
text file has Windows line ends (CR LF). Every entry has the same fixed time
stamp and permissions, so the same inputs always give the same bytes.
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
# The files read as text (Windows line ends in the archive); the rest are bytes.
TEXT_SUFFIXES = (".cfg", ".html", ".txt", "SHA256SUMS")
# The panel in flight for its picture: cruising, engine at cruise power.
PICTURE_STATE = ["--set", "61=190", "--set", "74=6500", "--set", "390=2300", "--set", "391=2458",
                 "--set", "416=626.67", "--set", "418=12289", "--set", "289=5872026", "--set", "290=105",
                 "--set", "557=37800", "--set", "399=1", "--set", "400=1", "--set", "132=3"]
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


def is_text(entry):
    return entry.endswith(TEXT_SUFFIXES)


def windows_line_ends(path):
    """Rewrites a text file with CR LF line ends (whatever it had before)."""
    data = open(path, "rb").read().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    with open(path, "wb") as f:
        f.write(data)


def stage(args, into, version):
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
    run([args.host, "render", "--panel", os.path.join(panel, "panel.cfg"), "--modules", args.modules,
         *PICTURE_STATE, "--frames", "20", "-o", os.path.join(into, "Panel.png")])
    entries.append("Panel.png")
    run([args.host, "handbook", "--modules", args.modules, *MODULES, "-o", os.path.join(into, "Handbook.html")])
    entries.append("Handbook.html")
    install = open(os.path.join(ROOT, "release", "Install.txt"), encoding="utf-8").read()
    with open(os.path.join(into, "Install.txt"), "w", encoding="utf-8") as f:
        f.write(install.replace("@VERSION@", version))
    entries.append("Install.txt")
    for name in ("Cockpit.txt", "Changes.txt"):
        shutil.copyfile(os.path.join(ROOT, "release", name), os.path.join(into, name))
        entries.append(name)
    for entry in entries:
        if is_text(entry):
            windows_line_ends(os.path.join(into, entry))
    with open(os.path.join(into, "SHA256SUMS"), "w", newline="\r\n") as sums:
        for entry in entries:
            digest = hashlib.sha256(open(os.path.join(into, entry), "rb").read()).hexdigest()
            sums.write(f"{digest}  {entry}\n")
    entries.append("SHA256SUMS")
    return entries


def pack(staged, entries, archive, top):
    partial = archive + ".partial"
    with zipfile.ZipFile(partial, "w") as z:
        for entry in entries:
            info = zipfile.ZipInfo(f"{top}/{entry}", date_time=FIXED_TIME)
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
    top = f"Korvane-{version}"
    archive = os.path.join(out, top + ".zip")
    with tempfile.TemporaryDirectory() as staged:
        pack(staged, stage(args, staged, version), archive, top)
    print(archive)


if __name__ == "__main__":
    main()
