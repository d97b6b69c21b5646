#!/usr/bin/env python3
"""Runs a Z80-family example program on a simulator and checks its result.

The example is assembled by tolvar with the processor's table, loaded at
$100 into simh's altairz80 or ucsim's sz80, run to HALT, and the memory it
wrote (and for altairz80 the console text on data port $11) compared with
the primes below 100 computed here. A simulator that fails, runs too long,
stops anywhere but at a HALT or leaves other results fails the test.
Only the Python standard library is used.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SECONDS = 60


def primes_below(n):
    return [p for p in range(2, n) if all(p % d for d in range(2, p))]


PRIMES = primes_below(100)
# count, then the primes
TABLE = bytes([len(PRIMES)] + PRIMES)
TEXT = "".join(f"{p} " for p in PRIMES)

# case: (simulator, cpu, tables, program, address of the table, address of
# the text in memory or None when the program prints it on the console)
CASES = {
    "z80-altairz80": ("altairz80", "z80", ["z80.dat"], "examples/z80/primes.asm", 0xF800, None),
    "z80-sz80": ("sz80", "Z80", ["z80.dat"], "examples/z80/primes.asm", 0xF800, None),
    "8080-altairz80": ("altairz80", "8080", ["8080.dat"], "examples/8080/primes.asm", 0xF800, None),
    "sm83-sz80": ("sz80", "LR35902", ["sm83.dat"], "examples/sm83/hello.asm", 0xC000, 0xC080),
    "ez80-sz80": ("sz80", "EZ80", ["z80.dat", "ez80.dat"], "examples/ez80/hello.asm", 0xF800, None),
}


class Failure(Exception):
    pass


def run(cmd, stdin=b"", cwd=None):
    try:
        p = subprocess.run(cmd, input=stdin, capture_output=True, cwd=cwd, timeout=SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure(f"{cmd[0]} did not finish within {SECONDS} s")
    out, err = p.stdout.decode("latin-1"), p.stderr.decode("latin-1")
    if p.returncode != 0:
        raise Failure(f"{' '.join(cmd)}: status {p.returncode}\n{out}{err}")
    return out + err


def assemble(tolvar, tables, program):
    args = [tolvar, "-s"] + sum((["-f", os.path.join(ROOT, "tables", t)] for t in tables), [])
    hex_text = run(args, open(os.path.join(ROOT, program), "rb").read())
    return bytes.fromhex(hex_text)


def intel_hex(image, start):
    lines = []
    for at in range(0, len(image), 16):
        chunk = image[at:at + 16]
        address = start + at
        record = bytes([len(chunk), address >> 8, address & 0xFF, 0]) + chunk
        lines.append(":" + (record + bytes([-sum(record) & 0xFF])).hex().upper())
    return "\n".join(lines + [":00000001FF", ""])


def altairz80(workdir, cpu, image, table_at, count):
    open(os.path.join(workdir, "program.bin"), "wb").write(image)
    script = (f"set cpu {cpu}\nset cpu 64k\nset cpu nonbanked\nload program.bin 100\ngo 100\n"
              f"examine {table_at:X}-{table_at + count - 1:X}\nexit\n")
    open(os.path.join(workdir, "run.sim"), "w").write(script)
    out = run(["altairz80", "run.sim"], cwd=workdir)
    if not re.search(r"^HALT instruction, PC: [0-9A-F]+ \(HLT|HALT\)", out, re.M):
        raise Failure(f"altairz80 did not stop at a HALT:\n{out}")
    memory = bytes(int(v, 16) for v in re.findall(r"^[0-9A-F]{4}:\t([0-9A-F]{2})$", out, re.M))
    return memory, out


def sz80(workdir, cpu, image, table_at, count):
    open(os.path.join(workdir, "program.ihx"), "w").write(intel_hex(image, 0x100))
    space = "xram" if cpu == "LR35902" else "rom"
    commands = f"run 0x100\ndump /h {space} {table_at:#x} {table_at + count - 1:#x}\nquit\n"
    out = run(["sz80", "-t", cpu, "program.ihx"], commands.encode(), cwd=workdir)
    if not re.search(r"^Stop at 0x[0-9a-f]+: \(\d+\) Halted$", out, re.M):
        raise Failure(f"sz80 did not stop at a HALT:\n{out}")
    # each line: the address, 8 bytes (fewer on the last), their characters
    memory = bytearray()
    for line in re.findall(r"^0x[0-9a-f]{4,6} .*$", out, re.M):
        memory += bytes.fromhex(" ".join(line.split()[1:1 + min(8, count - len(memory))]))
    return bytes(memory), out


def check(case, tolvar):
    simulator, cpu, tables, program, table_at, text_at = CASES[case]
    if shutil.which(simulator) is None:
        raise Failure(f"{simulator} is missing (./setup --tests installs it)")
    image = assemble(tolvar, tables, program)
    with tempfile.TemporaryDirectory(prefix=f"tolvar-sim-{case}-") as workdir:
        count = len(TABLE)
        if text_at is not None:
            count = text_at - table_at + len(TEXT) + 1
        memory, out = {"altairz80": altairz80, "sz80": sz80}[simulator](workdir, cpu, image, table_at, count)
    if memory[:len(TABLE)] != TABLE:
        raise Failure(f"the count and the primes at ${table_at:04X} are {memory[:len(TABLE)].hex(' ')}, "
                      f"not {TABLE.hex(' ')}\n{out}")
    if text_at is not None:
        text = memory[text_at - table_at:]
        if text != TEXT.encode() + b"\0":
            raise Failure(f"the text at ${text_at:04X} is {text!r}, not {TEXT!r} and a zero byte")
    elif simulator == "altairz80" and out.count(TEXT + "\r\n") != 1:
        raise Failure(f"the console did not show {TEXT!r} once:\n{out}")
    return f"ok {case}: {program} on {simulator} -t {cpu}: {len(PRIMES)} primes, {len(image)} bytes of code"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tolvar", required=True)
    ap.add_argument("--case", required=True, choices=sorted(CASES))
    args = ap.parse_args()
    try:
        print(check(args.case, args.tolvar))
    except Failure as f:
        print(f"FAIL {args.case}: {f}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
