#!/usr/bin/env python3
"""Programs in the extended dialect, written with macros, REPT, IF, local
labels, operand expressions and character literals, checked three ways:

  1. the program written out by hand for the Debian assembler of its
     processor (tests/simulators/programs/*.s: GNU as for the Z80, ca65 for
     the 6502) runs on a simulator and gives the expected result;
  2. tolvar --extended assembles the program (programs/*.asm) into the
     same image, byte for byte;
  3. that image runs on the simulator with the same result.

  extended_programs.py --tolvar build/tolvar --case z80|6502

z80: loaded at $100 into simh's altairz80, run to HALT; the console text
(data port $11) must be the text below. 6502: run on cc65's sim65, which
must end through its exit hook with the checksum below as status and say
nothing. A missing tool fails the test. Only the Python standard library is
used.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "differential"))
import run_differential as rd  # noqa: E402

SECONDS = 60
CYCLES = 5_000_000


def z80_text():
    """What the Z80 program prints: the squares below 16, their sum in
    lower-case hex, two constants in decimal, a greeting, the byte sums of
    the greeting from its start and from "WORLD", the word at @ORIGIN (its
    own address, $0113) and two bytes worked out from the greeting's length."""
    squares = [i * i for i in range(16)]
    greeting = b"HELLO, WORLD!"
    return ("SQUARES: " + " ".join(map(str, squares)) + "\r\n"
            + f"SUM: {sum(squares):04x}\r\n"
            + "COUNT: 16, 16002\r\n"
            + greeting.decode() + "\r\n"
            + f"CHECKSUMS: {sum(greeting) & 0xFF:02x} {sum(greeting[7:]) & 0xFF:02x}\r\n"
            + f"ORIGIN: {0x113:04x} 12{len(greeting) + 1:02x}\r\n\r\n")


def status_6502(image):
    """The 6502 program's exit status: the sum of its table, its low byte
    exclusive-or its high byte, plus the capital letters of its text, plus
    the low byte of the address of @HERE (which holds that address, just
    behind the table), cut to seven bits."""
    table = [(i * i + 7 * i + 1) & 0xFF for i in range(40)]
    text = "Hello, World! ABC xyz"
    total = sum(table)
    here = image.index(bytes(table)) + len(table) + 0x01F4
    return (((total & 0xFF) ^ (total >> 8)) + sum(c.isupper() for c in text) + (here & 0xFF)) & 0x7F


CASES = {
    "z80": dict(table="z80.dat", program="z80-macros", build=rd.gas_build,
                tools=["z80-unknown-coff-as", "z80-unknown-coff-ld", "altairz80"]),
    "6502": dict(table="6502.dat", program="6502-macros", build=rd.ca65_build("6502"),
                 tools=["ca65", "ld65", "sim65"]),
}


def run(cmd, stdin=b"", cwd=None):
    try:
        p = subprocess.run(cmd, input=stdin, capture_output=True, cwd=cwd, timeout=SECONDS)
    except subprocess.TimeoutExpired:
        raise rd.Failure(f"{cmd[0]} did not finish within {SECONDS} s")
    return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")


def z80_result(workdir, image):
    """The image run at $100 until HALT must show the text once on the console."""
    open(os.path.join(workdir, "program.bin"), "wb").write(image)
    script = "set cpu z80\nset cpu 64k\nset cpu nonbanked\nload program.bin 100\ngo 100\nexit\n"
    open(os.path.join(workdir, "run.sim"), "w").write(script)
    rc, out, err = run(["altairz80", "run.sim"], cwd=workdir)
    if rc != 0 or not re.search(r"^HALT instruction, PC: [0-9A-F]+ \(HLT|HALT\)", out, re.M):
        raise rd.Failure(f"altairz80 (status {rc}) did not stop at a HALT:\n{out}{err}")
    if out.count(z80_text()) != 1:
        raise rd.Failure(f"the console did not show {z80_text()!r} once:\n{out}")


def on_sim65(workdir, image):
    binary = os.path.join(workdir, "program.bin")
    open(binary, "wb").write(image)
    rc, out, err = run(["sim65", "-x", str(CYCLES), binary])
    said = (out + err).strip()
    expected = status_6502(image)
    if rc != expected or said:
        raise rd.Failure(f"sim65 ended with status {rc}, not {expected}" + (f", and said: {said}" if said else ""))


def first_difference(ours, theirs):
    at = next((k for k, (a, b) in enumerate(zip(ours, theirs)) if a != b), min(len(ours), len(theirs)))
    return (f"tolvar's image ({len(ours)} bytes) differs from the reference's ({len(theirs)} bytes) "
            f"from offset {at}: {ours[at:at + 8].hex(' ')} against {theirs[at:at + 8].hex(' ')}")


def check(case, tolvar):
    chosen = CASES[case]
    missing = [t for t in chosen["tools"] if shutil.which(t) is None]
    if missing:
        raise rd.Failure("missing: " + ", ".join(missing) + " (./setup --tests installs them)")
    result = {"z80": z80_result, "6502": on_sim65}[case]
    program = os.path.join(HERE, "programs", chosen["program"])
    with tempfile.TemporaryDirectory(prefix=f"tolvar-program-{case}-") as workdir:
        base = os.path.join(workdir, "reference")
        shutil.copy(program + ".s", base + ".asm")
        chosen["build"](base)
        reference = open(base + ".bin", "rb").read()
        try:
            result(workdir, reference)
        except rd.Failure as failure:
            raise rd.Failure(f"the reference {chosen['program']}.s: {failure}")
        rc, out, err = run([tolvar, "--extended", "-s", "-f", os.path.join(ROOT, "tables", chosen["table"]),
                            "--source", program + ".asm"])
        if rc != 0 or err:
            raise rd.Failure(f"tolvar --extended --source {chosen['program']}.asm: status {rc}\n{err}")
        ours = bytes.fromhex(out)
        if ours != reference:
            raise rd.Failure(first_difference(ours, reference))
        result(workdir, ours)
    return f"ok {case}: {chosen['program']}.asm gives the {len(ours)} bytes of the reference, which run as expected"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tolvar", required=True)
    ap.add_argument("--case", required=True, choices=sorted(CASES))
    args = ap.parse_args()
    try:
        print(check(args.case, args.tolvar))
    except rd.Failure as failure:
        print(f"FAIL {args.case}: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
