#!/usr/bin/env python3
"""Install.txt's recipe for adding the gauges to an aircraft, followed to the letter.

    install_recipe_test.py --host PANEL_HOST --modules DIR

The copy lines of release/Install.txt (the lines indented by exactly eight blanks) are
applied, as its steps say, to a copy of the designer fixture aircraft
(tests/fixtures/designer_aircraft): step 3's lines to the main panel, scaled to its
size_mm; step 4 a) to the aircraft's own radio window, or 4 b) when it has none (the
fixture with its radio window taken out); step 4's button when the main panel has
none. The panel must then load with no problem but the two stock modules the
stand-in lacks, hold one radio window, and every added gauge must lie inside its
window. The copy lines themselves carry no notes.
"""
import argparse
import json
import os
import re
import shutil
import struct
import subprocess
import tempfile

from checks import check, finish

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INSTALL = os.path.join(ROOT, "release", "Install.txt")
FIXTURE = os.path.join(ROOT, "tests", "fixtures", "designer_aircraft")
COPY_INDENT = " " * 8


# ---- Install.txt: its steps and their copy blocks --------------------------------------------

def copy_blocks(text):
    """Blocks of consecutive copy lines, as lists of lines without the indent."""
    blocks, block = [], []
    for line in text.splitlines():
        if line.startswith(COPY_INDENT) and len(line) > len(COPY_INDENT) and not line[len(COPY_INDENT)].isspace():
            block.append(line[len(COPY_INDENT):])
        elif block:
            blocks.append(block)
            block = []
    if block:
        blocks.append(block)
    return blocks


def recipe_steps(install):
    """{"3": text, "4a": text, "4b": text, "4": text after b)} of the section on adding gauges."""
    section = install[install.index("Adding the gauges to an aircraft you already fly"):]
    section = section[:section.index("When a gauge does not show")]
    steps = dict(re.findall(r"^(\d)\. (.*?)(?=^\d\. |\Z)", section, re.M | re.S))
    four = steps["4"]
    a_at, b_at = four.index("   a) "), four.index("   b) ")
    end_b = four.index("   When the main panel has no button")
    return {"3": steps["3"], "4a": four[a_at:b_at], "4b": four[b_at:end_b], "4button": four[end_b:]}


# ---- panel.cfg as lines, with its sections -------------------------------------------------

def sections(lines):
    """[(name lower-case, first line index, end index)] of every [section]."""
    found = []
    for i, line in enumerate(lines):
        m = re.match(r"\s*\[([^\]]+)\]", line)
        if m:
            if found:
                found[-1][2] = i
            found.append([m.group(1).strip().lower(), i, len(lines)])
    return found


def key_of(lines, start, end, key):
    for line in lines[start + 1:end]:
        k, _, v = line.partition("=")
        if k.strip().lower() == key:
            return v.split("//")[0].strip()
    return None


def window_with_ident(lines, ident):
    for name, start, end in sections(lines):
        if re.fullmatch(r"window\d+", name) and (key_of(lines, start, end, "ident") or "").upper() == ident:
            return name, start, end
    return None


def bmp_size(path):
    data = open(path, "rb").read(26)
    width, height = struct.unpack_from("<ii", data, 18)
    return width, abs(height)


def window_size(lines, start, end, panel_dir):
    size = [int(v) for v in key_of(lines, start, end, "size_mm").split(",")]
    if len(size) == 1:
        w, h = bmp_size(os.path.join(panel_dir, key_of(lines, start, end, "file")))
        size.append(round(size[0] * h / w))
    return size


def gauge_numbers(lines, start, end):
    return [int(m.group(1)) for line in lines[start + 1:end] if (m := re.match(r"\s*gauge(\d+)\s*=", line))]


def scaled(line, factor, number):
    """A copy line renumbered and with x, y, width and height times factor, as step 3 says."""
    key, _, value = line.partition("=")
    parts = [p.strip() for p in value.split(",")]
    for i in range(1, 5):
        parts[i] = str(int(int(parts[i]) * factor + 0.5))
    return f"gauge{number:02d}=" + ", ".join(parts)


def inside(line, size):
    parts = [p.strip() for p in line.partition("=")[2].split(",")]
    x, y, w, h = (int(p) for p in parts[1:5])
    return x >= 0 and y >= 0 and x + w <= size[0] and y + h <= size[1]


# ---- following the recipe ------------------------------------------------------------------

def follow_recipe(panel_dir, steps):
    """Applies the steps to panel_dir/panel.cfg; returns the added lines with their window sizes."""
    path = os.path.join(panel_dir, "panel.cfg")
    lines = open(path, encoding="utf-8").read().splitlines()
    added = []

    # Step 3: the lines for the main panel, scaled by W/1024, numbered on.
    name, start, end = window_with_ident(lines, "MAIN_PANEL")
    size = window_size(lines, start, end, panel_dir)
    number = max(gauge_numbers(lines, start, end), default=-1) + 1
    new = []
    for line in copy_blocks(steps["3"])[0]:
        new.append(scaled(line, size[0] / 1024, number))
        number += 1
    last = max(i for i in range(start, end) if re.match(r"\s*gauge\d+\s*=", lines[i]))
    lines[last + 1:last + 1] = new
    added += [(line, size) for line in new]

    radio = window_with_ident(lines, "RADIO_STACK_PANEL")
    if radio:
        # 4 a): its own section and size_mm; its gauge lines replaced, scaled by W/700.
        name, start, end = radio
        size = window_size(lines, start, end, panel_dir)
        new = [scaled(line, size[0] / 700, i) for i, line in enumerate(copy_blocks(steps["4a"])[0])]
        kept = [line for line in lines[start:end] if not re.match(r"\s*gauge\d+\s*=", line)]
        lines[start:end] = kept + new
        added += [(line, size) for line in new]
    else:
        # 4 b): the section under the next free window number, and its title.
        section, title = copy_blocks(steps["4b"])
        used = {int(m.group(1)) for s, _, _ in sections(lines) if (m := re.fullmatch(r"window(\d+)", s))}
        free = max(used) + 1
        section = [re.sub(r"^\[Window\d+\]", f"[Window{free:02d}]", line) for line in section]
        title = [re.sub(r"^Window\d+=", f"Window{free:02d}=", line) for line in title]
        titles = next(s for s in sections(lines) if s[0] == "window titles")
        lines[titles[1] + 1:titles[1] + 1] = title
        lines += [""] + section
        size = [int(v) for v in next(line for line in section if line.startswith("size_mm=")).split("=")[1].split(",")]
        added += [(line, size) for line in section if line.startswith("gauge")]

    # The button, when the main panel has none that opens the radio window.
    name, start, end = window_with_ident(lines, "MAIN_PANEL")
    if not any(re.search(r"[ot](RADIO_STACK_PANEL|50)\b", line) for line in lines[start:end]):
        size = window_size(lines, start, end, panel_dir)
        number = max(gauge_numbers(lines, start, end)) + 1
        line = scaled(copy_blocks(steps["4button"])[0][0], size[0] / 1024, number)
        last = max(i for i in range(start, end) if re.match(r"\s*gauge\d+\s*=", lines[i]))
        lines.insert(last + 1, line)
        added.append((line, size))

    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    return lines, added


def without_radio_window(panel_dir):
    """The fixture as an aircraft that has no radio window of its own."""
    path = os.path.join(panel_dir, "panel.cfg")
    lines = open(path, encoding="utf-8").read().splitlines()
    name, start, end = window_with_ident(lines, "RADIO_STACK_PANEL")
    del lines[start:end]
    lines = [line for line in lines if not line.lower().startswith(name + "=")]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--host", required=True)
    p.add_argument("--modules", required=True)
    args = p.parse_args()
    install = open(INSTALL, encoding="utf-8").read()

    # Copy lines are copied whole: no notes in them.
    for block in copy_blocks(install):
        for line in block:
            check("//" not in line and "(" not in line and not re.search(r"\s{2,}\S", line.strip()),
                  f"Install.txt copy line carries a note: {line!r}")

    steps = recipe_steps(install)
    cases = [("the aircraft has its radio window", False), ("the aircraft has no radio window", True)]
    for label, take_out_radio in cases:
        print(f"-- {label}")
        with tempfile.TemporaryDirectory() as d:
            aircraft = os.path.join(d, "aircraft")
            shutil.copytree(FIXTURE, aircraft)
            panel_dir = os.path.join(aircraft, "panel")
            if take_out_radio:
                without_radio_window(panel_dir)
            lines, added = follow_recipe(panel_dir, steps)
            check(len(added) >= 9, f"{label}: only {len(added)} lines added")
            for line, size in added:
                check(inside(line, size), f"{label}: {line} is not inside its window of size_mm {size}")
            radio_windows = [s for s in sections(lines) if re.fullmatch(r"window\d+", s[0])
                             and (key_of(lines, s[1], s[2], "ident") or "").upper() == "RADIO_STACK_PANEL"]
            check(len(radio_windows) == 1, f"{label}: {len(radio_windows)} radio windows")

            r = subprocess.run([args.host, "frame", "--panel", os.path.join(panel_dir, "panel.cfg"),
                                "--modules", args.modules], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            if not check(r.returncode == 0, f"{label}: frame failed: {r.stderr}"):
                continue
            frame = json.loads(r.stdout)
            # The simulator has the stock modules; the stand-in says they are not there.
            problems = [p for p in frame["problems"] if not re.search(r"module 'Stock_\w+' is not there", p)]
            check(problems == [], f"{label}: problems {problems}")
            placed = {g["gauge"] for g in frame["gauges"]}
            for line, _ in added:
                gauge = line.partition("=")[2].split(",")[0].split("!")[1]
                check(gauge in placed, f"{label}: {gauge} is not on the panel")

    finish()


if __name__ == "__main__":
    main()
