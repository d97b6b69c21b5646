"""Differential configurations of the 8051 and STM8 tables.

References: as31 and sdas8051 (with sdld) for tables/8051.dat, sdasstm8
(with sdldstm8) for tables/stm8.dat. Both processors keep 16-bit values
high byte first; both tables declare it.

run_differential.py imports this module after its own definitions and
adds CONFIGS to its configurations; the helpers used here come from it.
"""

import re
import sys

core = sys.modules.get("run_differential") or sys.modules["__main__"]

# ---------------------------------------------------------------------------
# Spelling

# Mnemonics whose last operand (DW: every operand) is an address that may
# be a label. Labels named like a register (R0 .. R7, which the random
# program generates) are renamed there and at their definitions.
MCS51_ADDRESS_LAST = {"LJMP", "LCALL", "SJMP", "JC", "JNC", "JZ", "JNZ", "JB", "JNB",
                      "JBC", "CJNE", "DJNZ"}
REGISTER_NAME = re.compile(r"R[0-7]")


def label_name(name):
    return "lab_" + name if REGISTER_NAME.fullmatch(name) else name


def spell_8051(text, style):
    """as31 and sdas8051 read the same syntax: '#' for immediate data,
    .db and .dw for data."""
    mnemonic, _, args = text.partition(" ")
    ops = args.split(",") if args else []
    if mnemonic in MCS51_ADDRESS_LAST:
        ops[-1] = label_name(ops[-1])
    elif mnemonic == "DW":
        ops = [label_name(op) for op in ops]
    elif mnemonic == "MOV" and ops[0] == "DPTR":
        ops[1] = "=" + label_name(ops[1][1:])
    mnemonic = {"DB": ".db", "DW": ".dw"}.get(mnemonic, mnemonic)
    return (mnemonic + " " + ",".join(ops)).strip().replace("=", "#")


def spell_stm8(text, style):
    """sdasstm8 syntax: '#' for immediate data, .db and .dw for data."""
    mnemonic, _, args = text.partition(" ")
    mnemonic = {"DB": ".db", "DW": ".dw"}.get(mnemonic, mnemonic)
    return (mnemonic + " " + args).strip().replace("=", "#")


# ---------------------------------------------------------------------------
# Building with the references and reading their images

ORG_LINE = re.compile(r"\s*\.org\s+(\d+)\s*$")
LABEL_LINE = re.compile(r"^([A-Za-z_]\w*):")


def rename_definitions(base):
    """Label definitions named like a register get the name spell_8051
    gives their references."""
    src = open(base + ".asm").read().split("\n")
    out = [LABEL_LINE.sub(lambda m: label_name(m.group(1)) + ":", line) for line in src]
    open(base + ".asm", "w").write("\n".join(out))
    return out


def start_address(src):
    """The address of the first byte: the last .org before the first
    instruction or data line, or None."""
    start = None
    for line in src:
        m = ORG_LINE.match(line)
        if m:
            start = int(m.group(1))
        elif line.strip() and not LABEL_LINE.fullmatch(line.strip()):
            break
    return start


def read_ihx(path):
    """The bytes of an Intel HEX file from its lowest to its highest
    address (gaps as 00)."""
    data = {}
    for line in open(path):
        line = line.strip()
        if not line.startswith(":"):
            continue
        raw = bytes.fromhex(line[1:])
        count, addr, kind = raw[0], (raw[1] << 8) | raw[2], raw[3]
        if kind == 0:
            for i in range(count):
                data[addr + i] = raw[4 + i]
        elif kind != 1:
            raise core.Failure(f"{path}: record type {kind} is not read")
    if not data:
        return b""
    low, high = min(data), max(data)
    return bytes(data.get(a, 0) for a in range(low, high + 1))


def as31_build(base):
    """as31 -Fbin writes from address 0 and cannot move backwards, so the
    program starts at 256 only when it sets no address of its own."""
    src = rename_definitions(base)
    start = start_address(src)
    if start is None:
        start, src = 256, [" .org 256"] + src
        open(base + ".asm", "w").write("\n".join(src))
    messages = core.checked([["as31", "-Fbin", "-O" + base + ".raw", base + ".asm"]])
    open(base + ".bin", "wb").write(open(base + ".raw", "rb").read()[start:])
    return messages


def sdas_build(assembler, linker, rename, link_options=()):
    def build(base):
        if rename:
            rename_definitions(base)
        messages = core.checked([[assembler, "-o", base + ".rel", base + ".asm"],
                                 [linker, "-n", *link_options, "-i", base + ".ihx", base + ".rel"]])
        open(base + ".bin", "wb").write(read_ihx(base + ".ihx"))
        return messages
    return build


def as31_chatter(message, source):
    """as31 announces its passes on standard output."""
    return re.fullmatch(r"Begin Pass #[12]", message.strip()) is not None


AS31 = core.Reference("as31", ["as31"], "as31", spell_8051, [], as31_build,
                      as31_chatter)
SDAS8051 = core.Reference("sdas8051", ["sdas8051", "sdld"], "sdas", spell_8051,
                          [" .area CODE (ABS)", " .org 256"],
                          sdas_build("sdas8051", "sdld", True))
SDASSTM8 = core.Reference("sdasstm8", ["sdasstm8", "sdldstm8"], "sdas", spell_stm8,
                          [" .area CODE (ABS)", " .org 256"],
                          sdas_build("sdasstm8", "sdldstm8", False))

# ORG lines of a program (the examples) as these references write them.
core.ORG_SPELLING.setdefault("as31", " .org ")
core.ORG_SPELLING.setdefault("sdas", " .org ")

CONFIGS = {
    "8051": dict(tables=["8051.dat"], example="8051",
                 refs=[AS31, SDAS8051], lacks={}),
    "stm8": dict(tables=["stm8.dat"], example="stm8",
                 refs=[SDASSTM8], lacks={}),
}
