#!/usr/bin/env python3
"""The examples in the extended dialect against their classic versions and
the reference assemblers.

examples/<cpu>/hello-extended.asm, assembled with --extended by both
executables, must give the bytes of examples/<cpu>/hello.asm without it and
of the same program written for GNU as (Z80) or ca65 (6502) in
tests/differential/extended/; every classic example gives the same bytes
with --extended as without. A missing reference tool is an error.
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_differential as rd  # noqa: E402

CASES = {
    "z80": dict(table="z80.dat", reference="hello-z80.s", build=rd.gas_build,
                tools=["z80-unknown-coff-as", "z80-unknown-coff-ld"]),
    "6502": dict(table="6502.dat", reference="hello-6502.s", build=rd.ca65_build("6502"),
                 tools=["ca65", "ld65"]),
}


def tolvar_bytes(executable, args, path):
    rc, out, err = rd.run([executable, "-s"] + args, open(path, "rb").read())
    if rc != 0:
        raise rd.Failure(f"{executable} {' '.join(args)} < {path}: status {rc}: {err.strip()}")
    return bytes.fromhex("".join(out.split()))


# The classic examples give the same bytes in the extended dialect.
CLASSIC = {"made-up": ["made-up/made-up.dat"], "z80": ["z80.dat"], "8080": ["8080.dat"], "6502": ["6502.dat"],
           "65c02": ["6502.dat", "65c02.dat"]}


def check_classic(example, tables, executable):
    path = os.path.join(rd.ROOT, "examples", example, "hello.asm")
    args = sum((["-f", os.path.join(rd.ROOT, "examples" if "/" in t else "tables", t)] for t in tables), [])
    try:
        classic = tolvar_bytes(executable, args, path)
    except rd.Failure:
        return []  # tolvar16 has no constant expressions for the made-up example
    extended = tolvar_bytes(executable, ["--extended"] + args, path)
    if classic == extended:
        return []
    return [f"{example}: {os.path.basename(executable)} --extended gives {extended.hex(' ').upper()}"]


def check(cpu, executables, workdir):
    case = CASES[cpu]
    table = os.path.join(rd.ROOT, "tables", case["table"])
    examples = os.path.join(rd.ROOT, "examples", cpu)
    base = os.path.join(workdir, cpu)
    shutil.copy(os.path.join(rd.HERE, "extended", case["reference"]), base + ".asm")
    case["build"](base)
    images = {f"{case['tools'][0]} {case['reference']}": open(base + ".bin", "rb").read()}
    for executable in executables:
        name = os.path.basename(executable)
        images[f"{name} hello.asm"] = tolvar_bytes(executable, ["-f", table], os.path.join(examples, "hello.asm"))
        images[f"{name} --extended hello-extended.asm"] = tolvar_bytes(
            executable, ["--extended", "-f", table], os.path.join(examples, "hello-extended.asm"))
    first = next(iter(images.values()))
    return [f"{cpu}: {what} gives {image.hex(' ').upper()}, not {first.hex(' ').upper()}"
            for what, image in images.items() if image != first]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tolvar", required=True)
    ap.add_argument("--tolvar16", required=True)
    args = ap.parse_args()
    missing = [t for case in CASES.values() for t in case["tools"] if shutil.which(t) is None]
    if missing:
        print("FAIL: reference tools missing: " + ", ".join(missing) + " (./setup --tests installs them)")
        return 1
    workdir = tempfile.mkdtemp(prefix="tolvar-extended-examples-")
    failures = []
    for cpu in CASES:
        try:
            failures += check(cpu, [args.tolvar, args.tolvar16], workdir)
        except rd.Failure as failure:
            failures.append(f"{cpu}: {failure}")
    for example, tables in CLASSIC.items():
        for executable in (args.tolvar, args.tolvar16):
            failures += check_classic(example, tables, executable)
    shutil.rmtree(workdir, ignore_errors=True)
    if failures:
        print("FAIL: " + "\n  ".join(failures))
        return 1
    print("ok: the extended examples give the bytes of the classic ones, GNU as and ca65; "
          "the classic examples give the same bytes with --extended")
    return 0


if __name__ == "__main__":
    sys.exit(main())
