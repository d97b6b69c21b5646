"""Differential configuration of the 68HC08 / HCS08 table.

Reference: sdas6808 (with sdld6808) from sdcc, in its HCS08 mode
(.hcs08), for tables/hc08.dat. The processor keeps 16-bit values high
byte first; the table declares it.

run_differential.py imports this module after its own definitions and
adds CONFIGS to its configurations; the helpers used here come from it.
The configuration's coverage function gives the line that counts the
opcodes of the processor's map the table places and agrees on.
"""

import re
import sys

core = sys.modules.get("run_differential") or sys.modules["__main__"]
family_8051 = sys.modules["family_8051"]

# ---------------------------------------------------------------------------
# Spelling

# Mnemonics whose last operand is a branch target, never a direct address.
BRANCHES = re.compile(r"B(RA|RN|HI|LS|CC|CS|NE|EQ|HCC|HCS|PL|MI|MC|MS|IL|IH|HS|LO|GE|LT|GT|LE|SR)"
                      r"|BRSET|BRCLR|CBEQ[AX]?|DBNZ[AX]?")
BIT_OPERATIONS = ("BSET", "BCLR", "BRSET", "BRCLR")
INDEX_REGISTERS = ("X", "X+", "SP")
NUMBER = re.compile(r"\d+")


def spell_hc08(text, style):
    """sdas6808 syntax: '#' for immediate data and bit numbers, '*' before
    a direct address, ',S' for the stack pointer, ',X+' and ',X' where the
    table also takes X+ and X, .db and .dw for data."""
    mnemonic, _, args = text.partition(" ")
    if mnemonic in ("DB", "DW"):
        return "." + mnemonic.lower() + " " + args
    ops = args.split(",") if args else []
    if ops[:1] in (["X+"], ["X"]) and mnemonic in ("MOV", "CBEQ", "DBNZ"):
        ops = [""] + ops
    target = len(ops) - 1 if BRANCHES.fullmatch(mnemonic) else None
    for i, op in enumerate(ops):
        # an offset before X, X+ or SP; MOV's X+ is (H:X), never an index
        following = ops[i + 1] if i + 1 < len(ops) and mnemonic != "MOV" else ""
        if i == 0 and mnemonic in BIT_OPERATIONS:
            ops[i] = "#" + op
        elif NUMBER.fullmatch(op) and i != target and following not in INDEX_REGISTERS \
                and int(op) < 256:
            ops[i] = "*" + op          # sdas takes an unmarked address as extended
    ops = ["S" if op == "SP" else op for op in ops]
    return (mnemonic + " " + ",".join(ops)).strip().replace("=", "#")


SDAS6808 = core.Reference("sdas6808", ["sdas6808", "sdld6808"], "sdas", spell_hc08,
                          [" .hcs08", " .area CODE (ABS)", " .org 256"],
                          family_8051.sdas_build("sdas6808", "sdld6808", False))

# ---------------------------------------------------------------------------
# Coverage: the opcodes of the HCS08's map, each one form. The aliases ASL,
# BHS and BLO repeat an opcode and add none.


def opcode_map():
    """Every HCS08 opcode, as the hex text a template begins with."""
    codes = []
    for low in range(16):
        # register and memory: immediate (not STA, JMP, JSR, STX, whose
        # slots hold AIS, BSR and AIX or nothing), direct, extended, the
        # three indexed modes and, but for JMP and JSR, both SP modes
        modes = ["B", "C", "D", "E", "F"] + ([] if low in (7, 12, 13, 15) else ["A"])
        codes += [f"{m}{low:X}" for m in modes]
        if low not in (12, 13):
            codes += [f"9E D{low:X}", f"9E E{low:X}"]
    # read-modify-write, CBEQ and DBNZ: direct, A, X, 8-bit offset, no
    # offset, 8-bit SP offset; the other rows of 3x-7x
    for low in (0, 1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 15):
        codes += [f"{row}{low:X}" for row in "34567"] + [f"9E 6{low:X}"]
    codes += ["32", "42", "52", "62", "72", "35", "45", "55", "65", "75",
              "3E", "4E", "5E", "6E", "7E"]
    codes += [f"{n:02X}" for n in range(0x20)]                 # BRSET, BRCLR, BSET, BCLR
    codes += [f"2{low:X}" for low in range(16)] + ["90", "91", "92", "93", "AD"]
    codes += [f"8{low:X}" for low in range(16) if low != 13]
    codes += ["94", "95", "96", "97", "98", "99", "9A", "9B", "9C", "9D", "9F", "A7", "AF"]
    codes += ["9E AE", "9E BE", "9E CE", "9E FE", "9E FF", "9E F3"]
    return codes


def opcode_of(template):
    """The opcode a template places: its first hex pair, with the second
    after the 9E prefix."""
    pairs = re.findall(r"[0-9A-F]{2}", template)
    return " ".join(pairs[:2]) if pairs[:1] == ["9E"] else pairs[0] if pairs else None


def coverage(table, compared, refs=None):
    forms = set(opcode_map())
    matched = {opcode_of(e.template) for e in table.entries if compared[id(e)]} & forms
    return f"coverage hc08.dat: {len(matched)}/{len(forms)} forms"


CONFIGS = {
    "hc08": dict(tables=["hc08.dat"], example="hc08", refs=[SDAS6808], lacks={},
                 coverage=coverage),
}
