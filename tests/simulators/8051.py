#!/usr/bin/env python3
"""Runs the 8051, STM8, 68HC08 and Rabbit examples on the ucsim simulators
(sdcc-ucsim).

For one processor: assemble examples/<cpu>/hello.asm with tolvar, write
the image as Intel HEX at the program's origin, and let the simulator
load it, run it from reset to a breakpoint on the label @DONE and dump
the memory that holds the result. The test fails unless the simulator
exits normally, stops at that breakpoint and the memory holds the
expected bytes. The address of @DONE comes from tolvar itself: the same
source with the line "DW @DONE" appended.

Only the Python standard library is used.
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

# origin: the address of image offset 0 (the example's ORG);
# memory: the memory space in the simulator's dump command;
# expect: (first address, bytes) the run must leave behind.
# setup: simulator commands between loading and the run, if any.
# start: where the run starts, if not from reset; little_endian: the
# processor keeps words low byte first (the address of @DONE).
CASES = {
    "8051": dict(table="8051.dat", simulator=["s51", "-t", "8051"], origin=0x0000,
                 memory="iram",
                 # the table sorted, then the sum 766 = $02FE
                 expect=[(0x40, [3, 5, 17, 64, 99, 128, 200, 250]), (0x50, [0x02, 0xFE])]),
    "stm8": dict(table="stm8.dat", simulator=["sstm8", "-t", "STM8S208"], origin=0x8000,
                 memory="rom",
                 # one bits of $FF $00 $0F $81 $55 $80 $7E $01, then their sum 26
                 expect=[(0x10, [8, 0, 4, 2, 4, 1, 6, 1]), (0x20, [0x00, 0x1A])]),
    # The program starts from the reset vector at $FFFE. ucsim's HC08
    # checks the stack against a fixed limit of $7000 and stops the run
    # at the first push below it, so that check is turned off.
    "hc08": dict(table="hc08.dat", simulator=["shc08", "-t", "HCS08"], origin=0xFFB4,
                 memory="rom", setup=["set error stack off", "reset"],
                 # the same counts at $80, their sum 26 at $90, then the
                 # flag at $92, the spent loop count and H:X past the first 4
                 expect=[(0x80, [8, 0, 4, 2, 4, 1, 6, 1]), (0x90, [0x00, 0x1A, 0x01, 0x00, 0x00, 0x83])]),
    # the image has no ORG: it starts at $0100, and so does the run
    "rabbit": dict(table="rabbit.dat", simulator=["sz80", "-t", "R2K"], origin=0x0100,
                   memory="rom", start=0x0100, little_endian=True,
                   # the eight squares (low words), their sum $E7E8, the sum
                   # halved $73F4, BOOL 1, AND $00FF $00E8, OR $0F0F $EFEF,
                   # $8001 rotated left $0002, each low byte first
                   expect=[(0xC000, [9, 0, 100, 0, 16, 39, 1, 254, 0, 0, 64, 66, 249, 127, 49, 0,
                                     232, 231, 244, 115, 1, 0, 232, 0, 239, 239, 2, 0])]),
}

SECONDS = 60


class Failure(Exception):
    pass


def assemble(tolvar, table, source):
    p = subprocess.run([tolvar, "-s", "-f", table], input=source.encode("latin-1"),
                       capture_output=True)
    if p.returncode != 0:
        raise Failure(f"tolvar failed (status {p.returncode}): {p.stderr.decode('latin-1').strip()}")
    return bytes.fromhex(p.stdout.decode("ascii"))


def intel_hex(image, origin):
    lines = []
    for offset in range(0, len(image), 16):
        chunk = image[offset:offset + 16]
        address = origin + offset
        record = bytes([len(chunk), (address >> 8) & 0xFF, address & 0xFF, 0]) + chunk
        lines.append(":" + record.hex().upper() + f"{-sum(record) & 0xFF:02X}")
    return "\n".join(lines + [":00000001FF"]) + "\n"


def dumped(output, memory, start, count):
    """The bytes that "dump /h memory start stop" printed."""
    command = f"dump /h {memory} 0x{start:x} 0x{start + count - 1:x}"
    lines = output.split("\n")
    if command not in lines:
        raise Failure(f"the simulator did not run {command!r}")
    values, expected_address = [], start
    for line in lines[lines.index(command) + 1:]:
        m = re.match(r"0x([0-9a-f]+)((?: [0-9a-f]{2})+)", line)
        if not m or len(values) == count:
            break
        if int(m.group(1), 16) != expected_address:
            raise Failure(f"unexpected dump line {line!r}")
        row = [int(b, 16) for b in m.group(2).split()][:count - len(values)]
        values += row
        expected_address += len(row)
    return values


def run_case(tolvar, cpu, case, workdir):
    source = open(os.path.join(ROOT, "examples", cpu, "hello.asm")).read()
    table = os.path.join(ROOT, "tables", case["table"])
    image = assemble(tolvar, table, source)
    marked = assemble(tolvar, table, source + "        DW @DONE\n")
    if marked[:len(image)] != image or len(marked) != len(image) + 2:
        raise Failure("appending DW @DONE changed the program")
    done = int.from_bytes(marked[-2:], "little" if case.get("little_endian") else "big")

    open(os.path.join(workdir, "program.ihx"), "w").write(intel_hex(image, case["origin"]))
    commands = ['load "program.ihx"'] + case.get("setup", []) + [
        f"break 0x{done:x}", "run" + (f" 0x{case['start']:x}" if "start" in case else "")]
    commands += [f"dump /h {case['memory']} 0x{a:x} 0x{a + len(b) - 1:x}" for a, b in case["expect"]]
    commands.append("quit")
    open(os.path.join(workdir, "commands.txt"), "w").write("\n".join(commands) + "\n")
    try:
        p = subprocess.run(case["simulator"] + ["-C", "commands.txt"], cwd=workdir,
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure(f"the simulator did not reach @DONE (0x{done:04X}) within {SECONDS} s")
    output = (p.stdout + p.stderr).decode("latin-1").replace("\r", "")
    if p.returncode != 0:
        raise Failure(f"the simulator failed (status {p.returncode}):\n{output[-1500:]}")
    stop = re.search(r"Stop at 0x([0-9a-f]+): \((\d+)\) (.*)", output)
    if not stop or int(stop.group(1), 16) != done or stop.group(3).strip() != "Breakpoint":
        raise Failure(f"the run did not stop at the breakpoint on @DONE (0x{done:04X}):\n"
                      + output[-1500:])
    problems = []
    for address, want in case["expect"]:
        got = dumped(output, case["memory"], address, len(want))
        if got != want:
            problems.append(f"{case['memory']} 0x{address:04X}: expected "
                            + " ".join(f"{b:02X}" for b in want) + ", the run left "
                            + " ".join(f"{b:02X}" for b in got))
    if problems:
        raise Failure("\n  ".join(problems))
    return done


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tolvar", required=True, help="the tolvar executable")
    ap.add_argument("--cpu", required=True, choices=sorted(CASES))
    args = ap.parse_args()
    case = CASES[args.cpu]
    if shutil.which(case["simulator"][0]) is None:
        print(f"FAIL {args.cpu}: {case['simulator'][0]} is missing (./setup --tests installs sdcc-ucsim)")
        return 1
    workdir = tempfile.mkdtemp(prefix=f"tolvar-sim-{args.cpu}-")
    try:
        done = run_case(args.tolvar, args.cpu, case, workdir)
    except (Failure, OSError) as f:
        print(f"FAIL {args.cpu}: {f}\n  files in {workdir}")
        return 1
    print(f"ok {args.cpu}: {case['simulator'][0]} stopped at @DONE (0x{done:04X}) with the expected memory")
    shutil.rmtree(workdir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
