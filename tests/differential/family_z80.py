"""Z80-family configurations of the differential test: the Z80 table with
its undocumented forms, the Z180, R800 and Z80N additions and the Game Boy
(SM83) table, each against GNU as (binutils-z80) in the matching -march and,
where it knows the set, pasmo or sdasgb."""

import re
import sys

# run_differential.py is executed as a script, so its module object may be
# __main__; this module is imported from it once its helpers are defined.
rd = sys.modules.get("run_differential") or sys.modules["__main__"]


GAS_ARCH = {"gbz80": "gbz80", "z180": "z180", "r800": "r800", "z80n": "z80n"}


def gas_march(march):
    """GNU as with -march=march, linked at $100 by ld with a script that
    names the object's architecture (ld refuses to mix gbz80 and z80)."""
    arch = GAS_ARCH.get(march.split("+")[0], "z80")

    def build(base):
        open(base + ".ld", "w").write(f"OUTPUT_ARCH({arch})\nSECTIONS {{ . = 0x100; .text : {{ *(.text) }} }}\n")
        return rd.checked([["z80-unknown-coff-as", f"-march={march}", "-o", base + ".o", base + ".asm"],
                           ["z80-unknown-coff-ld", "-T", base + ".ld", "--oformat", "binary",
                            "-o", base + ".bin", base + ".o"]])
    return build


def gas(march, spell, name=None):
    return rd.Reference(name or f"gas-{march}", ["z80-unknown-coff-as", "z80-unknown-coff-ld"], "z80",
                        spell, [], gas_march(march))


# ---------------------------------------------------------------------------
# Z80

COPY_FORM = re.compile(r"^(RLC |RRC |RL |RR |SLA |SRA |SLL |SRL |RES \d,|SET \d,)\(I[XY][-+)].*,[BCDEHLA]$")


class PatternSet(dict):
    """The lacks of a reference: named patterns plus those a rule matches."""

    def __init__(self, named, rule, reason):
        super().__init__(named)
        self.rule, self.reason = rule, reason

    def __contains__(self, pattern):
        return dict.__contains__(self, pattern) or bool(self.rule(pattern))

    def get(self, pattern, default=None):
        return self.reason if pattern in self and not dict.__contains__(self, pattern) \
            else dict.get(self, pattern, default)


PASMO_Z80_LACKS = PatternSet(dict(rd.PASMO_LACKS, **{"IN (C)": "pasmo 0.5.3 rejects it (Invalid operand)"}),
                             COPY_FORM.match,
                             "pasmo 0.5.3 has no DDCB forms that copy to a register")

Z80_REFS = lambda: [rd.GAS(rd.spell_z80), rd.PASMO(rd.spell_z80, [])]

CONFIGS = {
    "z80": dict(tables=["z80.dat"], example="z80", refs=Z80_REFS(), lacks={"pasmo": PASMO_Z80_LACKS}),
    "z80-index-bits": dict(tables=["z80.dat", "z80-index-bits.dat"], example="z80",
                           refs=Z80_REFS(), lacks={"pasmo": PASMO_Z80_LACKS}),
    # The same bit operations as one declared entry per bit, operation and
    # sign, and RES/SET b,(IX+d),r.
    "z80-bits-extended": dict(tables=["z80.dat", "z80-bits-extended.dat"], example="z80",
                              refs=Z80_REFS(), lacks={"pasmo": PASMO_Z80_LACKS}),
}


# ---------------------------------------------------------------------------
# SM83 (Game Boy)

SM83_REGISTER = re.compile(r"^(\(.*\)|[ABCDEHL]|BC|DE|HL|SP|AF|NZ|Z|NC)$")
SM83_IMMEDIATE = ("LD", "ADD", "ADC", "SUB", "SBC", "AND", "XOR", "OR", "CP", "LDHL")
SM83_SIGNED = re.compile(r"^(ADD SP|LDHL SP),(\d+)$")


def spell_sm83(text, style):
    """The reference's spelling of an SM83 instruction: parentheses for
    brackets, the (HL+) and LDH forms both references know, A, before the
    operand of SUB, signed offsets from SP, # before sdas immediates."""
    text = text.replace("[", "(").replace("]", ")")
    text = {"LD (HLI),A": "LD (HL+),A", "LDI (HL),A": "LD (HL+),A",
            "LD A,(HLI)": "LD A,(HL+)", "LDI A,(HL)": "LD A,(HL+)",
            "LD (HLD),A": "LD (HL-),A", "LDD (HL),A": "LD (HL-),A",
            "LD A,(HLD)": "LD A,(HL-)", "LDD A,(HL)": "LD A,(HL-)",
            "LD (C),A": "LDH (C),A", "LD A,(C)": "LDH A,(C)", "JP HL": "JP (HL)"}.get(text, text)
    m = re.match(r"^LD HL,SP([+-]\d+)$", text)
    if m:
        text = f"LDHL SP,{int(m.group(1))}"
    m = SM83_SIGNED.match(text)
    if m:
        v = int(m.group(2)) & 0xFF
        text = f"{m.group(1)},{v - 256 if v > 127 else v}"
    m = re.match(r"^(SUB|AND|XOR|OR|CP) A,(.*)$", text)
    if m:
        text = f"{m.group(1)} {m.group(2)}"
    if text.startswith("SUB "):
        text = "SUB A," + text[4:]
    m = re.match(r"^RST (\d\d)H$", text)
    if m:
        text = f"RST {int(m.group(1), 16)}"
    if style != "sdas":
        return "STOP\n .byte 0" if text == "STOP" else text
    if text.startswith(("DB ", "DW ")):
        return "." + text
    mnemonic, _, args = text.partition(" ")
    parts = args.split(",")
    if mnemonic in SM83_IMMEDIATE and args and not SM83_REGISTER.match(parts[-1]):
        parts[-1] = "#" + parts[-1]
    return mnemonic + (" " + ",".join(parts) if args else "")


def sdasgb_build(base):
    messages = rd.checked([["sdasgb", "-o", base + ".rel", base + ".asm"],
                           ["sdldgb", "-n", "-i", base + ".ihx", base + ".rel"]])
    open(base + ".bin", "wb").write(ihx_image(open(base + ".ihx").read(), 0x100))
    return messages


def ihx_image(text, start):
    """The bytes of an Intel hex file from address start on."""
    image = bytearray()
    for line in text.split():
        count, address, kind = int(line[1:3], 16), int(line[3:7], 16), int(line[7:9], 16)
        if kind != 0:
            continue
        at = address - start
        if at < 0:
            raise rd.Failure(f"Intel hex data below {start:#x}")
        image.extend(b"\0" * max(0, at + count - len(image)))
        image[at:at + count] = bytes.fromhex(line[9:9 + 2 * count])
    return bytes(image)


SDASGB = rd.Reference("sdasgb", ["sdasgb", "sdldgb"], "sdas", spell_sm83,
                      [" .area T (ABS)", " .org 0x100"], sdasgb_build)

CONFIGS["sm83"] = dict(tables=["sm83.dat"], example="sm83",
                       refs=[gas("gbz80", spell_sm83), SDASGB], lacks={})


# ---------------------------------------------------------------------------
# Z80N (Spectrum Next), Z180, R800: additions loaded on top of z80.dat

Z80N_SPELLING = {"MIRROR A": "MIRROR", "MUL": "MUL D,E"}


def spell_z80n(text, style):
    return rd.spell_z80(Z80N_SPELLING.get(text, text), style)


CONFIGS["z80n"] = dict(tables=["z80.dat", "z80n.dat"], example="z80",
                       refs=[gas("z80n", spell_z80n)], lacks={})
