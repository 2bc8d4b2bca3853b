#!/usr/bin/env python3
"""The host's layers include only downwards: files <- core <- sim <- render <- front.

Usage: layering_check.py <source root>     fails (exit 1) on every include in
                                           host/<layer>/ that names a higher
                                           layer, or a header outside the layers
       layering_check.py --self-test       the check catches a planted include
"""
import os
import re
import sys
import tempfile

LAYERS = ["files", "core", "sim", "render", "front"]  # lowest first
INCLUDE = re.compile(r'^\s*#\s*include\s+"(host/[^"]+)"', re.MULTILINE)


def violations(root):
    found = []
    host = os.path.join(root, "host")
    for dirpath, _, names in os.walk(host):
        rel = os.path.relpath(dirpath, host).split(os.sep)
        layer = rel[0]
        for name in sorted(names):
            if not name.endswith((".h", ".cpp", ".in")):
                continue
            path = os.path.join(dirpath, name)
            where = os.path.relpath(path, root)
            if layer not in LAYERS:
                found.append(f"{where}: outside the layers {LAYERS}")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for m in INCLUDE.finditer(text):
                target = m.group(1).split("/")
                line = text.count("\n", 0, m.start()) + 1
                if len(target) < 3 or target[1] not in LAYERS:
                    found.append(f"{where}:{line}: includes {m.group(1)}, which is in no layer")
                elif LAYERS.index(target[1]) > LAYERS.index(layer):
                    found.append(f"{where}:{line}: {layer} includes {m.group(1)} from the higher layer {target[1]}")
    return found


def self_test():
    planted = {
        "host/core/a.h": '#include "host/files/ok.h"\n#include "host/sim/up.h"\n',
        "host/render/b.cpp": '#include "host/core/ok.h"\n  #  include "host/front/up.h"\n',
        "host/files/c.h": '#include "host/loose.h"\n',
        "host/front/d.cpp": '#include "host/render/ok.h"\n#include "host/files/ok.h"\n',
    }
    with tempfile.TemporaryDirectory() as root:
        for rel, text in planted.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
        found = violations(root)
    expected = [
        "host/core/a.h:2: core includes host/sim/up.h from the higher layer sim",
        "host/files/c.h:1: includes host/loose.h, which is in no layer",
        "host/render/b.cpp:2: render includes host/front/up.h from the higher layer front",
    ]
    if sorted(found) != expected:
        print("self-test: expected", expected, "found", sorted(found))
        return 1
    print("self-test: the planted upward includes are caught, the downward ones pass")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    found = violations(sys.argv[1])
    for v in found:
        print(v)
    if not found:
        print("host/: every include points to the same or a lower layer")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
