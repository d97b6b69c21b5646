"""6502-family configurations of the differential test: the NMOS
undocumented opcodes (6502X) on top of the 6502 table, against ca65
(--cpu 6502X), 64tass (-i, NMOS with illegal opcodes) and acme (!cpu 6510)."""

import re
import sys

# run_differential.py is executed as a script, so its module object may be
# __main__; this module is imported from it once its helpers are defined.
rd = sys.modules.get("run_differential") or sys.modules["__main__"]


def renamer(names):
    """A spelling step that replaces the mnemonic (the first word) of a line
    by the name a reference knows it under."""
    def rename(text):
        head, sep, rest = text.partition(" ")
        return names.get(head, head) + sep + rest
    return rename


def speller(style, *steps):
    """The 6502 spelling for a reference ("=" becomes "#", data lines in the
    reference's own directives), then each step in turn."""
    def spell(text, _style):
        if style == "64tass" and text.startswith(("DB ", "DW ")):
            text = (".byte " if text.startswith("DB ") else ".word ") + text[3:]
        else:
            text = rd.spell_6502(text, "acme" if style == "64tass" else style)
        for step in steps:
            text = step(text)
        return text
    return spell


def tass_build(cpu_flag):
    def build(base):
        return rd.checked([["64tass", cpu_flag, "--nostart", "-q", "-Wno-jmp-bug",
                            "-o", base + ".bin", base + ".asm"]])
    return build


def ca65(cpu, *steps):
    return rd.Reference("ca65", ["ca65", "ld65"], "ca65", speller("ca65", *steps), [],
                        rd.ca65_build(cpu), lambda m, s: re.search(rd.MOS_WARNINGS, m) is not None)


# acme warns on every ANE or LXA with an operand other than 0 (the unstable
# "magic constant" makes their result depend on the chip) and on SED for
# the 4502 (its decimal SBC bug): both about the program, not the encoding.
ACME_WARNINGS = (rd.MOS_WARNINGS + r"|Assembling unstable (ANE|LXA) #NONZERO instruction"
                 r"|Found SED instruction for CPU with known decimal SBC bug")


def acme(cpu, *steps):
    return rd.Reference("acme", ["acme"], "acme", speller("acme", *steps),
                        [f"!cpu {cpu}", "* = $100"], rd.acme_build,
                        lambda m, s: re.search(ACME_WARNINGS, m) is not None)


def tass(cpu_flag, *steps):
    # 64tass writes labels like acme (no colon) and takes "* =" for the origin.
    return rd.Reference("64tass", ["64tass"], "acme", speller("64tass", *steps),
                        ["* = $100"], tass_build(cpu_flag))


# ---------------------------------------------------------------------------
# 6502X: the aliases of 6502x.dat, under the names each reference knows.

X_PRIMARY = {"ASO": "SLO", "LSE": "SRE", "DCM": "DCP", "ISB": "ISC", "INS": "ISC",
             "ASR": "ALR", "SBX": "AXS", "XAA": "ANE", "LXA": "LAX", "AHX": "SHA",
             "AXA": "SHA", "SXA": "SHX", "SYA": "SHY", "SHS": "TAS", "LAE": "LAS",
             "LDS": "LAS", "LAR": "LAS", "KIL": "JAM", "DOP": "NOP"}
# 64tass knows DCM, ISB, INS, ASR, SBX, XAA, LXA, AHX, SHS, LAE and LDS itself.
X_TASS = {k: v for k, v in X_PRIMARY.items() if k in ("ASO", "LSE", "AXA", "SXA", "SYA", "LAR", "KIL", "DOP")}
# acme knows ASR, SBX, LXA and DOP itself, and takes AXS and LAX immediate
# only as SBX and LXA.
X_ACME = dict({k: v for k, v in X_PRIMARY.items() if k not in ("ASR", "SBX", "LXA", "DOP")},
              AXS="SBX", ALR="ASR")


def lax_immediate_as_lxa(text):
    return "LXA" + text[3:] if text.startswith("LAX #") else text


def top_as_absolute_nop(force):
    """TOP is always the absolute form: a reference without the name gets
    NOP with its own prefix that forces absolute addressing."""
    def step(text):
        return "NOP " + force + text[4:] if text.startswith("TOP ") else text
    return step

# ---------------------------------------------------------------------------
# 4510: ca65 and acme write the stack-relative mode (d,SP),Y, 64tass only
# (d,S),Y, with d a signed byte; 64tass wants the accumulator named, acme
# wants it left out.

def stack_relative_as_s(text):
    m = re.fullmatch(r"(\w+) \((\d+),SP?\),Y", text)
    if not m:
        return text
    d = int(m.group(2))
    return f"{m.group(1)} ({d - 256 if d > 127 else d},S),Y"


# 64tass 1.58 rejects RMB0-7, SMB0-7, BBR0-7 and BBS0-7 for the 4510
# ("general syntax"); ca65 and acme compare them.
BIT_LACKS = {f"{m}{n} {form}": "64tass 1.58 rejects the bit operations for the 4510"
             for m, form in (("RMB", "#"), ("SMB", "#"), ("BBR", "#,$"), ("BBS", "#,$")) for n in range(8)}

ACC_NAMED = {"INC": "INC A", "DEC": "DEC A", "INA": "INC A", "DEA": "DEC A"}
ACC_ALONE_4510 = {"ASR A": "ASR"}


def whole_line(names):
    return lambda text: names.get(text, text)


# ---------------------------------------------------------------------------
# HuC6280: ca65 takes a TMA operand only with a single bit set (TMA reads one
# mapping register); the other values, which tolvar encodes all the same,
# reach it as the data bytes of that encoding.

def tma_other_values_as_data(text):
    m = re.fullmatch(r"TMA #(\d+)", text)
    if m and bin(int(m.group(1))).count("1") != 1:
        return f".byte $43,{m.group(1)}"
    return text


CONFIGS = {
    "6502x": dict(tables=["6502.dat", "6502x.dat"], example="6502x",
                  refs=[ca65("6502X", renamer(X_PRIMARY), top_as_absolute_nop("a:")),
                        tass("-i", renamer(X_TASS), top_as_absolute_nop("@w ")),
                        acme("6510", renamer(X_ACME), lax_immediate_as_lxa)],
                  lacks={}),
    "6502x-reversed": dict(tables=["6502x.dat", "6502.dat"], example="6502x",
                           refs=[ca65("6502X", renamer(X_PRIMARY), top_as_absolute_nop("a:"))],
                           lacks={}),
    "4510": dict(tables=["4510.dat"], example="4510",
                 refs=[ca65("4510"),
                       tass("--m4510", stack_relative_as_s, whole_line(ACC_NAMED)),
                       acme("4502", whole_line(ACC_ALONE_4510))],
                 lacks={"64tass": BIT_LACKS}),
    "huc6280": dict(tables=["huc6280.dat"], example="huc6280",
                    refs=[ca65("huc6280", tma_other_values_as_data)], lacks={}),
    "65c02-bits": dict(tables=["6502.dat", "65c02.dat", "65c02-bits.dat"], example="65c02",
                       refs=[ca65("65C02"), acme("r65c02")], lacks={}),
    "65c02-bits-reversed": dict(tables=["65c02-bits.dat", "65c02.dat", "6502.dat"], example="65c02",
                                refs=[ca65("65C02")], lacks={}),
}
