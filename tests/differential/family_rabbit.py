"""Differential configuration of the Rabbit 2000/3000A table against
sdasrab (with sdldz80) from sdcc.

sdasrab does not know some Rabbit 2000 instructions (LDP, EX DE',HL, the
LD BC',DE group). A second reference, "sdasrab+sz80", assembles the same
programs with sdasrab too, but writes those instructions as data bytes
found by ucsim's Rabbit decoder (sz80 -t R3KA): each is the byte sequence
the decoder reads back as the instruction. So every entry is checked by an
assembler or by the simulator's own reading of the bytes.

run_differential.py imports this module after its own definitions and
adds CONFIGS to its configurations; the helpers used here come from it.
"""

import os
import re
import subprocess
import sys
import tempfile

import family_8051

rd = sys.modules.get("run_differential") or sys.modules["__main__"]

# ---------------------------------------------------------------------------
# Spelling for sdasrab: "#" before immediates, offsets before the register
# in parentheses (5(ix), -3(iy), 4(sp), 2(hl)), LZ/LO for PO/PE, and the
# accumulator named in SUB, AND, XOR, OR and CP.

REGISTERS = {"A", "B", "C", "D", "E", "H", "L", "BC", "DE", "HL", "SP", "IX", "IY", "AF", "AF'",
             "EIR", "IIR", "XPC", "IP", "BC'", "DE'", "HL'"}
CONDITIONS = {"NZ", "Z", "NC", "C", "LZ", "LO", "P", "M", "PO", "PE"}
ADDRESS_FIRST = {"JP", "JR", "CALL", "DJNZ", "LJP", "LCALL"}
ACCUMULATOR_NAMED = {"SUB", "AND", "XOR", "OR", "CP"}
INDEXED = re.compile(r"^\((IX|IY|HL|SP)([+-].*)?\)$")


def sdas_operand(op, mnemonic, position):
    m = INDEXED.match(op)
    if m and (m.group(2) or m.group(1) in ("IX", "IY") and mnemonic not in ("JP", "LDP")):
        offset = (m.group(2) or "+0").replace("+-", "-").lstrip("+")
        return f"{offset}({m.group(1)})"
    if op in REGISTERS or op.startswith("(") or mnemonic in ("JP", "JR", "RET") and op in CONDITIONS:
        return op
    if mnemonic in ADDRESS_FIRST and position == 0 or mnemonic in ("JP", "JR", "CALL") and position == 1:
        return op
    if mnemonic in ("IPSET", "RST", "BIT", "SET", "RES") and position == 0:
        return op
    return "#" + op


def spell_rabbit(text, style):
    mnemonic, _, args = text.partition(" ")
    if mnemonic in ("DB", "DW"):
        return "." + mnemonic.lower() + " " + args
    ops = args.split(",") if args else []
    if mnemonic in ("JP", "RET") and ops and ops[0] in ("PO", "PE"):
        ops[0] = {"PO": "LZ", "PE": "LO"}[ops[0]]
    if mnemonic == "RST" and ops[0].endswith("H"):
        ops[0] = "0x" + ops[0][:-1]
    ops = [sdas_operand(op, mnemonic, k) for k, op in enumerate(ops)]
    if mnemonic in ACCUMULATOR_NAMED and len(ops) == 1 and ops[0] not in ("HL", "IX", "IY"):
        ops = ["A"] + ops
    return (mnemonic + " " + ",".join(ops)).strip()


SDAS_HEADER = [" .area CODE (ABS)", " .org 0x100", " .r3k"]
sdas_build = family_8051.sdas_build("sdasrab", "sdldz80", False)
SDASRAB = rd.Reference("sdasrab", ["sdasrab", "sdldz80"], "sdas", spell_rabbit, SDAS_HEADER, sdas_build)

# ---------------------------------------------------------------------------
# What sdasrab cannot assemble, and the decoder's bytes for it.

SDAS_LACKS = re.compile(r"^(LDP .*|EX DE',HL|LD (BC|DE|HL)',(BC|DE))$")


class Lacks(dict):
    def __contains__(self, pattern):
        return bool(SDAS_LACKS.match(pattern))


class Decoder:
    """ucsim's Rabbit decoder: the instruction text it reads for every
    opcode (one byte, or a prefix ED, DD, FD and one byte), with 34 12 as
    the operand bytes; words are shown as 0x1234."""

    PREFIXES = ((), (0xED,), (0xDD,), (0xFD,))
    STRIDE = 8

    def __init__(self):
        self.forms = None

    def read(self):
        """{text: bytes} of every opcode the decoder shows."""
        if self.forms is not None:
            return self.forms
        # one Intel hex record of STRIDE bytes for each opcode, from $0100 on
        records = []
        for k, code in enumerate(bytes(p + (op,)) + b"\x34\x12" for p in self.PREFIXES for op in range(256)):
            address = 0x100 + k * self.STRIDE
            body = bytes([self.STRIDE, address >> 8, address & 0xFF, 0])
            body += code.ljust(self.STRIDE, b"\0")
            records.append(":" + (body + bytes([-sum(body) & 0xFF])).hex().upper())
        with tempfile.TemporaryDirectory(prefix="tolvar-rabbit-decoder-") as workdir:
            path = os.path.join(workdir, "all.ihx")
            open(path, "w").write("\n".join(records + [":00000001FF", ""]))
            last = 0x100 + len(records) * self.STRIDE - 1
            p = subprocess.run(["sz80", "-t", "R3KA", path], input=f"dc 0x100 {last:#x}\nquit\n".encode(),
                               capture_output=True, timeout=60)
        self.forms = {}
        for line in p.stdout.decode("latin-1").splitlines():
            m = re.match(r"^0x([0-9a-f]+)  \? ((?:[0-9a-f]{2} )+)\s*(.*?)(\x1b|$)", line)
            if not m or (int(m.group(1), 16) - 0x100) % self.STRIDE:
                continue
            code = bytes.fromhex(m.group(2))
            text = re.sub(r"\s+", " ", m.group(3)).strip()
            self.forms.setdefault(text, code)
        if not self.forms:
            raise rd.Failure("sz80 -t R3KA decoded nothing: " + p.stderr.decode("latin-1")[-300:])
        return self.forms

    def data_lines(self, text):
        """The instruction as .db/.dw lines, or None when the decoder reads
        no opcode that way."""
        forms = self.read()
        if text in forms:
            return " .db " + ",".join(f"0x{b:02X}" for b in forms[text])
        m = re.match(r"^(.*)\(([^()]+)\)(.*)$", text)
        if m:
            code = forms.get(f"{m.group(1)}(0x1234){m.group(3)}")
            if code is not None and code.endswith(b"\x34\x12"):
                return (" .db " + ",".join(f"0x{b:02X}" for b in code[:-2]) + "\n .dw " + m.group(2))
        return None


DECODER = Decoder()


def spell_with_decoder(text, style):
    if SDAS_LACKS.match(text):
        lines = DECODER.data_lines(text)
        if lines is None:
            raise rd.Failure(f"ucsim's Rabbit decoder reads no opcode as {text!r}")
        return lines.lstrip(" ")
    return spell_rabbit(text, style)


SDASRAB_SZ80 = rd.Reference("sdasrab+sz80", ["sdasrab", "sdldz80", "sz80"], "sdas", spell_with_decoder,
                            SDAS_HEADER, sdas_build)

rd.ORG_SPELLING.setdefault("sdas", " .org ")

# ---------------------------------------------------------------------------
# Coverage. A form is an opcode: its prefix bytes (ED, DD, FD, CB, DD CB,
# FD CB) and the opcode byte, whatever the operands. The forms sdasrab
# accepts are those of the table's entries it assembled, and every opcode
# ucsim's decoder knows that sdasrab assembles, spelt as the decoder reads
# it, into the same bytes; less the Rabbit 4000 instructions both of them
# also know, which a Rabbit 2000 or 3000A does not run.

RABBIT_4000 = {"CP HL,DE"}
PREFIX_BYTES = {0xED, 0xDD, 0xFD, 0xCB}


def form_of(code):
    """The form of an instruction's bytes (the displacement of DD CB d op
    is stepped over)."""
    if code[:2] in (b"\xDD\xCB", b"\xFD\xCB"):
        return code[:2] + code[3:4]
    n = 2 if code[0] in PREFIX_BYTES else 1
    return code[:n]


def template_form(template):
    """The form of an entry, or None for a data line (DB, DW)."""
    code, fields = [], template.split()
    if not re.fullmatch(r"[0-9A-F]{2}", fields[0]):
        return None
    for token in fields:
        if not re.fullmatch(r"[0-9A-F]{2}", token):
            code.append(0)          # an operand field: stands for a byte of its own
            continue
        code.append(int(token, 16))
    return form_of(bytes(code))


def decoder_spelling(text):
    """sdasrab's spelling of a text of ucsim's decoder, or None for the
    relative branches (the decoder shows their displacement)."""
    mnemonic = text.split(" ", 1)[0]
    if mnemonic in ("JR", "DJNZ") or "nnnn" in text or "->" in text:
        return None
    text = re.sub(r"\((IX|IY|HL|SP)\+(\d+)\)", r"(\1+\2)", text)
    return spell_rabbit(text, "sdas")


def sdas_accepted_decoder_forms(workdir):
    """The forms ucsim decodes and sdasrab assembles into the same bytes,
    with their decoder texts."""
    forms = {}
    lines = [(code, text, decoder_spelling(text)) for text, code in DECODER.read().items()
             if "INVALID" not in text and text not in RABBIT_4000]
    lines = [ln for ln in lines if ln[2] is not None]
    base = os.path.join(workdir, "decoder-forms")
    open(base + ".asm", "w").write("\n".join(SDAS_HEADER + [" " + s for _, _, s in lines]) + "\n")
    p = subprocess.run(["sdasrab", "-l", "-o", base + ".rel", base + ".asm"], capture_output=True, text=True)
    refused = {int(n) for n in re.findall(r"decoder-forms\.asm:(\d+):", p.stdout + p.stderr)}
    listed = {}
    for row in open(base + ".lst", encoding="latin-1"):
        m = re.match(r"^\s*(?:[a-z] )?\s*[0-9A-F]{4} ((?:[0-9A-F]{2} ?)+?)\s+(\d+) ", row)
        if m:
            listed[int(m.group(2))] = bytes.fromhex(m.group(1))
    for number, (code, text, _) in enumerate(lines, len(SDAS_HEADER) + 1):
        if number not in refused and listed.get(number) == code:
            forms[form_of(code)] = text
    return forms


def coverage(table, compared, *_):
    by_sdas = {template_form(e.template) for e in table.entries if "sdasrab" in compared[id(e)]} - {None}
    by_decoder = {template_form(e.template) for e in table.entries
                  if "sdasrab+sz80" in compared[id(e)]} - by_sdas - {None}
    with tempfile.TemporaryDirectory(prefix="tolvar-rabbit-coverage-") as workdir:
        accepted = sdas_accepted_decoder_forms(workdir)
    expressible = by_sdas | set(accepted)
    missing = sorted(accepted[f] for f in set(accepted) - by_sdas)
    return (f"coverage rabbit.dat: {len(by_sdas)}/{len(expressible)} forms"
            + (f" (not matched: {', '.join(missing)})" if missing else "")
            + f"; {len(by_decoder)} more that sdasrab lacks, checked by ucsim's decoder")

CONFIGS = {
    "rabbit": dict(tables=["rabbit.dat"], example="rabbit", refs=[SDASRAB, SDASRAB_SZ80],
                   lacks={"sdasrab": Lacks()}, coverage=coverage),
}
