"""eZ80 configurations of the differential test: ez80.dat on top of
z80.dat (Z80 mode) against GNU as -march=ez80, and ez80-adl.dat (ADL mode)
against GNU as -march=ez80+adl (binutils-z80). Each also prints the
table's coverage of the eZ80's opcode map: the forms (each opcode, with
and without the four suffix prefixes, its operands filled in) that GNU
objdump decodes in that mode and GNU as assembles back to the same bytes
without a warning, so that aliases and the undocumented Z80 forms do not
count, and of those the ones tolvar's disassembler reads with the
table."""

import os
import re
import sys
import tempfile

# run_differential.py is executed as a script, so its module object may be
# __main__; this module is imported from it once its helpers are defined.
rd = sys.modules.get("run_differential") or sys.modules["__main__"]
import family_z80  # noqa: E402



def tolvar_path():
    """The tolvar executable the run was given (--tolvar PATH)."""
    return sys.argv[sys.argv.index("--tolvar") + 1]


# z80.dat's undocumented forms, which the eZ80 lacks: GNU as -march=ez80
# rejects them or warns (-march=ez80+full takes them); ez80.dat gives them
# no suffix.
UNDOCUMENTED = re.compile(r"^(SLL .*|IN F,\(C\)|IN \(C\)|OUT \(C\),0)$")
# LD B,B ... LD E,E of z80.dat: on the eZ80 their opcodes are the suffix
# prefixes 40, 49, 52 and 5B, which GNU as writes as bytes.
PREFIX_LOADS = {"LD B,B": 0x40, "LD C,C": 0x49, "LD D,D": 0x52, "LD E,E": 0x5B}


def lacks_undocumented():
    return family_z80.rejected(UNDOCUMENTED, "an undocumented Z80 form the eZ80 lacks (GNU as -march=ez80 rejects it "
                                             "or warns)")


def spell_ez80(text, style):
    """As for the Z80; a suffixed JP (IX) stays without a displacement, and
    DL is GNU as's d24."""
    if text.startswith("DL "):
        return "d24 " + text[3:]
    if text in PREFIX_LOADS:
        return f".db {PREFIX_LOADS[text]:#x}"
    if re.match(r"^JP\.\w+ \(I[XY]\)$", text):
        return text
    return rd.spell_z80(text, style)


# ---------------------------------------------------------------------------
# Coverage of the opcode map

SLOT = 12
PREFIXES = ([], [0x40], [0x49], [0x52], [0x5B])
SECOND = ([], [0xED], [0xCB], [0xDD], [0xFD], [0xDD, 0xCB, 0x05], [0xFD, 0xCB, 0x05])


def candidates():
    """Every opcode with each prefix, its operand bytes filled in."""
    fill = [0x05, 0x34, 0x12, 0x56]
    return [bytes(pre + second + [op] + ([] if len(second) == 3 else fill))
            for pre in PREFIXES for second in SECOND for op in range(256)]


def slotted(pieces):
    return b"".join(p + b"\0" * (SLOT - len(p)) for p in pieces)


def objdump_forms(mode, workdir):
    """Candidate number -> (bytes, text) for what objdump decodes."""
    cands = candidates()
    path = os.path.join(workdir, "map.bin")
    open(path, "wb").write(slotted(cands))
    rc, out, err = rd.run(["z80-unknown-coff-objdump", "-D", "-b", "binary", "-m", mode, path])
    if rc != 0:
        raise rd.Failure(f"objdump -m {mode} failed: {err.strip()}")
    forms = {}
    for line in out.splitlines():
        m = re.match(r"^\s*([0-9a-f]+):\t([0-9a-f ]+?)\s*\t(.*)$", line)
        if m and int(m.group(1), 16) % SLOT == 0 and not m.group(3).startswith(("defb", ".db")):
            k = int(m.group(1), 16) // SLOT
            forms[k] = (cands[k][:len(m.group(2).split())], m.group(3).strip())
    return forms


def gas_accepted(march, forms, workdir):
    """The forms GNU as assembles, each at its own place, to their own bytes
    without a word."""
    keys = sorted(forms)
    base = os.path.join(workdir, "map-gas")
    for _ in range(3):
        src = "".join(f" .org {k * SLOT}\n {forms[k][1]}\n" for k in keys)
        open(base + ".s", "w").write(src)
        rc, out, err = rd.run(["z80-unknown-coff-as", f"-march={march}", "-o", base + ".o", base + ".s"])
        bad = {int(n) for n in re.findall(r"\.s:(\d+): (?:Error|Warning)", err)}
        if not bad and rc == 0:
            break
        keys = [k for n, k in enumerate(keys) if 2 * n + 2 not in bad]
    else:
        raise rd.Failure(f"GNU as -march={march} keeps failing on the opcode map")
    rd.checked([["z80-unknown-coff-ld", "-Ttext=0", "--oformat", "binary", "-o", base + ".bin", base + ".o"]])
    image = open(base + ".bin", "rb").read()
    return [k for k in keys if image[k * SLOT:k * SLOT + len(forms[k][0])] == forms[k][0]]


def tolvar_read(tolvar, tables, forms, keys, workdir):
    """The forms tolvar's disassembler reads with the tables as one
    instruction of their length."""
    found = set()
    for start in range(0, len(keys), 4000):
        chunk = keys[start:start + 4000]
        path = os.path.join(workdir, "chunk.bin")
        open(path, "wb").write(slotted(forms[k][0] for k in chunk))
        rc, out, err = rd.run([tolvar] + sum((["-f", t] for t in tables), []) + ["--disassemble", path])
        for line in out.splitlines():
            m = re.match(r"^\s+(\S.*?)\s*// ([0-9A-F]+): ([0-9A-F ]+)$", line)
            if not m or int(m.group(2), 16) % SLOT or m.group(1).startswith(("DB ", "DW ")):
                continue
            k = chunk[int(m.group(2), 16) // SLOT]
            if len(m.group(3).split()) == len(forms[k][0]):
                found.add(k)
    return found


def coverage_of(tables, mode, march):
    def coverage(table, compared, *_):
        paths = [os.path.join(rd.ROOT, "tables", f) for f in tables]
        with tempfile.TemporaryDirectory(prefix="tolvar-ez80-coverage-") as workdir:
            forms = objdump_forms(mode, workdir)
            accepted = gas_accepted(march, forms, workdir)
            read = tolvar_read(tolvar_path(), paths, forms, accepted, workdir)
        missing = [forms[k][1] for k in accepted if k not in read]
        return (f"coverage {tables[-1]}: {len(read)}/{len(accepted)} forms"
                + (f" (not matched: {', '.join(missing[:12])}{' ...' if len(missing) > 12 else ''})"
                   if missing else ""))
    return coverage


CONFIGS = {
    "ez80": dict(tables=["z80.dat", "ez80.dat"], example="ez80",
                 refs=[family_z80.gas("ez80", spell_ez80), family_z80.gas("ez80+full", spell_ez80)],
                 lacks={"gas-ez80": lacks_undocumented()},
                 coverage=coverage_of(["z80.dat", "ez80.dat"], "ez80-z80", "ez80")),
    "ez80-adl": dict(tables=["ez80-adl.dat"], example="ez80-adl",
                     refs=[family_z80.gas("ez80+adl", spell_ez80)], lacks={},
                     coverage=coverage_of(["ez80-adl.dat"], "ez80-adl", "ez80+adl")),
}
