"""Differential configuration of the Toshiba TLCS-90 table against
sdastlcs90 (with sdldz80) from sdcc.

sdastlcs90 picks the direct page form for any address $FF00-$FFFF it
knows; the table spells the direct page (FF00H+n) and keeps ($FF12) for
the 16-bit address form. So a 16-bit address operand in that range
reaches sdastlcs90 as an offset from the external symbol x_ff, which the
linker sets to $FF00: the assembler cannot see the value and keeps the
long form.

run_differential.py imports this module after its own definitions and
adds CONFIGS to its configurations; the helpers used here come from it.
"""

import re
import sys

import family_8051

rd = sys.modules.get("run_differential") or sys.modules["__main__"]

REGISTERS = {"A", "B", "C", "D", "E", "H", "L", "BC", "DE", "HL", "SP", "IX", "IY", "AF", "AF'"}
CONDITIONS = {"F", "LT", "LE", "ULE", "OV", "MI", "Z", "C", "GE", "GT", "UGT", "NOV", "PL", "NZ", "NC",
              "EQ", "NE", "PE", "PO", "M", "P", "ULT", "UGE", "T"}
ADDRESSES = {"JP", "JR", "CALL", "DJNZ"}
INDEXED = re.compile(r"^\((IX|IY|SP)([+-].*)\)$")
DIRECT = re.compile(r"^\(FF00H\+(.*)\)$")
ADDRESS = re.compile(r"^\((\d+)\)$")
SPELLING = {"DAA A": "DAA", "CPL A": "CPL", "NEG A": "NEG", "EX AF,AF'": "EX AF,AF"}


def sdas_operand(op, mnemonic, position):
    m = INDEXED.match(op)
    if m:
        # sdastlcs90 turns a displacement of 0 into the register-indirect
        # form (IX); 256 has the same low byte and keeps the indexed one.
        offset = m.group(2).replace("+-", "-").lstrip("+")
        return ("256" if int(offset) == 0 else offset) + f"({m.group(1)})"
    m = DIRECT.match(op)
    if m:
        return f"(0xFF00+{m.group(1)})"
    m = ADDRESS.match(op)
    if m and 0xFF00 <= int(m.group(1)) <= 0xFFFF:
        return f"(x_ff+{int(m.group(1)) - 0xFF00})"
    if op in REGISTERS or op.startswith("("):
        return op
    if mnemonic in ADDRESSES and (position == 1 or op not in CONDITIONS):
        return op
    if mnemonic in ADDRESSES | {"RET"} or mnemonic in ("BIT", "RES", "SET", "TSET") and position == 0:
        return op
    return "#" + op


def spell_tlcs90(text, style):
    text = SPELLING.get(text, text)
    mnemonic, _, args = text.partition(" ")
    if mnemonic in ("DB", "DW"):
        return "." + mnemonic.lower() + " " + args
    ops = [sdas_operand(op, mnemonic, k) for k, op in enumerate(args.split(",") if args else [])]
    return (mnemonic + " " + ",".join(ops)).strip()


sdas_build = family_8051.sdas_build("sdastlcs90", "sdldz80", False, ["-g", "x_ff=0xFF00"])

SDASTLCS90 = rd.Reference("sdastlcs90", ["sdastlcs90", "sdldz80"], "sdas", spell_tlcs90,
                          [" .area CODE (ABS)", " .org 0x100", " .globl x_ff"], sdas_build)

rd.ORG_SPELLING.setdefault("sdas", " .org ")

# ---------------------------------------------------------------------------
# Coverage. A form is an opcode: the prefix byte (E0-EF for a memory
# operand, F0-F7 for an indexed one, F8-FE for a register) and the opcode
# byte after the operand bytes, or the one opcode byte. The forms
# sdastlcs90 accepts are those of the table's entries it assembled and the
# forms below, which it accepts but writes other bytes for (a stray byte
# after BIT/RES/SET/TSET b,(nn); TSET b,(n) as 18+b n, the opcodes of
# DJNZ, JP, JRL ...; LDW (nn),mm with mm as the address), so the table
# leaves them out.

MISENCODED = {**{f"{m} {b},(0x1234)": (0xE3, base + b)
                 for m, base in (("BIT", 0xA8), ("RES", 0xB0), ("SET", 0xB8), ("TSET", 0x18)) for b in range(8)},
              **{f"TSET {b},(0xFF12)": (0xE7, 0x18 + b) for b in range(8)},
              "LDW (0x1234),#0x5678": (0xEB, 0x3F)}


def template_form(template):
    """The form of an entry, or None for a data line (DB, DW)."""
    codes = [int(t, 16) for t in re.findall(r"[0-9A-F]{2}", template)]
    if not codes:
        return None
    return tuple(codes[:2]) if 0xE0 <= codes[0] <= 0xFE and template.lstrip("~").startswith(f"{codes[0]:02X}") \
        else (codes[0],)


def accepted(lines):
    """The lines sdastlcs90 assembles without an error."""
    import os
    import subprocess
    import tempfile
    with tempfile.TemporaryDirectory(prefix="tolvar-tlcs90-coverage-") as workdir:
        base = os.path.join(workdir, "probe")
        header = SDASTLCS90.header
        open(base + ".asm", "w").write("\n".join(header + [" " + ln for ln in lines]) + "\n")
        p = subprocess.run(["sdastlcs90", "-o", base + ".rel", base + ".asm"], capture_output=True, text=True)
    refused = {int(n) - len(header) - 1 for n in re.findall(r"probe\.asm:(\d+):", p.stdout + p.stderr)}
    return [ln for k, ln in enumerate(lines) if k not in refused]


def coverage(table, compared, *_):
    matched = {template_form(e.template) for e in table.entries if compared[id(e)]} - {None}
    others = {MISENCODED[ln] for ln in accepted(list(MISENCODED))} - matched
    return (f"coverage tlcs90.dat: {len(matched)}/{len(matched | others)} forms"
            + (f" ({len(others)} that sdastlcs90 accepts but encodes otherwise: BIT/RES/SET/TSET b,(nn), "
               f"TSET b,(n), LDW (nn),mm)" if others else ""))

CONFIGS = {
    "tlcs90": dict(tables=["tlcs90.dat"], example="tlcs90", refs=[SDASTLCS90], lacks={},
                   coverage=coverage),
}
