#!/usr/bin/env python3
"""Assembles an example program with tolvar and runs the image on cc65's
sim65: the test passes only when sim65 ends the run through its exit hook
with the expected status and reports nothing.

  sim65_run.py --tolvar build/tolvar --expect 54 examples/6502/primes.asm \
      tables/6502.dat [more tables]

The program carries sim65's 12-byte header itself. A run is cut off after
a few million cycles, so a program that never exits fails instead of
hanging."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

CYCLES = 5_000_000


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tolvar", required=True)
    ap.add_argument("--expect", type=int, required=True, help="the exit status the program computes")
    ap.add_argument("program")
    ap.add_argument("tables", nargs="+")
    args = ap.parse_args()
    if shutil.which("sim65") is None:
        print("FAIL: sim65 is missing (./setup --tests installs cc65)")
        return 1

    cmd = [args.tolvar, "-s"] + sum((["-f", t] for t in args.tables), [])
    with open(args.program, "rb") as src:
        asm = subprocess.run(cmd, stdin=src, capture_output=True)
    if asm.returncode != 0 or asm.stderr:
        print(f"FAIL: tolvar (status {asm.returncode}): {asm.stderr.decode('latin-1').strip()}")
        return 1
    image = bytes.fromhex(asm.stdout.decode("ascii"))
    if image[:5] != b"sim65":
        print("FAIL: the image does not start with the sim65 header")
        return 1

    with tempfile.TemporaryDirectory(prefix="tolvar-sim65-") as tmp:
        binary = os.path.join(tmp, os.path.basename(args.program) + ".bin")
        with open(binary, "wb") as out:
            out.write(image)
        run = subprocess.run(["sim65", "-x", str(CYCLES), binary], capture_output=True, timeout=120)
    said = (run.stdout + run.stderr).decode("latin-1").strip()
    if run.returncode != args.expect or said:
        print(f"FAIL: sim65 ended with status {run.returncode} (expected {args.expect})"
              + (f" and said: {said}" if said else ""))
        return 1
    print(f"ok: {args.program} ({len(image)} bytes) ran on sim65 and computed {run.returncode}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
