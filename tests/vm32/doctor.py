#!/usr/bin/env python3
"""Makes faulty copies of a shipped module, each with one fault the tests on the
emulated machine must catch:

  doctor.py import  IN.gau OUT.gau   imports WS2_32.dll!WSAGetLastError as well
  doctor.py export  IN.gau OUT.gau   exports a third symbol, Zeta_Extra
  doctor.py silent  IN.gau OUT.gau   every WAVE resource's samples are zero

The new import and export tables go into a section added at the end of the file;
the file is otherwise unchanged."""
import struct
import sys

IMPORT_NAME = b"WS2_32.dll"
IMPORT_FUNCTION = b"WSAGetLastError"
EXTRA_EXPORT = b"Zeta_Extra"


def align(value, to):
    return (value + to - 1) // to * to


class Pe:
    def __init__(self, data):
        self.data = bytearray(data)
        self.nt = struct.unpack_from("<I", self.data, 0x3C)[0]
        if self.data[self.nt:self.nt + 4] != b"PE\0\0":
            sys.exit("not a PE file")
        self.coff = self.nt + 4
        self.opt = self.coff + 20
        if struct.unpack_from("<H", self.data, self.opt)[0] != 0x10B:
            sys.exit("not a 32-bit PE file")
        opt_size = struct.unpack_from("<H", self.data, self.coff + 16)[0]
        self.sections_at = self.opt + opt_size

    def sections(self):
        count = struct.unpack_from("<H", self.data, self.coff + 2)[0]
        for i in range(count):
            at = self.sections_at + 40 * i
            vsize, rva, raw_size, raw = struct.unpack_from("<IIII", self.data, at + 8)
            yield at, vsize, rva, raw_size, raw

    def offset(self, rva):
        for _, vsize, start, raw_size, raw in self.sections():
            if start <= rva < start + max(vsize, raw_size):
                return raw + rva - start
        sys.exit("RVA %#x lies in no section" % rva)

    def directory(self, index):
        return struct.unpack_from("<II", self.data, self.opt + 96 + 8 * index)

    def set_directory(self, index, rva, size):
        struct.pack_into("<II", self.data, self.opt + 96 + 8 * index, rva, size)

    def add_section(self, name, build):
        """Appends a read-write data section; build(rva) returns its bytes."""
        section_align, file_align = struct.unpack_from("<II", self.data, self.opt + 32)
        headers_size = struct.unpack_from("<I", self.data, self.opt + 60)[0]
        existing = list(self.sections())
        table_end = self.sections_at + 40 * (len(existing) + 1)
        if table_end > headers_size or any(raw and table_end > raw for *_, raw in existing):
            sys.exit("no room for another section header")
        rva = align(max(r + max(v, s) for _, v, r, s, _ in existing), section_align)
        body = build(rva)
        raw = align(len(self.data), file_align)
        raw_size = align(len(body), file_align)
        self.data += b"\0" * (raw - len(self.data)) + body + b"\0" * (raw_size - len(body))
        struct.pack_into("<8sIIIIIIHHI", self.data, table_end - 40, name, len(body), rva, raw_size,
                         raw, 0, 0, 0, 0, 0xC0000040)
        struct.pack_into("<H", self.data, self.coff + 2, len(existing) + 1)
        struct.pack_into("<I", self.data, self.opt + 56, align(rva + len(body), section_align))
        return rva


def extra_import(pe):
    rva0, _ = pe.directory(1)
    descriptors = []
    at = pe.offset(rva0)
    while any(pe.data[at:at + 20]):
        descriptors.append(bytes(pe.data[at:at + 20]))
        at += 20

    def build(rva):
        table = 20 * (len(descriptors) + 2)
        dll = rva + table
        hint = dll + align(len(IMPORT_NAME) + 1, 2)
        lookup = hint + align(2 + len(IMPORT_FUNCTION) + 1, 4)
        bound = lookup + 8
        body = b"".join(descriptors) + struct.pack("<IIIII", lookup, 0, 0, dll, bound) + b"\0" * 20
        body += IMPORT_NAME.ljust(hint - dll, b"\0")
        body += (b"\0\0" + IMPORT_FUNCTION).ljust(lookup - hint, b"\0")
        body += struct.pack("<IIII", hint, 0, hint, 0)
        return body

    rva = pe.add_section(b".idata2", build)
    pe.set_directory(1, rva, 20 * (len(descriptors) + 1))


def extra_export(pe):
    rva0, _ = pe.directory(0)
    d = pe.offset(rva0)
    count, names, functions_rva, names_rva, ordinals_rva = struct.unpack_from("<IIIII", pe.data, d + 20)
    functions = list(struct.unpack_from("<%dI" % count, pe.data, pe.offset(functions_rva)))
    named = []
    for i in range(names):
        name_rva = struct.unpack_from("<I", pe.data, pe.offset(names_rva) + 4 * i)[0]
        ordinal = struct.unpack_from("<H", pe.data, pe.offset(ordinals_rva) + 2 * i)[0]
        at = pe.offset(name_rva)
        named.append((bytes(pe.data[at:pe.data.index(b"\0", at)]), name_rva, ordinal))
    functions.append(functions[0])
    layout = {}

    def build(rva):
        f = rva
        n = f + 4 * len(functions)
        o = n + 4 * (len(named) + 1)
        s = o + align(2 * (len(named) + 1), 4)
        entries = sorted(named + [(EXTRA_EXPORT, s, len(functions) - 1)])
        layout.update(f=f, n=n, o=o)
        return (struct.pack("<%dI" % len(functions), *functions)
                + struct.pack("<%dI" % len(entries), *[e[1] for e in entries])
                + struct.pack("<%dH" % len(entries), *[e[2] for e in entries]).ljust(s - o, b"\0")
                + EXTRA_EXPORT + b"\0")

    pe.add_section(b".edata2", build)
    struct.pack_into("<IIIII", pe.data, d + 20, len(functions), len(named) + 1,
                     layout["f"], layout["n"], layout["o"])


def silence_waves(pe):
    rva0, _ = pe.directory(2)
    base = pe.offset(rva0)

    def entries(at):
        named, ids = struct.unpack_from("<HH", pe.data, at + 12)
        for i in range(named + ids):
            yield struct.unpack_from("<II", pe.data, at + 16 + 8 * i)

    def name_of(name):
        if not name & 0x80000000:
            return None
        at = base + (name & 0x7FFFFFFF)
        length = struct.unpack_from("<H", pe.data, at)[0]
        return pe.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")

    def leaves(entry):
        if entry & 0x80000000:
            for _, child in entries(base + (entry & 0x7FFFFFFF)):
                yield from leaves(child)
        else:
            yield struct.unpack_from("<II", pe.data, base + entry)

    silenced = 0
    for name, entry in entries(base):
        if name_of(name) != "WAVE":
            continue
        for data_rva, size in leaves(entry):
            at = pe.offset(data_rva)
            wave = pe.data[at:at + size]
            pos = 12
            while pos + 8 <= len(wave):
                chunk, length = struct.unpack_from("<4sI", wave, pos)
                if chunk == b"data":
                    pe.data[at + pos + 8:at + pos + 8 + length] = b"\0" * length
                    silenced += 1
                pos += 8 + length + (length & 1)
    if silenced == 0:
        sys.exit("no WAVE resource found")


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("import", "export", "silent"):
        sys.exit(__doc__)
    pe = Pe(open(sys.argv[2], "rb").read())
    {"import": extra_import, "export": extra_export, "silent": silence_waves}[sys.argv[1]](pe)
    open(sys.argv[3], "wb").write(pe.data)


main()
