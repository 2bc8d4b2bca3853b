#!/usr/bin/env python3
"""Writes a directory as a gzip-compressed newc cpio archive, the kernel's initramfs
format, to standard output: newc.py DIR. Files, directories and symbolic links,
owned by root."""
import gzip, os, stat, sys


def entries(top):
    yield ".", os.lstat(top)
    for dirpath, dirnames, filenames in os.walk(top):
        dirnames.sort()
        for name in sorted(dirnames + filenames):
            full = os.path.join(dirpath, name)
            yield os.path.relpath(full, top), os.lstat(full)


def header(ino, mode, nlink, size, name):
    fields = [ino, mode, 0, 0, nlink, 0, size, 0, 0, 0, 0, len(name) + 1, 0]
    head = b"070701" + b"".join(b"%08X" % f for f in fields) + name + b"\0"
    return head + b"\0" * (-len(head) % 4)


def main():
    top = sys.argv[1]
    out = bytearray()
    for ino, (rel, st) in enumerate(entries(top), start=1):
        full = os.path.join(top, rel)
        if stat.S_ISLNK(st.st_mode):
            data = os.readlink(full).encode()
        elif stat.S_ISREG(st.st_mode):
            data = open(full, "rb").read()
        else:
            data = b""
        nlink = 2 if stat.S_ISDIR(st.st_mode) else 1
        out += header(ino, st.st_mode, nlink, len(data), rel.encode())
        out += data + b"\0" * (-len(data) % 4)
    out += header(0, 0, 1, 0, b"TRAILER!!!")
    sys.stdout.buffer.write(gzip.compress(bytes(out), compresslevel=1))


main()
