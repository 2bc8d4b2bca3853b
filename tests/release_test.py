#!/usr/bin/env python3
"""The release archive as a pilot and a panel designer receive it.

    release_test.py GROUP --dist DIR --work DIR --host PANEL_HOST --modules DIR
                          [--release-host PANEL_HOST --art-gen ART_GEN --release-modules DIR]

GROUP is one of:
  unpack        unzips dist/Korvane-<version>.zip into WORK/extracted (a fresh directory);
                WORK/unpacked is its one top folder, Korvane-<version>
  layout        one top folder named with the version, exactly the listed files, Windows
                line ends in every text file, the version in Install.txt, checksums that
                hold, .gau files equal to dist/, 24-bit backgrounds of their windows' size
  panel         Panel/panel.cfg as it is: `panel-host frame` and `render` (the native modules
                standing in for the .gau files) without problems, every gauge of both modules
                on it, and every window button opening or closing a window of the panel
  handbook      every gauge of both gauge lists, every picture decodes, the ADF band knob's
                events equal `panel-host click`
  reproducible  packed twice from the same inputs: the same bytes; no build time in the PE files
"""
import argparse
import hashlib
import html
import html.parser
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import release  # noqa: E402  (the packer: its version reader and its list of modules)
from checks import check, finish  # noqa: E402

MODULES = release.MODULES


def host_run(args, *command):
    r = subprocess.run([args.host, *command], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return r


def archive_path(args):
    version = release.file_version(os.path.join(args.dist, "Korvane.gau"))
    return os.path.join(args.dist, f"Korvane-{version}.zip")


def unpacked(args):
    return os.path.join(args.work, "unpacked")


def version(args):
    return release.file_version(os.path.join(args.dist, "Korvane.gau"))


def gauge_lists(args):
    lists = {}
    for module in MODULES:
        r = host_run(args, "list", module, "--json", "--modules", args.modules)
        assert r.returncode == 0, r.stderr
        lists[module] = [g["gauge"] for g in json.loads(r.stdout)]
    return lists


# ---- panel.cfg, read just enough to know its windows and its gauge lines ----------------------

WINDOW_NAMES = {
    "MAIN_PANEL": 0, "THROTTLE_PANEL": 10, "RADIO_STACK_PANEL": 50, "COMPASS_PANEL": 75,
    "MINI_CONTROLS_PANEL": 100, "ANNUNCIATOR_PANEL": 125, "ANNUNCIATOR2_PANEL": 150,
    "IFR_MAIN_PANEL": 175, "COLLECTIVE_PANEL": 200, "GPS_PANEL": 225, "OVERHEAD_PANEL": 250,
}


def window_number(value):
    value = value.strip()
    for name, number in WINDOW_NAMES.items():
        if value.startswith(name):
            return number
    m = re.match(r"-?\d+", value)
    return int(m.group()) if m else None


def read_panel(path):
    windows = []
    section = None
    for raw in open(path, encoding="utf-8"):
        line = raw.strip()
        if not line or line.startswith("//") or line.startswith(";"):
            continue
        if line.startswith("["):
            section = line[1:-1].strip().lower()
            if re.fullmatch(r"window\d+", section):
                windows.append({"section": section, "gauges": [], "keys": {}})
            continue
        key, _, value = line.partition("=")
        key = key.strip().lower()
        if windows and section == windows[-1]["section"]:
            if key.startswith("gauge"):
                windows[-1]["gauges"].append(value.split("//")[0].strip())
            else:
                windows[-1]["keys"][key] = value.split("//")[0].strip()
    return windows


# ---- the groups ------------------------------------------------------------------------------

def group_unpack(args):
    zip_path = archive_path(args)
    if not check(os.path.isfile(zip_path), f"{zip_path} is missing (make release)"):
        return
    extracted = os.path.join(args.work, "extracted")
    shutil.rmtree(extracted, ignore_errors=True)
    if os.path.islink(unpacked(args)):
        os.remove(unpacked(args))
    shutil.rmtree(unpacked(args), ignore_errors=True)
    os.makedirs(extracted)
    with zipfile.ZipFile(zip_path) as z:
        z.extractall(extracted)
    os.symlink(os.path.join(extracted, f"Korvane-{version(args)}"), unpacked(args))


def expected_entries(panel_dir):
    backgrounds = sorted({"Panel/" + w["keys"]["file"] for w in read_panel(os.path.join(panel_dir, "panel.cfg"))
                          if "file" in w["keys"]})
    return (["Gauges/Korvane.gau", "Gauges/Sollwick.gau", "Panel/panel.cfg"] + backgrounds +
            ["Panel.png", "Handbook.html", "Install.txt", "Cockpit.txt", "Changes.txt", "SHA256SUMS"])


def group_layout(args):
    zip_path = archive_path(args)
    root = unpacked(args)
    with zipfile.ZipFile(zip_path) as z:
        infos = z.infolist()
    top = f"Korvane-{version(args)}/"
    names = [i.filename for i in infos]
    expected = expected_entries(os.path.join(root, "Panel"))
    check(names == [top + n for n in expected], f"archive entries {names}, expected {expected} under {top}")
    # Text as Windows editors want it: every line ends in CR LF, and no bare LF or CR.
    for name in expected:
        if not release.is_text(name):
            continue
        data = open(os.path.join(root, name), "rb").read()
        bare = data.replace(b"\r\n", b"")
        check(data.endswith(b"\r\n") and b"\n" not in bare and b"\r" not in bare,
              f"{name}: not CR LF line ends throughout")
    install = open(os.path.join(root, "Install.txt"), encoding="utf-8").read()
    check(f"version {version(args)}" in install and "@VERSION@" not in install, "Install.txt does not carry the version")
    check("certutil -hashfile" in install, "Install.txt gives no Windows command for the checksums")
    check(png_decodes(open(os.path.join(root, "Panel.png"), "rb").read()) is None, "Panel.png does not decode")
    for info in infos:
        check(info.date_time == (1980, 1, 1, 0, 0, 0), f"{info.filename}: time stamp {info.date_time}")
    on_disk = sorted(os.path.relpath(os.path.join(d, f), root).replace(os.sep, "/")
                     for d, _, files in os.walk(root) for f in files)
    check(on_disk == sorted(expected), f"unpacked files {on_disk}")
    check(os.listdir(os.path.join(args.work, "extracted")) == [top.rstrip("/")], "more than one top folder")

    sums = {}
    for line in open(os.path.join(root, "SHA256SUMS"), encoding="ascii", newline=""):
        m = re.fullmatch(r"([0-9a-f]{64})  (\S.*)\n", line.replace("\r\n", "\n"))
        if check(m is not None, f"SHA256SUMS line {line!r}"):
            sums[m.group(2)] = m.group(1)
    check(sorted(sums) == sorted(n for n in expected if n != "SHA256SUMS"), f"SHA256SUMS covers {sorted(sums)}")
    for name, digest in sums.items():
        actual = hashlib.sha256(open(os.path.join(root, name), "rb").read()).hexdigest()
        check(actual == digest, f"{name}: checksum {actual}, SHA256SUMS says {digest}")

    for module in MODULES:
        shipped = open(os.path.join(root, "Gauges", module + ".gau"), "rb").read()
        built = open(os.path.join(args.dist, module + ".gau"), "rb").read()
        check(shipped == built, f"Gauges/{module}.gau differs from dist/{module}.gau")

    for window in read_panel(os.path.join(root, "Panel", "panel.cfg")):
        if "file" not in window["keys"]:
            continue
        data = open(os.path.join(root, "Panel", window["keys"]["file"]), "rb").read()
        check(data[:2] == b"BM", f"{window['keys']['file']} is not a BMP file")
        width, height, planes, bits = struct.unpack_from("<iiHH", data, 18)
        check(bits == 24, f"{window['keys']['file']}: {bits} bits per pixel")
        size = [int(v) for v in window["keys"]["size_mm"].split(",")]
        check([width, abs(height)] == size[:2], f"{window['keys']['file']}: {width}x{height}, window {size}")


def group_panel(args):
    panel = os.path.join(unpacked(args), "Panel", "panel.cfg")
    common = ["--panel", panel, "--modules", args.modules]
    r = host_run(args, "frame", *common, "--frames", "3")
    if not check(r.returncode == 0, f"frame failed: {r.stderr}"):
        return
    frame = json.loads(r.stdout)
    check(frame["problems"] == [], f"frame problems: {frame['problems']}")
    check("problem" not in r.stderr and "warning" not in r.stderr, f"frame says: {r.stderr}")
    placed = {(g["module"], g["gauge"]) for g in frame["gauges"]}
    for module, gauges in gauge_lists(args).items():
        for gauge in gauges:
            check((module, gauge) in placed, f"{module}!{gauge} is not on the panel")

    # The panel as it opens, by day and by night, and each window on its own (most
    # open only with their buttons), so that every gauge is drawn.
    windows = read_panel(panel)
    with tempfile.TemporaryDirectory() as out:
        ways = [[], ["--night"]] + [["--window", w["section"][len("window"):].lstrip("0") or "0"] for w in windows]
        for extra in ways:
            picture = os.path.join(out, "panel.png")
            if os.path.exists(picture):
                os.remove(picture)
            r = host_run(args, "render", *common, *extra, "-o", picture)
            check(r.returncode == 0 and r.stderr == "", f"render {extra}: {r.returncode} {r.stderr}")
            check(os.path.exists(picture) and os.path.getsize(picture) > 0, f"render {extra} wrote nothing")

    # Every window button opens, closes or toggles a window the panel holds.
    idents = {window_number(w["keys"].get("ident", "")) for w in windows}
    seen = {}
    for w in windows:
        for line in w["gauges"]:
            parts = [p.strip() for p in line.split(",", 5)]
            gauge = parts[0].split("!", 1)[1]
            seen[gauge] = seen.get(gauge, 0) + 1
            if len(parts) < 6 or not (gauge.endswith("_Toggle") or gauge == "Close_Subpanel"):
                continue
            named = [window_number(m.group(2)) for m in re.finditer(r"([oct])(\S+)", parts[5].split("//")[0])]
            if not named:
                continue
            r = host_run(args, "click", *common, "--gauge", f"{gauge}#{seen[gauge]}", "--at", "9,9")
            result = json.loads(r.stdout)
            # The window events name the windows; those that open or close change them.
            sent = {e["value"] for e in result["events"]}
            changed = {int(k) for k in result["cockpit"].get("windows", {})}
            check(set(named) <= idents and set(named) <= sent and changed <= set(named),
                  f"{gauge}#{seen[gauge]} ({parts[5]}) sent {result['events']} and changed windows "
                  f"{changed}; the panel's are {idents}")


class Handbook(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.gauges = []      # (module, gauge) in page order
        self.images = []      # (gauge, src)
        self.areas = []       # (gauge, attributes)
        self.tooltip_areas = []  # (gauge, attributes) of areas that only show a tooltip
        self.recommended = {}  # gauge: recommended width
        self.current = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "section" and "data-gauge" in a:
            self.current = a["data-gauge"]
            self.gauges.append((a["data-module"], a["data-gauge"]))
        elif tag == "img":
            self.images.append((self.current, a.get("src", "")))
        elif tag == "tr" and "data-area" in a:
            self.areas.append((self.current, a))
        elif tag == "tr" and "data-tooltip-area" in a:
            self.tooltip_areas.append((self.current, a))
        elif tag == "dd" and "data-recommended-width" in a:
            self.recommended[self.current] = int(a["data-recommended-width"])


def png_decodes(data):
    """Signature, every chunk's CRC, and the image data inflating to its rows."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return "no PNG signature"
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + length]
        crc, = struct.unpack_from(">I", data, at + 8 + length)
        if zlib.crc32(kind + body) != crc:
            return f"bad CRC in {kind}"
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        at += 12 + length
    if header is None:
        return "no IHDR"
    width, height, depth, colour = header[:4]
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    rows = zlib.decompress(idat)
    if len(rows) != height * (1 + (width * channels * depth + 7) // 8):
        return f"{len(rows)} bytes of rows for {width}x{height}"
    return None


def group_handbook(args):
    page = open(os.path.join(unpacked(args), "Handbook.html"), encoding="utf-8").read()
    book = Handbook()
    book.feed(page)
    wanted = [(module, g) for module, gauges in gauge_lists(args).items() for g in gauges]
    check(book.gauges == wanted, f"handbook gauges {book.gauges}, gauge lists {wanted}")
    check(len(book.images) >= 4 * len(wanted), f"{len(book.images)} pictures for {len(wanted)} gauges")
    for gauge, src in book.images:
        prefix = "data:image/png;base64,"
        if not check(src.startswith(prefix), f"{gauge}: picture not inline"):
            continue
        import base64
        problem = png_decodes(base64.b64decode(src[len(prefix):], validate=True))
        check(problem is None, f"{gauge}: picture does not decode: {problem}")
    check(re.search(r"""<(script|link|img)[^>]+(src|href)="(https?:)?//""", page) is None, "handbook fetches from the network")
    check('id="search"' in page and 'id="contents"' in page, "no search box or contents list")
    check('id="parameters"' in page, "no parameter language")
    # The parameter language as the README gives it: every option letter and every
    # window name there is in the handbook too.
    readme = open(os.path.join(ROOT, "README.md"), encoding="utf-8").read()
    section = readme[readme.index("## Window buttons and the registration plate"):]
    section = section[:section.index("\n## ", 1)]
    parameters = page[page.index('id="parameters"'):]
    for letter in re.findall(r"^\| `([a-z])`", section, re.M):
        check(f"<td><code>{letter}</code>" in parameters, f"option {letter} of the README is not in the handbook")
    for name in re.findall(r"`([A-Z][A-Z0-9_]+_(?:PANEL|WINDOW))`", section):
        check(f"<code>{name}</code>" in parameters, f"{name} of the README is not in the handbook")

    # Each gauge's recommended width is the one the release's own panel gives it first.
    first_width = {}
    for window in read_panel(os.path.join(unpacked(args), "Panel", "panel.cfg")):
        for line in window["gauges"]:
            parts = [p.strip() for p in line.split(",")]
            first_width.setdefault(parts[0].split("!", 1)[1], int(parts[3]))
    for module, gauge in wanted:
        check(book.recommended.get(gauge) == first_width.get(gauge),
              f"{gauge}: recommended width {book.recommended.get(gauge)}, the release's panel {first_width.get(gauge)}")
    # Areas that only show a tooltip are listed: both halves of the airspeed dial.
    airspeed = [a["data-tooltip"] for g, a in book.tooltip_areas if g == "Airspeed"]
    check(any("km/h" in t for t in airspeed) and any("knots" in t for t in airspeed),
          f"Airspeed's tooltip-only areas: {airspeed}")
    check("the simulator's own text for help id" in page, "help-id tooltips are not said to be the simulator's own")

    # The band knob of the ADF receiver: the events the handbook lists for each of
    # its areas are those `panel-host click` reports for a click at the same point.
    with tempfile.TemporaryDirectory() as d:
        panel = os.path.join(d, "adf.cfg")
        open(panel, "w").write("[Window00]\nsize_mm=700,500\ngauge00=Korvane!Radio_ADF_EZ6, 0, 0, 300\n")
        band = [a for g, a in book.areas if g == "Radio_ADF_EZ6" and a.get("data-tooltip", "").startswith("Band selector")]
        check(len(band) == 2, f"band knob areas in the handbook: {band}")
        sends = 0
        for a in band:
            for button, flag in (("left", []), ("right", ["--right"])):
                listed = a.get(f"data-{button}-events")
                if listed is None:
                    continue
                r = host_run(args, "click", "--panel", panel, "--modules", args.modules,
                             "--gauge", "Radio_ADF_EZ6", "--at", a[f"data-{button}-at"], *flag)
                clicked = json.loads(r.stdout)["events"]
                check(json.loads(listed) == clicked,
                      f"band knob area {a['data-area']} {button}: handbook {listed}, click {clicked}")
                sends += len(clicked)
        check(sends > 0, "no band knob area sends an event")

    # What a designer reads in each area's row: every event's id, then the value it
    # sends, as the row's data attribute (checked against `panel-host click` above) has them.
    shown = 0
    for row in re.findall(r'<tr [^>]*data-area="[^"]*".*?</tr>', page, re.S):
        for listed in re.findall(r'data-(?:left|right)-events="([^"]*)"', row):
            for event in json.loads(html.unescape(listed)):
                if event["event"] == hex(int(event["value"])).upper().replace("0X", "0x"):
                    continue  # an event whose value is its own id says nothing here
                text = f"<code>{event['event']}</code> {int(event['value'])}"
                check(text in row, f"area row does not read {text!r}: {row[:200]}")
                shown += 1
    check(shown > 0, "no area row lists an event")

    # The ready panel line: the recommended width, and the height that keeps the
    # gauge's bitmap shape (its native picture, drawn by the host).
    lines = dict(re.findall(r'<section[^>]*data-gauge="([^"]+)".*?<code class="line">([^<]*)</code>', page, re.S))
    with tempfile.TemporaryDirectory() as d:
        for module, gauge in wanted:
            line = html.unescape(lines.get(gauge, ""))
            if not check(line.startswith(f"gauge00={module}!{gauge},"), f"{gauge}: ready line {line!r}"):
                continue
            width, height = (int(v) for v in line.split(",")[3:5])
            picture = os.path.join(d, "native.png")
            r = host_run(args, "render", "--gauge", f"{module}!{gauge}", "--modules", args.modules, "-o", picture)
            if not check(r.returncode == 0, f"{gauge}: render --gauge failed: {r.stderr}"):
                continue
            with open(picture, "rb") as f:
                native_w, native_h = struct.unpack(">II", f.read(24)[16:24])
            expected = max(1, round(width * native_h / native_w))
            check(abs(height - expected) <= 1,
                  f"{gauge}: ready line {width}x{height}, the bitmap {native_w}x{native_h} gives height {expected}")


def pe_stamps(path):
    """The time-date stamps of the COFF header, the export directory and the resource
    directory, and the file date of the version resource."""
    b = open(path, "rb").read()
    pe = struct.unpack_from("<I", b, 0x3C)[0]
    sections, coff_stamp = struct.unpack_from("<HI", b, pe + 6)
    optional_size = struct.unpack_from("<H", b, pe + 20)[0]
    optional = pe + 24
    directories = optional + 96  # PE32
    table = optional + optional_size

    def offset(rva):
        for i in range(sections):
            virtual_size, address, raw_size, raw = struct.unpack_from("<IIII", b, table + 40 * i + 8)
            if address <= rva < address + max(virtual_size, raw_size):
                return raw + rva - address
        return None

    stamps = {"COFF header": coff_stamp}
    for name, index in (("export directory", 0), ("resource directory", 2)):
        rva = struct.unpack_from("<I", b, directories + 8 * index)[0]
        if rva:
            stamps[name] = struct.unpack_from("<I", b, offset(rva) + 4)[0]
    fixed = b.find(struct.pack("<I", 0xFEEF04BD))
    if fixed >= 0:
        stamps["version resource file date"] = struct.unpack_from("<Q", b, fixed + 44)[0]
    return stamps


def group_reproducible(args):
    for module in MODULES:
        stamps = pe_stamps(os.path.join(unpacked(args), "Gauges", module + ".gau"))
        check("export directory" in stamps and "version resource file date" in stamps,
              f"{module}.gau: stamps found {stamps}")
        for where, stamp in stamps.items():
            check(stamp == 0, f"{module}.gau: {where} holds the time {stamp:#x}")
    archives = []
    with tempfile.TemporaryDirectory() as d:
        for n in (1, 2):
            out = os.path.join(d, str(n))
            r = subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "release.py"), "--dist", args.dist,
                                "--host", args.release_host, "--art-gen", args.art_gen,
                                "--modules", args.release_modules, "--out", out],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            if not check(r.returncode == 0, f"packing {n} failed: {r.stderr}"):
                return
            archives.append(open(r.stdout.strip(), "rb").read())
    check(archives[0] == archives[1], "two packings of the same inputs differ")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("group", choices=["unpack", "layout", "panel", "handbook", "reproducible"])
    p.add_argument("--dist", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--host", required=True)
    p.add_argument("--modules", required=True)
    p.add_argument("--release-host")
    p.add_argument("--art-gen")
    p.add_argument("--release-modules")
    args = p.parse_args()
    globals()["group_" + args.group](args)
    finish()


if __name__ == "__main__":
    main()
