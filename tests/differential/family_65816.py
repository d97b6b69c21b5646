"""65816 configuration of the differential test: tables/65816.dat against
ca65 (--cpu 65816, with ld65) and 64tass (--m65816).

The table writes a 16-bit immediate as "LDA.W =$1234", a long address
that fits 16 bits as "LDA.L $1234" and the banks of a block move in the
order of their bytes, "MVN DST=$7E,SRC=$01"; both
references keep the register widths as assembler state (ca65 .a16/.i16,
64tass .al/.xl), force the long form with a prefix (ca65 "f:", 64tass
"@l") and write a block move source first, "mvn #$01,#$7E".

run_differential.py imports this module after its own definitions and
adds CONFIGS to its configurations; the helpers used here come from it.
"""

import re
import sys

rd = sys.modules.get("run_differential") or sys.modules["__main__"]

# The 16-bit immediates, by the register whose width they follow: the
# accumulator (A) or the index registers (I).
WIDTH_OF = dict({m: "A" for m in ("ORA", "AND", "EOR", "ADC", "BIT", "LDA", "CMP", "SBC")},
                **{m: "I" for m in ("LDX", "LDY", "CPX", "CPY")})

# What each reference writes around a 16-bit immediate: the width for the
# line, then back to 8 bits (the default of both).
WIDTH_DIRECTIVES = {
    "ca65": {"A": (".a16", ".a8"), "I": (".i16", ".i8")},
    "64tass": {"A": (".al", ".as"), "I": (".xl", ".xs")},
}

BLOCK_MOVE = re.compile(r"(MVN|MVP) DST=(\d+),SRC=(\d+)")
WIDE_IMMEDIATE = re.compile(r"([A-Z]{3})\.W #(.*)")
FORCED_LONG = re.compile(r"([A-Z]{3})\.L (.*)")
# How each reference asks for the long form of an address that fits 16 bits.
LONG_PREFIX = {"ca65": "f:", "64tass": "@l "}


def spell_65816(name):
    """The spelling of one line for the reference `name`."""
    directives = WIDTH_DIRECTIVES[name]

    def spell(text, _style):
        if text.startswith(("DB ", "DW ")):
            return (".byte " if text.startswith("DB ") else ".word ") + text[3:]
        move = BLOCK_MOVE.fullmatch(text)
        if move:
            return f"{move.group(1)} #{move.group(3)},#{move.group(2)}"
        text = text.replace("=", "#")
        wide = WIDE_IMMEDIATE.fullmatch(text)
        if wide:
            mnemonic = wide.group(1)
            on, off = directives[WIDTH_OF[mnemonic]]
            return f"{on}\n {mnemonic} #{wide.group(2)}\n {off}"
        forced = FORCED_LONG.fullmatch(text)
        if forced:
            return f"{forced.group(1)} {LONG_PREFIX[name]}{forced.group(2)}"
        if name == "64tass" and text in ("INC", "DEC"):
            return text + " A"                 # 64tass wants the accumulator named
        if name == "ca65" and text.startswith(("COP #", "WDM #")):
            return text.replace("#", "", 1)   # ca65 takes the signature byte bare
        return text
    return spell


def ca65():
    return rd.Reference("ca65", ["ca65", "ld65"], "ca65", spell_65816("ca65"), [],
                        rd.ca65_build("65816"))


def tass():
    def build(base):
        return rd.checked([["64tass", "--m65816", "--nostart", "-q", "-o", base + ".bin", base + ".asm"]])
    # 64tass writes labels like acme (no colon) and takes "* =" for the origin.
    return rd.Reference("64tass", ["64tass"], "acme", spell_65816("64tass"), ["* = $100"], build)


# ---------------------------------------------------------------------------
# Coverage: the forms of the opcode map that the references accept, each
# opcode once, and the twelve immediates that have a 16-bit form a second
# time.

WIDE_OPCODES = {0x09, 0x29, 0x49, 0x69, 0x89, 0xA9, 0xC9, 0xE9, 0xA0, 0xA2, 0xC0, 0xE0}
FORMS = {(opcode, False) for opcode in range(256)} | {(opcode, True) for opcode in WIDE_OPCODES}


def form_of(entry):
    """(opcode, 16-bit immediate) of an instruction entry, None for data."""
    head = entry.template[:2]
    if not re.fullmatch(r"[0-9A-F]{2}", head):
        return None
    return int(head, 16), ".W =" in entry.pattern


def coverage(table, compared, refs):
    matched = {form_of(e) for e in table.entries if compared[id(e)] >= {r.name for r in refs}}
    return f"coverage 65816.dat: {len(matched & FORMS)}/{len(FORMS)} forms"


CONFIGS = {
    "65816": dict(tables=["65816.dat"], example="65816", refs=[ca65(), tass()], lacks={},
                  coverage=coverage),
}
