#!/usr/bin/env python3
"""The output files, read back.

For seeded random programs (labels, byte and word loads, short and long
branches, ORG, BUILD back and forth, PAD with and without NOP filling), on
one executable and one byte order, every image format is written with -o
and decoded here: the hex text decoded is the bin file, and ihex, srec,
memh, mif, logisim and c (with --word-bytes 1 and 2 where it applies) hold
the same bytes at the same addresses (the origin at the end of the pass,
which the generator tracks). The listing's bytes, put at their offsets, are
the image, and the bytes no row shows are 0; the plain symbol file holds
every label with the value the generator computed.

The first programs are also read by the real consumers: objcopy -I ihex and
-I srec -O binary (binutils), srec_cmp for mif, logisim and memh (srecord),
a Verilog test bench that loads the memh file with $readmemh (iverilog,
vvp), and gcc compiling the C array into a program that prints its bytes
(two translation units include it, under -std=c99 -pedantic -Werror; also
for an empty image and an output file named as a C keyword).
A missing tool is an error, never a skip.
"""

import argparse
import os
import random
import re
import subprocess
import sys
import tempfile
import types

TABLE = b"""NOP|00
LOAD #|1C #
LOAD $|2C $
BACK $|4E ^
JUMP $|3F %
HALT|FF
DW $|$
"""
SIZES = {"NOP": 1, "LOAD#": 2, "LOAD$": 3, "BACK": 2, "JUMP": 3, "HALT": 1, "DW": 2}


def rem(a, n):
    """The remainder of a division truncated toward zero."""
    r = abs(a) % abs(n)
    return -r if a < 0 else r


class Program:
    """A random program and what the generator knows of it."""

    def __init__(self, rng, compact):
        self.lines, self.labels = [], {}
        mask = 0xFFFF if compact else None
        position, origin = 0, 0x100
        orgs = [0, 0x100, 0x8000, 0xC000, 0xE000] if compact else [0, 0x100, 0x8000, 0xFF00, 0xFFF0, 0xFFFE]
        byte_max = 127 if compact else 255
        pending = []  # label references, resolved by the assembler
        backs = []
        count = rng.randint(20, 120)
        for n in range(count):
            choice = rng.random()
            if choice < 0.25:
                name = "@L%d" % n
                self.labels[name] = position + origin
                self.lines.append("%s: NOP" % name)
                position += 1
                if rng.random() < 0.5:
                    # Fix-ups use the final origin: a short branch stays
                    # in range only under it.
                    backs.append((len(self.lines), name, origin))
                    self.lines.append("        BACK %s" % name)
                    position += SIZES["BACK"]
            elif choice < 0.45:
                value = rng.choice([rng.randint(0, byte_max), rng.randint(300, 30000)])
                self.lines.append("        LOAD %d" % value)
                position += SIZES["LOAD#" if value <= byte_max else "LOAD$"]
            elif choice < 0.55:
                pending.append(len(self.lines))
                self.lines.append(None)
                position += 3
            elif choice < 0.62:
                self.lines.append("        DW %d" % rng.randint(0, 65535))
                position += 2
            elif choice < 0.70:
                pad = rng.choice([2, 4, 8, 16])
                fill = rng.random() < 0.5
                self.lines.append("        PAD %d%s" % (pad, ", NOP" if fill else ""))
                position += rem(pad - rem(position + origin, pad), pad)
            elif choice < 0.76:
                origin = rng.choice(orgs)
                self.lines.append(("        ORG $%X" if origin <= 0xFFFF else "        ORG %d") % origin)
                if compact and origin >= 0x8000:
                    origin -= 0x10000
            elif choice < 0.82:
                position = max(0, position + rng.randint(-12, 12))
                self.lines.append("        BUILD %d" % position)
            elif choice < 0.88:
                self.lines.append(rng.choice(["", "// a comment", "   ", "        HALT // stop"]))
                position += 1 if self.lines[-1].strip().startswith("HALT") else 0
            else:
                self.lines.append("        HALT")
                position += 1
        names = sorted(self.labels) or None
        for index in pending:
            if names:
                kind = rng.choice(["JUMP", "LOAD"])
                self.lines[index] = "        %s %s" % (kind, rng.choice(names))
            else:
                self.lines[index] = "        LOAD 1000"
        for index, name, then in backs:
            if then != origin:
                self.lines[index] = "        LOAD 7"
        self.lines.append("        HALT")
        position += 1
        self.length = position
        self.origin = origin & 0xFFFF if compact else origin
        if mask:
            self.labels = {k: v & mask for k, v in self.labels.items()}

    def source(self):
        return "\n".join(self.lines) + "\n"


# ---------------------------------------------------------------------------
# Decoders: each gives {address: byte}


def from_ihex(text):
    memory, upper = {}, 0
    for line in text.splitlines():
        assert line.startswith(":"), line
        raw = bytes.fromhex(line[1:])
        assert sum(raw) % 256 == 0, "checksum: " + line
        count, address, kind, data = raw[0], raw[1] << 8 | raw[2], raw[3], raw[4:-1]
        assert len(data) == count
        if kind == 0:
            for i, b in enumerate(data):
                memory[upper + address + i] = b
        elif kind == 4:
            upper = (data[0] << 8 | data[1]) << 16
        elif kind == 1:
            break
    return memory


def from_srec(text):
    memory, records = {}, 0
    widths = {"1": 2, "2": 3, "3": 4}
    for line in text.splitlines():
        raw = bytes.fromhex(line[2:])
        assert (sum(raw) + 1) % 256 == 0, "checksum: " + line
        kind = line[1]
        if kind in widths:
            w = widths[kind]
            address = int.from_bytes(raw[1:1 + w], "big")
            for i, b in enumerate(raw[1 + w:-1]):
                memory[address + i] = b
            records += 1
        elif kind == "5":
            assert int.from_bytes(raw[1:3], "big") == records
    return memory


def spread(words, first, word_bytes, big_endian):
    memory = {}
    for i, word in enumerate(words):
        if word_bytes == 1:
            memory[first + i] = word
        else:
            hi, lo = word >> 8, word & 0xFF
            memory[2 * (first + i)] = hi if big_endian else lo
            memory[2 * (first + i) + 1] = lo if big_endian else hi
    return memory


def from_memh(text, word_bytes, big_endian):
    address, words, first = None, [], None
    for token in re.sub(r"//.*", "", text).split():
        if token.startswith("@"):
            first = int(token[1:], 16)
        else:
            words.append(int(token, 16))
    return spread(words, first, word_bytes, big_endian)


def from_mif(text, word_bytes, big_endian):
    body = re.sub(r"--.*", "", text)
    assert re.search(r"WIDTH=%d;" % (8 * word_bytes), body)
    depth = int(re.search(r"DEPTH=(\d+);", body).group(1))
    content = body.split("CONTENT BEGIN", 1)[1].split("END;", 1)[0]
    memory = {}
    for address, word in re.findall(r"([0-9A-F]+) : ([0-9A-F]+);", content):
        assert int(address, 16) < depth
        memory.update(spread([int(word, 16)], int(address, 16), word_bytes, big_endian))
    return memory


def from_logisim(text, word_bytes, big_endian):
    assert text.startswith("v2.0 raw\n\n")
    words = []
    for token in text[10:].split():
        if "*" in token:
            count, value = token.split("*")
            words += [int(value, 16)] * int(count)
        else:
            words.append(int(token, 16))
    memory = spread(words, 0, word_bytes, big_endian)
    return memory


def from_c(text):
    body = re.search(r"\[\] = \{(.*?)\};", text, re.S).group(1)
    data = [int(x, 16) for x in re.findall(r"0x([0-9a-f]{2})", body)]
    length = int(re.search(r"_len = (\d+);", text).group(1))
    origin = int(re.search(r"_origin = 0x([0-9a-f]+);", text).group(1), 16)
    assert length == len(data)
    return {origin + i: b for i, b in enumerate(data)}


def from_hex_text(text):
    return bytes.fromhex(text.replace("\n", " "))


def listing_bytes(text):
    """{offset: byte} of the listing's rows, None for a byte shown as "--"
    (one the image does not hold)."""
    shown = {}
    row = re.compile(r"^ *\d*  [0-9A-F]{4,8}  ([0-9A-F]{4})  (.*)$")
    for line in text.split("\n\nlabels by name:")[0].splitlines()[3:]:
        match = row.match(line)
        if not match:
            continue
        offset = int(match.group(1), 16)
        tokens = match.group(2)[:24].split()
        if tokens and all(re.fullmatch(r"[0-9A-F]{2}|--", t) for t in tokens):
            for i, t in enumerate(tokens):
                shown.setdefault(offset + i, []).append(None if t == "--" else int(t, 16))
    return shown


# ---------------------------------------------------------------------------


class Checker:
    def __init__(self, tolvar, work, consumers):
        self.tolvar, self.work, self.consumers, self.failures = tolvar, work, consumers, []

    def path(self, name):
        return os.path.join(self.work, name)

    def run(self, args, source):
        result = subprocess.run([self.tolvar, "-f", "t.dat"] + args, input=source.encode(), cwd=self.work,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if result.returncode != 0:
            raise AssertionError("tolvar %s: status %d: %s" % (args, result.returncode, result.stderr.decode()))
        return result.stdout

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def check(self, label, program, endian_args, big_endian, consume):
        src = program.source()
        image = self.run(endian_args + ["-o", "p.bin", "--format", "bin", "--listing", "p.lst", "--symbols", "p.sym"],
                         src)
        assert image == b"", "-o leaves standard output empty"
        binary = self.read("p.bin")
        assert len(binary) == program.length, "%s: length %d, generator %d" % (label, len(binary), program.length)
        assert from_hex_text(self.run(endian_args, src).decode()) == binary, "hex text"
        expected = {program.origin + i: b for i, b in enumerate(binary)}
        decoded = {}
        for fmt in ("ihex", "srec", "c"):
            self.run(endian_args + ["-o", "p." + fmt, "--format", fmt], src)
            decoded[fmt] = {"ihex": from_ihex, "srec": from_srec, "c": from_c}[fmt](self.read("p." + fmt).decode())
        for fmt, decode in (("memh", from_memh), ("mif", from_mif), ("logisim", from_logisim)):
            for word_bytes in (1, 2):
                name = "p%d.%s" % (word_bytes, fmt)
                self.run(endian_args + ["-o", name, "--format", fmt, "--word-bytes", str(word_bytes)], src)
                memory = decode(self.read(name).decode(), word_bytes, big_endian)
                if fmt == "logisim":
                    memory = {a: b for a, b in memory.items() if a >= program.origin or b != 0}
                if word_bytes == 2 and len(binary) % 2:
                    pad = program.origin + len(binary)
                    assert memory.pop(pad) == 0, "fill byte"
                decoded["%s/%d" % (fmt, word_bytes)] = memory
        for fmt, memory in decoded.items():
            assert memory == expected, "%s: %s differs from the image" % (label, fmt)
        self.check_listing(label, binary)
        self.check_symbols(label, program)
        if consume:
            self.consume(label, program, binary, big_endian)

    def check_listing(self, label, binary):
        shown = listing_bytes(self.read("p.lst").decode())
        for offset, values in shown.items():
            expected = binary[offset] if offset < len(binary) else None
            assert all(v == expected for v in values), "%s: listing offset %04X" % (label, offset)
        for offset, b in enumerate(binary):
            assert offset in shown or b == 0, "%s: listing misses offset %04X" % (label, offset)

    def check_symbols(self, label, program):
        lines = self.read("p.sym").decode().splitlines()
        got = {}
        for line in lines:
            name, value = line.split(" ")
            got[name] = int(value.replace("$", ""), 16)
        assert got == program.labels, "%s: symbols %s, generator %s" % (label, got, program.labels)
        values = [got[line.split(" ")[0]] for line in lines]
        assert values == sorted(values), "sorted by value"

    def tool(self, args):
        result = subprocess.run(args, cwd=self.work, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if result.returncode != 0:
            raise AssertionError("%s: status %d\n%s%s" % (" ".join(args), result.returncode,
                                                          result.stdout.decode(), result.stderr.decode()))
        return result.stdout

    def consume(self, label, program, binary, big_endian):
        for fmt in ("ihex", "srec"):
            self.tool(["objcopy", "-I", fmt, "-O", "binary", "p." + fmt, "objcopy.bin"])
            assert self.read("objcopy.bin") == binary, "%s: objcopy -I %s" % (label, fmt)
        origin, end = program.origin, program.origin + len(binary)
        offset = ["-offset", str(origin)]
        self.tool(["srec_cmp", "p1.mif", "-mif", "p.bin", "-binary"] + offset)
        self.tool(["srec_cmp", "p1.memh", "-vmem", "p.bin", "-binary"] + offset)
        self.tool(["srec_cmp", "p1.logisim", "-logisim", "-crop", str(origin), str(end), "p.bin", "-binary"] + offset)
        if len(binary) % 2 == 0:
            swap_memh = [] if big_endian else ["-byte-swap", "2"]
            swap_mif = ["-byte-swap", "2"] if big_endian else []
            self.tool(["srec_cmp", "p2.memh", "-vmem"] + swap_memh + ["p.bin", "-binary"] + offset)
            self.tool(["srec_cmp", "p2.mif", "-mif"] + swap_mif + ["p.bin", "-binary"] + offset)
        self.verilog(label, program, binary)
        self.c_program(label, program, binary)

    def verilog(self, label, program, binary):
        low, high = program.origin, program.origin + len(binary) - 1
        bench = self.path("bench.v")
        with open(bench, "w") as f:
            f.write('module bench;\n  reg [7:0] memory [%d:%d];\n  integer i;\n  initial begin\n'
                    '    $readmemh("p1.memh", memory);\n'
                    '    for (i = %d; i <= %d; i = i + 1) $display("%%h", memory[i]);\n'
                    '    $finish;\n  end\nendmodule\n' % (low, high, low, high))
        self.tool(["iverilog", "-o", "bench.vvp", "bench.v"])
        shown = self.tool(["vvp", "-n", "bench.vvp"]).decode().split()
        values = bytes(int(v, 16) for v in shown if re.fullmatch(r"[0-9a-f]{2}", v))
        assert values == binary, "%s: $readmemh" % label

    def c_program(self, label, program, binary, file="p", name="p"):
        """Compiles two translation units that include the C array and links them."""
        with open(self.path("show.c"), "w") as f:
            f.write('#include <stdio.h>\n#include "%s.c"\nunsigned int sum(void);\nint main(void) {\n'
                    '  printf("%%lx %%x\\n", %s_origin, sum());\n'
                    '  for (unsigned int i = 0; i < %s_len; i++) printf("%%02x", %s[i]);\n'
                    '  printf("\\n");\n  return 0;\n}\n' % (file, name, name, name))
        with open(self.path("sum.c"), "w") as f:
            f.write('#include "%s.c"\n#include "%s.c"\nunsigned int sum(void);\nunsigned int sum(void) {\n'
                    '  unsigned int total = 0;\n'
                    '  for (unsigned int i = 0; i < %s_len; i++) total += %s[i];\n'
                    '  return total;\n}\n' % (file, file, name, name))
        self.tool(["gcc", "-std=c99", "-pedantic", "-Wall", "-Wextra", "-Werror", "-o", "show", "show.c", "sum.c"])
        first, data = self.tool([self.path("show")]).decode().split("\n")[:2]
        origin, total = (int(x, 16) for x in first.split())
        assert origin == program.origin and bytes.fromhex(data) == binary, "%s: the C array" % label
        assert total == sum(binary), "%s: the C array in a second translation unit" % label

    def c_corners(self):
        """An empty image, and an output file named as a C keyword."""
        for name, source, binary in (("p", "// nothing\n", b""), ("int", "NOP\nHALT\n", b"\x00\xff")):
            self.run(["-o", name + ".c", "--format", "c"], source)
            array = name + "_" if name == "int" else name
            self.c_program("C array %s.c" % name, types.SimpleNamespace(origin=0x100), binary, name, array)

def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tolvar", required=True)
    ap.add_argument("--compact", action="store_true", help="the executable is the compact build")
    ap.add_argument("--programs", type=int, default=30)
    ap.add_argument("--consumed", type=int, default=6, help="programs also read by the real consumers")
    ap.add_argument("--seed", type=int, default=12)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "t.dat"), "wb") as f:
            f.write(TABLE)
        checker = Checker(os.path.abspath(args.tolvar), work, True)
        rng = random.Random(args.seed)
        done = 0
        for n in range(args.programs):
            program = Program(rng, args.compact)
            for endian_args, big in (([], False), (["-b"], True)):
                label = "program %d%s" % (n, " big-endian" if big else "")
                try:
                    checker.check(label, program, endian_args, big, n < args.consumed)
                except AssertionError as error:
                    print("FAIL %s: %s" % (label, error))
                    with open(os.path.join(work, "p.asm"), "w") as f:
                        f.write(program.source())
                    print(program.source())
                    return 1
                done += 1
        try:
            checker.c_corners()
        except AssertionError as error:
            print("FAIL %s" % error)
            return 1
        print("%d runs: every format holds the image at its addresses" % done)
    return 0


if __name__ == "__main__":
    sys.exit(main())
