"""Z80-family configurations of the differential test: the Z80 table with
its undocumented forms, the Z180, R800 and Z80N additions and the Game Boy
(SM83) table, each against GNU as (binutils-z80) in the matching -march and,
where it knows the set, pasmo or sdasgb."""

import re
import sys

# run_differential.py is executed as a script, so its module object may be
# __main__; this module is imported from it once its helpers are defined.
rd = sys.modules.get("run_differential") or sys.modules["__main__"]


GAS_ARCHITECTURES = ("gbz80", "z180", "r800", "z80n")


def gas_march(march):
    """GNU as with -march=march, linked at $100 by ld with a script that
    names the object's architecture (ld refuses to mix gbz80 and z80)."""
    cpu = march.split("+")[0]
    arch = cpu if cpu in GAS_ARCHITECTURES else "z80"

    def build(base):
        open(base + ".ld", "w").write(f"OUTPUT_ARCH({arch})\nSECTIONS {{ . = 0x100; .text : {{ *(.text) }} }}\n")
        return rd.checked([["z80-unknown-coff-as", f"-march={march}", "-o", base + ".o", base + ".asm"],
                           ["z80-unknown-coff-ld", "-T", base + ".ld", "--oformat", "binary",
                            "-o", base + ".bin", base + ".o"]])
    return build


def gas(march, spell):
    return rd.Reference(f"gas-{march}", ["z80-unknown-coff-as", "z80-unknown-coff-ld"], "z80",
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


PASMO_Z80_LACKS = PatternSet(dict(rd.PASMO_LACKS, **{"IN (C)": "pasmo 0.5.3 rejects it (Invalid operand)"}),
                             COPY_FORM.match,
                             "pasmo 0.5.3 has no DDCB forms that copy to a register")

Z80_REFS = lambda: [rd.GAS(rd.spell_z80), rd.PASMO(rd.spell_z80_pasmo, [])]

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
    m = re.match(r"^LD HL,SP([+-])(-?\d+)$", text)
    if m:
        text = f"LDHL SP,{int(m.group(2)) * (-1 if m.group(1) == '-' else 1)}"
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

# What z80.dat holds beyond a plain -march=z180 or -march=r800 of GNU as.
Z180_REJECTS = re.compile(r"^(SLL .*|IN F,\(C\)|IN \(C\)|OUT \(C\),0|.*I[XY][HL].*)$")
R800_REJECTS = re.compile(r"^(SLL .*|OUT \(C\),0)$")


def rejected(rule, reason):
    return PatternSet({}, lambda p: rule.match(p) or COPY_FORM.match(p), reason)


def gas_r800(march):
    """GNU as for the R800, with its reading of MULUB A,r corrected: it
    emits ED C5+8r, the R800 decodes MULUB A,r from ED C1+8r. The places
    come from its own disassembly of the object."""
    plain = gas_march(march)

    def build(base):
        messages = plain(base)
        status, listing, errors = rd.run(["z80-unknown-coff-objdump", "-d", base + ".o"])
        if status != 0:
            raise rd.Failure(f"objdump -d {base}.o failed (status {status}): {errors.strip()}")
        image = bytearray(open(base + ".bin", "rb").read())
        for offset, second in re.findall(r"^ *([0-9a-f]+):\ted ([0-9a-f]{2}) +\tmulub a,[bcde]$", listing, re.M):
            at = int(offset, 16) + 1
            if image[at] != int(second, 16) or (image[at] & 0xC7) != 0xC5:
                raise rd.Failure(f"{base}.o: MULUB at {offset} is not ED C5+8r")
            image[at] -= 4
        open(base + ".bin", "wb").write(bytes(image))
        return messages
    return rd.Reference(f"gas-{march}", ["z80-unknown-coff-as", "z80-unknown-coff-ld", "z80-unknown-coff-objdump"],
                        "z80", rd.spell_z80, [], build)


CONFIGS["z180"] = dict(tables=["z80.dat", "z180.dat"], example="z80",
                       refs=[gas("z180", rd.spell_z80), gas("z180+full", rd.spell_z80)],
                       lacks={"gas-z180": rejected(Z180_REJECTS, "not a Z180 instruction for GNU as -march=z180")})
CONFIGS["r800"] = dict(tables=["z80.dat", "r800.dat"], example="z80",
                       refs=[gas_r800("r800"), gas_r800("r800+full")],
                       lacks={"gas-r800": rejected(R800_REJECTS, "not an R800 instruction for GNU as -march=r800")})
