#!/usr/bin/env python3
"""Real images no one here wrote: a C program compiled by Debian's sdcc (Z80,
8051, STM8, SM83, HCS08, Rabbit, TLCS-90) and cc65 (6502) is disassembled by tolvar and tolvar16 and
assembled again, byte for byte, with labels; --identify ranks the right table
first; and where z80dasm, d52 and da65 decode an instruction, tolvar's line
starts at the same address and holds the same number of bytes."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# name, compiler command (in the work directory), image, data file, origin
TARGETS = [
    ("z80", ["sdcc", "-mz80"], "sieve.ihx", "z80.dat", None),
    ("8051", ["sdcc", "-mmcs51"], "sieve.ihx", "8051.dat", None),
    ("stm8", ["sdcc", "-mstm8"], "sieve.ihx", "stm8.dat", None),
    ("sm83", ["sdcc", "-msm83"], "sieve.ihx", "sm83.dat", None),
    ("hc08", ["sdcc", "-ms08", "--out-fmt-ihx"], "sieve.ihx", "hc08.dat", None),
    # sdcc's Rabbit start-up code writes $0100 twice: the program alone
    ("rabbit", ["sdcc", "-mr2k", "--no-std-crt0"], "sieve.ihx", "rabbit.dat", None),
    ("tlcs90", ["sdcc", "-mtlcs90"], "sieve.ihx", "tlcs90.dat", None),
    ("6502", ["cl65", "-t", "none", "-O"], "sieve.bin", "6502.dat", 0x1000),
]

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def run(command, cwd, stdin=None):
    result = subprocess.run(command, cwd=cwd, input=stdin, capture_output=True)
    if result.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (" ".join(command), result.returncode,
                                                   result.stderr.decode(errors="replace")))
    return result.stdout


def flat_image(path, origin):
    """The image's bytes from its lowest address, gaps as zeros, that
    address and the addresses the image holds."""
    data = open(path, "rb").read()
    if not path.endswith(".ihx"):
        return data, origin, set(range(origin, origin + len(data)))
    placed = {}
    base = 0
    for line in data.decode().split():
        record = bytes.fromhex(line[1:])
        count, address, kind = record[0], record[1] << 8 | record[2], record[3]
        if kind == 0:
            for k in range(count):
                placed[base + address + k] = record[4 + k]
        elif kind == 4:
            base = (record[4] << 8 | record[5]) << 16
    low, high = min(placed), max(placed)
    return bytes(placed.get(a, 0) for a in range(low, high + 1)), low, set(placed)


def our_lines(program):
    """(address, length) of each instruction line, by its trailing comment."""
    lines = {}
    for text in program.splitlines():
        match = re.match(r"^        (\S+).*// ([0-9A-F]{4}): ((?:[0-9A-F]{2} ?)+)$", text)
        if match and match.group(1) not in ("DB", "DS"):
            lines[int(match.group(2), 16)] = len(match.group(3).split())
    return lines


def z80dasm_lines(image, origin, work):
    path = os.path.join(work, "flat.bin")
    open(path, "wb").write(image)
    out = run(["z80dasm", "-a", "-t", "-g", str(origin), path], work).decode()
    lines = {}
    for text in out.splitlines():
        match = re.match(r"^\t(\w+)[^;]*;([0-9a-f]{4})\t((?:[0-9a-f]{2} )+)", text)
        if match and match.group(1) not in ("defb", "defw", "defm"):
            lines[int(match.group(2), 16)] = len(match.group(3).split())
    return lines


def d52_lines(image, origin, work):
    if origin != 0:
        image = bytes(origin) + image
    open(os.path.join(work, "flat.bin"), "wb").write(image)
    run(["d52", "-b", "-d", "flat"], work)
    lines = {}
    for text in open(os.path.join(work, "flat.d52"), errors="replace").read().splitlines():
        match = re.match(r"^\w*:?\t(\w+)[^;]*; ([0-9a-f]{4})   ((?:[0-9a-f]{2} )+)", text)
        if match and match.group(1) not in ("db", "dw"):
            lines[int(match.group(2), 16)] = len(match.group(3).split())
    return lines


def da65_lines(image, origin, work):
    path = os.path.join(work, "flat.bin")
    open(path, "wb").write(image)
    out = run(["da65", "--comments", "4", "--start-addr", str(origin), path], work).decode()
    lines = {}
    for text in out.splitlines():
        match = re.match(r"^(?:\w+:)?\s+([a-z]{3})\b[^;]*; ([0-9A-F]{4}) ((?:[0-9A-F]{2} )+)", text)
        if match and match.group(1) not in (".by", ".wo"):
            lines[int(match.group(2), 16)] = len(match.group(3).split())
    return lines


REFERENCES = {"z80": z80dasm_lines, "8051": d52_lines, "6502": da65_lines}


def compare_boundaries(name, ours, theirs):
    if len(theirs) < 20:
        fail("%s: the reference decodes only %d instructions" % (name, len(theirs)))
    both = [a for a in theirs if a in ours]
    print("  %s: %d of the reference's %d instructions start a tolvar line" % (name, len(both), len(theirs)))
    if len(both) < 0.8 * len(theirs):
        fail("%s: only %d of the reference's %d instructions start a tolvar line" % (name, len(both), len(theirs)))
    for address in both:
        if ours[address] != theirs[address]:
            fail("%s: the instruction at $%04X holds %d bytes, the reference says %d"
                 % (name, address, ours[address], theirs[address]))


def check_target(tolvar, tolvar16, tables, target, work):
    name, compiler, image_name, table, origin = target
    # The compilers leave their object files beside the source: compile a copy.
    shutil.copy(os.path.join(HERE, "sieve.c"), work)
    run(compiler + ["sieve.c", "-o", image_name], work)
    image_path = os.path.join(work, image_name)
    image, start, held = flat_image(image_path, origin)
    table_args = ["-f", os.path.join(tables, table)]
    origin_args = ["--origin", "$%X" % origin] if origin is not None else []
    for executable in (tolvar, tolvar16):
        program = run([executable, "--disassemble", image_path] + origin_args + table_args, work).decode()
        back = run([executable, "--extended", "--format", "bin"] + table_args, work, program.encode())
        if back != image:
            fail("%s (%s): the program does not assemble back to the image" % (name, executable))
        labels = sum(1 for line in program.splitlines() if re.match(r"^@L[0-9A-F]{4}:$", line))
        if labels < 5:
            fail("%s (%s): only %d labels" % (name, executable, labels))
        if executable == tolvar and name in REFERENCES:
            theirs = REFERENCES[name](image, start, work)
            compare_boundaries(name, our_lines(program), {a: n for a, n in theirs.items() if a in held})
    ranking = run([tolvar, "-I", tables] + origin_args + ["--identify", image_path], work).decode().splitlines()
    best = ranking[0].split()[0] if ranking else ""
    if os.path.basename(best) != table:
        fail("%s: --identify ranks %s first, not %s:\n%s" % (name, best, table, "\n".join(ranking[:4])))
    print("ok %s: %d bytes from $%04X" % (name, len(image), start))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tolvar", required=True)
    parser.add_argument("--tolvar16", required=True)
    parser.add_argument("--tables", required=True)
    args = parser.parse_args()
    args.tables = os.path.abspath(args.tables)
    for target in TARGETS:
        with tempfile.TemporaryDirectory() as work:
            try:
                check_target(os.path.abspath(args.tolvar), os.path.abspath(args.tolvar16), args.tables, target, work)
            except (RuntimeError, FileNotFoundError) as error:
                fail("%s: %s" % (target[0], error))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
