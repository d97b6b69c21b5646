#!/usr/bin/env python3
"""Differential test of the processor tables in tables/.

For one configuration (a processor and the tables loaded for it) this script
  1. reads the tables exactly as tolvar reads them and checks every line
     (comment or complete entry, pattern <= 30 and template <= 15 characters,
     well-formed template, no duplicate pattern);
  2. generates, for EVERY entry, source lines with operands at their edges
     (0, 127, 128, 255, $FF, $1234, $FFFF, negative displacements, labels
     defined before and after, branches at -127, -2, 0 and +127), checks with
     a model of tolvar's entry selection that each line selects the entry it
     was made for, and fails if an entry is left without lines;
  3. spells the same program for each reference assembler, assembles it with
     tolvar and with the references, and compares the images byte for byte;
  4. does the same for a seeded random program of several thousand
     instructions with labels and branches, and for examples/<cpu>/hello.asm;
  5. requires every one of these programs to give the same image with
     --extended.

Only the Python standard library is used. A missing reference tool is an
error, never a skip.
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from collections import namedtuple

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

Entry = namedtuple("Entry", "table line pattern template extended", defaults=[False])

DECLARATION = b"*tolvar: extended"


def declaration_of(data):
    """(extended, big_endian) as the first line of a data file declares them."""
    first = data.split(b"\n", 1)[0].rstrip(b"\r")
    if not first.startswith(DECLARATION) or first[len(DECLARATION):len(DECLARATION) + 1] not in (b"", b" "):
        return False, False
    return True, b"big-endian" in first[len(DECLARATION):].split()

# ---------------------------------------------------------------------------
# Reading and checking a table


def read_table(path):
    """Entries of a data file in file order, read as a byte stream like tolvar
    does; returns (entries, problems)."""
    name = os.path.basename(path)
    data = open(path, "rb").read()
    problems = []
    entries = []
    extended, _ = declaration_of(data)
    lines = data.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    else:
        problems.append(f"{name}: no newline at the end of the file")
    for number, raw in enumerate(lines, 1):
        where = f"{name}:{number}"
        if raw.startswith(b"*"):
            continue
        try:
            text = raw.decode("ascii")
        except UnicodeDecodeError:
            problems.append(f"{where}: byte outside ASCII")
            continue
        if "|" not in text:
            problems.append(f"{where}: neither a comment nor an entry (its bytes would join the next pattern)")
            continue
        pattern, template = text.split("|", 1)
        if extended and "|" in template:
            # A flow mark after a second "|" is the disassembler's, no part
            # of the template.
            template, mark = template.split("|", 1)
            if mark.strip(" ") not in ("jump", "branch", "call", "return", "indirect"):
                problems.append(f"{where}: unknown flow mark {mark!r}")
        if pattern != pattern.rstrip(" ") or template != template.rstrip(" "):
            problems.append(f"{where}: trailing spaces")
        if "\r" in text or "\t" in text:
            problems.append(f"{where}: carriage return or tab")
        if len(pattern) > 30:
            problems.append(f"{where}: pattern longer than 30 characters")
        if len(template) > 15:
            problems.append(f"{where}: template longer than 15 characters")
        if pattern != " ".join(pattern.split(" ")) or pattern.strip() != pattern or "  " in pattern:
            problems.append(f"{where}: pattern not in normalised spacing")
        bad = template_problem(template, extended)
        if bad:
            problems.append(f"{where}: template {template!r}: {bad}")
        if extended:
            # Fixed operands after the last field taken (IM 1, RST 08H) are
            # left alone.
            fields, operands = template_fields(template), pattern_operands(pattern)
            if fields != operands[:len(fields)] or "M" in operands[len(fields):]:
                problems.append(f"{where}: the template's fields ({''.join(template_fields(template))}) do not line "
                                f"up with the pattern's operands ({''.join(pattern_operands(pattern))}, ~ a fixed one)")
        elif len(marker_list(pattern)) != len(template_markers(template)):
            problems.append(f"{where}: pattern and template hold different numbers of markers")
        entries.append(Entry(name, number, pattern, template, extended))
    return entries, problems


def pattern_operands(pattern):
    """The operands a line of this pattern holds, in order: "M" for a marker,
    "~" for one that a fixed character of the pattern starts."""
    out, i = [], 0
    while i < len(pattern):
        c = pattern[i]
        if c in "#$" or pattern[i:i + 2] in ("-#", "-$"):
            out.append("M")     # a minus sign before a marker is the operand's own
            i += 1 if c in "#$" else 2
        elif c in "0123456789-@":
            out.append("~")
            i += 1
            allowed = LABEL_CHARS if c == "@" else set("0123456789ABCDEF")
            while i < len(pattern) and pattern[i] in allowed:
                i += 1
        else:
            i += 1
    return out


def template_fields(template):
    """What each operand-taking field of a declared template takes: "M" for a
    marker, "~" for the skip character."""
    return ["~" if c == "~" else "M" for c in template_markers(template, extended=True)]


def template_problem(template, extended=False):
    i = 0
    while i < len(template):
        c = template[i]
        if c in "0123456789ABCDEF":
            if i + 1 >= len(template) or template[i + 1] not in "0123456789ABCDEF":
                return "hex digit without a second upper-case hex digit"
            i += 2
        elif c in "#$^% " or (extended and c in "~+"):
            i += 1
        else:
            return f"unexpected character {c!r}"
    return None


def template_markers(template, extended=False):
    """The operand fields of a template in order, the signed byte "+" among
    them (template_problem refuses it in a file that does not declare the
    extended format); with extended, the skip character "~" too."""
    out, i = [], 0
    while i < len(template):
        if template[i] in "0123456789ABCDEF":
            i += 2
            continue
        if template[i] in "#$^%+" or (extended and template[i] == "~"):
            out.append(template[i])
        i += 1
    return out


def template_size(template):
    size, i = 0, 0
    while i < len(template):
        c = template[i]
        if c in "0123456789ABCDEF":
            size, i = size + 1, i + 2
            continue
        size += {"#": 1, "+": 1, "^": 1, "$": 2, "%": 2}.get(c, 0)
        i += 1
    return size


def marker_list(pattern):
    return [i for i, c in enumerate(pattern) if c in "#$"]


# ---------------------------------------------------------------------------
# Model of tolvar's entry selection (the rules of the data-file format)

LABEL_CHARS = set("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz#?@_~\x7f")


def scan_operand(text, i):
    """Steps over one operand as the matcher does; returns (size, new index)."""
    neg = False
    if i < len(text) and text[i] == "-":
        neg, i = True, i + 1
    if i < len(text) and text[i] == "@":
        i += 1
        while i < len(text) and text[i] in LABEL_CHARS:
            i += 1
        return 4095, i
    if text.startswith("$(", i):
        depth, j, label = 1, i + 2, False
        while depth and j < len(text):
            depth += {"(": 1, ")": -1}.get(text[j], 0)
            label = label or text[j] == "@"
            j += 1
        return (4095 if label else 1), j
    value, digits = 0, "0123456789"
    if i < len(text) and text[i] == "$":
        i, digits = i + 1, "0123456789ABCDEF"
    while i < len(text) and text[i] in digits:
        value = value * len(digits) + digits.index(text[i])
        i += 1
    value &= 0xFFFFFFFF
    if neg:
        value = -value & 0xFFFFFFFF
    return (value - (1 << 32) if value & 0x80000000 else value), i


def match(pattern, text):
    """Score of pattern against text (0: no match) and the operand texts
    stepped over at the markers."""
    i = j = count = 0
    operands = []
    while True:
        if j == len(pattern) and i == len(text):
            return count + 1, operands
        if j == len(pattern) or i == len(text):
            return 0, None
        c = pattern[j]
        if c == "#":
            size, k = scan_operand(text, i)
            if k == i or size > 255 or size < -128:
                return 0, None
            operands.append(text[i:k])
            i, count = k, count + 1
        elif c == "$":
            _, k = scan_operand(text, i)
            operands.append(text[i:k])
            i, count = k, count + 2
        elif c != text[i]:
            return 0, None
        else:
            i += 1
        j += 1


class Table:
    """The entries of a configuration in tolvar's search order."""

    def __init__(self, files):
        self.entries, self.problems = [], []
        for path in files:
            entries, problems = read_table(path)
            self.problems += problems
            self.entries = list(reversed(entries)) + self.entries
        seen = {}
        for e in self.entries:
            if e.pattern in seen:
                self.problems.append(f"{e.table}:{e.line}: pattern {e.pattern!r} also at "
                                     f"{seen[e.pattern].table}:{seen[e.pattern].line}")
            seen[e.pattern] = e
        # Index for speed: a pattern without markers can only match a text
        # equal to it; one with markers only a text with its first character.
        # The search order is kept by sorting the candidates by position.
        self.position = {id(e): k for k, e in enumerate(self.entries)}
        self.literal, self.marked = {}, {}
        for e in self.entries:
            if marker_list(e.pattern):
                self.marked.setdefault(e.pattern[:1], []).append(e)
            else:
                self.literal.setdefault(e.pattern, []).append(e)

    def select(self, text):
        """The entry tolvar chooses for an instruction text, with its operands."""
        keys = {text[:1], "#", "$"}
        first = self.literal.get(text, []) + [e for k in keys for e in self.marked.get(k, [])]
        first.sort(key=lambda e: self.position[id(e)])
        candidate = None
        for e in first:
            score, ops = match(e.pattern, text)
            if score == 0:
                continue
            if score == 1:
                return e, ops
            if candidate is None:
                candidate = (score, e, ops)
                continue
            return (e, ops) if score < candidate[0] else candidate[1:]
        return candidate[1:] if candidate else (None, None)


# ---------------------------------------------------------------------------
# Operand values, and the spelling of one instruction for a reference


def literal_value(text):
    """Value of a numeric literal as tolvar's template interpreter reads it."""
    neg = text.startswith("-")
    body = text[1:] if neg else text
    if body.startswith("$"):
        v = int(body[1:] or "0", 16)
    else:
        v = int(body or "0")
    return -v if neg else v


def render(entry, operands, spell, style):
    """The reference spelling of an instruction: the pattern with each marker
    replaced by its operand in the reference's notation, then translated by
    the configuration's spelling function."""
    kinds = template_markers(entry.template)
    parts, k = [], 0
    for pos, c in enumerate(entry.pattern):
        if c not in "#$":
            parts.append(c)
            continue
        op, kind = operands[k], kinds[k]
        k += 1
        if op.startswith("@"):
            parts.append(op[1:])
            continue
        if op.startswith("$("):
            if not re.fullmatch(r"\$\((@?[A-Za-z0-9_]+[+-])*@?[A-Za-z0-9_]+\)", op):
                raise Failure(f"only sums of labels and decimal numbers are translated: {op}")
            parts.append(op[2:-1].replace("@", ""))
            continue
        v = literal_value(op)
        if kind == "+" or (kind == "#" and entry.pattern[pos - 1:pos] in ("+", "-")):
            parts.append(str(v))          # a signed byte; a displacement's sign may stand in the pattern
        elif kind == "#":
            parts.append(str(v & 0xFF))
        elif kind == "^":
            parts.append(str(v & 0xFFFF))
        else:
            parts.append(str(v & 0xFFFF))
    return spell("".join(parts), style)


def spell_z80(text, style):
    if re.search(r"\((IX|IY)\)", text) and not text.startswith("JP "):
        text = re.sub(r"\((IX|IY)\)", r"(\1+0)", text)
    return text


def spell_z80_pasmo(text, style):
    """pasmo 0.5.3 takes (IX+-5) for an offset out of range: the same
    instruction spelt (IX-5)."""
    return spell_z80(text, style).replace("+-", "-")


I8080_REG = {"M": "(HL)"}
I8080_PAIR = {"B": "BC", "D": "DE", "H": "HL", "SP": "SP", "PSW": "AF"}
I8080_CC = ["NZ", "Z", "NC", "C", "PO", "PE", "P", "M"]
I8080_ALU = {"ADD": "ADD A,", "ADC": "ADC A,", "SUB": "SUB ", "SBB": "SBC A,",
             "ANA": "AND ", "XRA": "XOR ", "ORA": "OR ", "CMP": "CP "}
I8080_IMM = {"ADI": "ADD A,", "ACI": "ADC A,", "SUI": "SUB ", "SBI": "SBC A,",
             "ANI": "AND ", "XRI": "XOR ", "ORI": "OR ", "CPI": "CP "}
I8080_PLAIN = {"RLC": "RLCA", "RRC": "RRCA", "RAL": "RLA", "RAR": "RRA", "DAA": "DAA",
               "CMA": "CPL", "STC": "SCF", "CMC": "CCF", "XCHG": "EX DE,HL",
               "XTHL": "EX (SP),HL", "SPHL": "LD SP,HL", "PCHL": "JP (HL)", "RET": "RET",
               "EI": "EI", "DI": "DI", "HLT": "HALT", "NOP": "NOP"}


def spell_8080(text, style):
    """The Z80 instruction with the same opcode as an 8080 instruction."""
    m, _, a = text.partition(" ")
    args = a.split(",") if a else []
    r = lambda x: I8080_REG.get(x, x)
    if m in I8080_PLAIN:
        return I8080_PLAIN[m]
    if m in ("DB", "DW"):
        return text
    simple = {
        "MOV": lambda: f"LD {r(args[0])},{r(args[1])}",
        "MVI": lambda: f"LD {r(args[0])},{args[1]}",
        "LXI": lambda: f"LD {I8080_PAIR[args[0]]},{args[1]}",
        "STAX": lambda: f"LD ({I8080_PAIR[a]}),A",
        "LDAX": lambda: f"LD A,({I8080_PAIR[a]})",
        "SHLD": lambda: f"LD ({a}),HL", "LHLD": lambda: f"LD HL,({a})",
        "STA": lambda: f"LD ({a}),A", "LDA": lambda: f"LD A,({a})",
        "PUSH": lambda: f"PUSH {I8080_PAIR[a]}", "POP": lambda: f"POP {I8080_PAIR[a]}",
        "INX": lambda: f"INC {I8080_PAIR[a]}", "DCX": lambda: f"DEC {I8080_PAIR[a]}",
        "DAD": lambda: f"ADD HL,{I8080_PAIR[a]}",
        "INR": lambda: f"INC {r(a)}", "DCR": lambda: f"DEC {r(a)}",
        "JMP": lambda: f"JP {a}", "CALL": lambda: f"CALL {a}",
        "RST": lambda: f"RST {int(a) * 8}",
        "IN": lambda: f"IN A,({a})", "OUT": lambda: f"OUT ({a}),A",
    }
    if m in simple:
        return simple[m]()
    if m in I8080_ALU:
        return I8080_ALU[m] + r(a)
    if m in I8080_IMM:
        return I8080_IMM[m] + a
    for prefix, z in (("J", "JP"), ("C", "CALL")):
        if m[:1] == prefix and m[1:] in I8080_CC:
            return f"{z} {m[1:]},{a}"
    if m[:1] == "R" and m[1:] in I8080_CC:
        return f"RET {m[1:]}"
    raise Failure(f"no Z80 equivalent known for {text!r}")


ACC_ALONE = {"ASL A": "ASL", "LSR A": "LSR", "ROL A": "ROL", "ROR A": "ROR",
             "INC A": "INC", "DEC A": "DEC", "INA": "INC", "DEA": "DEC"}


def spell_6502(text, style):
    text = text.replace("=", "#")
    if text.startswith("DB "):
        text = (".byte " if style == "ca65" else "!byte ") + text[3:]
    elif text.startswith("DW "):
        text = (".word " if style == "ca65" else "!word ") + text[3:]
    elif style == "acme":
        text = ACC_ALONE.get(text, text)
    return text


# ---------------------------------------------------------------------------
# Running the assemblers


class Failure(Exception):
    pass


def run(cmd, stdin=None, cwd=None):
    p = subprocess.run(cmd, input=stdin, capture_output=True, cwd=cwd)
    return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")


def tolvar_image(tolvar, files, lines, workdir, tag):
    """The image tolvar makes of the lines; the extended dialect must make
    the same, since the programs hold no tab, no string and no reference to
    an earlier label whose value fits a byte."""
    src = "\n".join(lines) + "\n"
    name = os.path.join(workdir, f"{tag}-tolvar.asm")
    open(name, "w").write(src)
    images = []
    for dialect in ([], ["--extended"]):
        rc, out, err = run([tolvar, "-s"] + dialect + sum((["-f", f] for f in files), []), src.encode("latin-1"))
        if rc != 0 or err:
            raise Failure(f"tolvar {' '.join(dialect)} failed or warned on {name} (status {rc}): {err.strip()[-600:]}")
        images.append(bytes.fromhex("".join(out.split())))
    if images[0] != images[1]:
        raise Failure(f"tolvar --extended makes another image of {name}")
    return images[0]


def ref_label(name, style):
    return name if style == "acme" else name + ":"


class Reference:
    """One reference assembler: how to write its source and how to run it."""

    def __init__(self, name, tools, style, spell, header, build, allowed=lambda message, src: False):
        self.name, self.tools, self.style, self.spell = name, tools, style, spell
        self.header, self.build, self.allowed = header, build, allowed

    def image(self, lines, workdir, tag):
        src = "\n".join(self.header + lines) + "\n"
        base = os.path.join(workdir, f"{tag}-{self.name}")
        open(base + ".asm", "w").write(src)
        messages = self.build(base)
        source = src.split("\n")
        noise = [m for m in messages.splitlines() if m.strip() and not self.allowed(m, source)]
        if noise:
            raise Failure(f"{self.name} reported on {base}.asm:\n  " + "\n  ".join(noise[:20]))
        return open(base + ".bin", "rb").read()


def checked(cmds):
    out = []
    for cmd in cmds:
        rc, o, e = run(cmd)
        out.append(o + e)
        if rc != 0:
            raise Failure(f"{' '.join(cmd)} failed (status {rc}):\n{(o + e).strip()[-1500:]}")
    return "\n".join(out)


def gas_build(base):
    return checked([["z80-unknown-coff-as", "-march=z80+full", "-o", base + ".o", base + ".asm"],
                    ["z80-unknown-coff-ld", "-Ttext=0x100", "--oformat", "binary",
                     "-o", base + ".bin", base + ".o"]])


def pasmo_build(extra):
    return lambda base: checked([["pasmo"] + extra + ["--bin", base + ".asm", base + ".bin"]])


LD65_CONFIG = """MEMORY { RAM: start = $100, size = $FF00, file = %O, fill = no; }
SEGMENTS { CODE: load = RAM, type = rw; }
"""


def ca65_build(cpu):
    def build(base):
        cfg = base + ".cfg"
        open(cfg, "w").write(LD65_CONFIG)
        return checked([["ca65", "--cpu", cpu, "-o", base + ".o", base + ".asm"],
                        ["ld65", "-C", cfg, "-o", base + ".bin", base + ".o"]])
    return build


def acme_build(base):
    return checked([["acme", "-f", "plain", "-o", base + ".bin", base + ".asm"]])


def pasmo_8080_quirk(message, source):
    """pasmo -8 calls IN A,(n) and OUT (n),A "not a 8080 instruction",
    although they are the 8080's IN n and OUT n (DB n, D3 n)."""
    m = re.match(r"WARNING: not a 8080 instruction on line (\d+) ", message)
    return bool(m) and re.fullmatch(r" (IN A,\(\d+\)|OUT \(\d+\),A)", source[int(m.group(1)) - 1]) is not None


# Warnings about the NMOS JMP ($xxFF) bug and zero-page wrap are about the
# program, not the encoding.
MOS_WARNINGS = r'"jmp \(abs\)" across page border|buggy JMP\(\$xxff\)|Zeropage pointer wraps around'

ORG_SPELLING = {"ca65": " .org ", "acme": "* = "}

GAS = lambda spell: Reference("gas", ["z80-unknown-coff-as", "z80-unknown-coff-ld"], "z80",
                              spell, [], gas_build)
PASMO = lambda spell, extra: Reference("pasmo", ["pasmo"], "z80", spell, [" ORG 100H"],
                                       pasmo_build(extra),
                                       pasmo_8080_quirk if extra else lambda m, s: False)
CA65 = lambda cpu: Reference("ca65", ["ca65", "ld65"], "ca65", spell_6502, [], ca65_build(cpu),
                             lambda m, s: re.search(MOS_WARNINGS, m) is not None)
ACME = lambda cpu: Reference("acme", ["acme"], "acme", spell_6502,
                             [f"!cpu {cpu}", "* = $100"], acme_build,
                             lambda m, s: re.search(MOS_WARNINGS, m) is not None)

# What a reference does not assemble, by pattern, and why.
PASMO_LACKS = {
    "IN F,(C)": "pasmo 0.5.3 rejects it (Invalid operand)",
    "OUT (C),0": "pasmo 0.5.3 rejects it (Invalid operand)",
}

CONFIGS = {
    "z80": dict(tables=["z80.dat"], example="z80",
                refs=[GAS(spell_z80), PASMO(spell_z80_pasmo, [])], lacks={"pasmo": PASMO_LACKS}),
    # The literal BIT/RES/SET b,(IX+d) lines loaded on top of the Z80 table.
    "z80-index-bits": dict(tables=["z80.dat", "z80-index-bits.dat"], example="z80",
                           refs=[GAS(spell_z80), PASMO(spell_z80_pasmo, [])], lacks={"pasmo": PASMO_LACKS}),
    "8080": dict(tables=["8080.dat"], example="8080",
                 refs=[PASMO(spell_8080, ["-8"]), GAS(spell_8080)], lacks={}),
    "6502": dict(tables=["6502.dat"], example="6502",
                 refs=[CA65("6502"), ACME("6502")], lacks={}),
    "65c02": dict(tables=["6502.dat", "65c02.dat"], example="65c02",
                  refs=[CA65("65C02"), ACME("65c02")], lacks={}),
    # The same set with the files loaded the other way round.
    "65c02-reversed": dict(tables=["65c02.dat", "6502.dat"], example="65c02",
                           refs=[CA65("65C02"), ACME("65c02")], lacks={}),
}

import family_6502  # noqa: E402  (needs the helpers above)
CONFIGS.update(family_6502.CONFIGS)
import family_z80  # noqa: E402  (needs the helpers above)
CONFIGS.update(family_z80.CONFIGS)
import family_8051  # noqa: E402  (8051 and STM8: as31, sdas8051, sdasstm8)
CONFIGS.update(family_8051.CONFIGS)
import family_hc08  # noqa: E402  (68HC08 / HCS08: sdas6808)
CONFIGS.update(family_hc08.CONFIGS)
import family_rabbit  # noqa: E402  (Rabbit: sdasrab, and ucsim's decoder)
CONFIGS.update(family_rabbit.CONFIGS)
import family_tlcs90  # noqa: E402  (TLCS-90: sdastlcs90)
CONFIGS.update(family_tlcs90.CONFIGS)

# ---------------------------------------------------------------------------
# Programs: lists of source lines, each instruction tagged with the entry it
# was made for.

Line = namedtuple("Line", "text entry")   # entry: what the line was made for, or None


class Labels:
    def __init__(self, prefix):
        self.prefix, self.count = prefix, 0

    def new(self):
        self.count += 1
        return f"@{self.prefix}{self.count}"


def instruction_of(text):
    """The instruction text of a source line as tolvar sees it, and the label
    that the line defines."""
    text = re.sub(" +", " ", text.split("//", 1)[0]).strip(" ")
    label = None
    if text.startswith("@"):
        label, _, text = text.partition(":")
        text = text.strip()
    return label, text


def byte_values(entry, pos, cpu, kind="#"):
    before = entry.pattern[pos - 1:pos]
    if before == "+":
        # A signed byte also takes (IX+-d); as many values, so that the
        # programs keep their size.
        return ["0", "127", "$7F", "-1", "-128"] if kind == "+" else ["0", "5", "127", "$7F", "$10"]
    if before == "-":
        return ["1", "5", "128"]
    if kind == "+":
        return ["0", "127", "$7F", "$5A", "-1", "-128"]
    if cpu.startswith("65") and before != "=":
        return ["0", "127", "128", "255", "$FF", "$12"]
    return ["0", "127", "128", "255", "$FF", "$5A", "-1", "-128"]


WORD_VALUES = ["256", "$1234", "$FFFF", "65535", "back", "fwd"]
WORD_OPTIONAL = ["0", "255"]     # kept where no byte form takes them


def branch_text(e, marks, kinds, label, k, cpu):
    """A branch entry's line for variant k: the label at the "^" marker,
    any other operand at the k-th of its edge values."""
    out, last = [], 0
    for pos, kind in zip(marks, kinds):
        if kind == "^":
            value = label
        elif kind in "#+":
            values = byte_values(e, pos, cpu, kind)
            value = values[k % len(values)]
        else:
            value = WORD_VALUES[k % 4]
        out += [e.pattern[last:pos], value]
        last = pos + 1
    return "".join(out) + e.pattern[last:]


def entry_programs(table, cpu, nop="NOP"):
    """For every entry, snippets of source that exercise it; returns a list of
    (entry, lines) pieces and the problems met."""
    pieces, problems = [], []
    labels = Labels("L")
    for e in table.entries:
        marks = marker_list(e.pattern)
        kinds = template_markers(e.template)
        got = []
        if not marks:
            got.append([Line(e.pattern, e)])
        elif "^" in kinds:
            size = template_size(e.template)
            for k, variant in enumerate(("back", "self", "fwd0", "fwd")):
                lab = labels.new()
                # the branch target is the "$" under "^"; the other operands
                # (a bit test's address) take their edge values in turn
                text = branch_text(e, marks, kinds, lab, k, cpu)
                if variant == "back":
                    lines = [Line(lab + ":", None)] + [Line(nop, None)] * (127 - size) + [Line(text, e)]
                elif variant == "self":
                    lines = [Line(f"{lab}: {text}", e)]
                elif variant == "fwd0":
                    lines = [Line(text, e), Line(lab + ":", None)]
                else:
                    lines = [Line(text, e)] + [Line(nop, None)] * 127 + [Line(lab + ":", None)]
                got.append(lines)
        else:
            lists = []
            for pos, kind in zip(marks, kinds):
                lists.append(byte_values(e, pos, cpu, kind) if kind in "#+" else WORD_VALUES + WORD_OPTIONAL)
            n = max(len(x) for x in lists)
            for k in range(n):
                before, after, text, optional = [], [], [], False
                vals = [x[k % len(x)] for x in lists]
                it = iter(vals)
                for c in e.pattern:
                    if c not in "#$":
                        text.append(c)
                        continue
                    v = next(it)
                    optional = optional or v in WORD_OPTIONAL
                    if v in ("back", "fwd"):
                        lab = labels.new()
                        (before if v == "back" else after).append(Line(lab + ":", None))
                        v = lab
                    text.append(v)
                text = "".join(text)
                chosen, _ = table.select(text)
                if chosen is not e:
                    if optional:
                        continue
                    problems.append(f"{e.table}:{e.line} {e.pattern!r}: {text!r} selects "
                                    + (f"{chosen.table}:{chosen.line} {chosen.pattern!r}" if chosen else "no entry"))
                    continue
                got.append(before + [Line(text, e)] + after)
        for lines in got:
            for ln in lines:
                if ln.entry is not None:
                    _, instr = instruction_of(ln.text)
                    chosen, _ = table.select(instr)
                    if chosen is not ln.entry:
                        problems.append(f"{e.table}:{e.line} {e.pattern!r}: {ln.text!r} selects "
                                        + (f"{chosen.table}:{chosen.line}" if chosen else "no entry"))
            pieces.append((e, lines))
    return pieces, problems


def random_program(table, cpu, entries, count, seed):
    """Random instructions with labels, word operands that name labels before
    and after them, and branches to labels within reach."""
    rng = random.Random(seed)
    chosen = [rng.choice(entries) for _ in range(count)]
    names = Labels("R")
    # every branch and about a fifth of the rest carry a label, so a branch
    # has at least itself to reach
    own = [names.new() if "^" in template_markers(e.template) or rng.random() < 0.2 else None
           for e in chosen]
    addrs, addr = [], 0x100
    for e in chosen:
        addrs.append(addr)
        addr += template_size(e.template)
    labels = [(a, n) for a, n in zip(addrs, own) if n]
    lines = []
    for e, lab, at in zip(chosen, own, addrs):
        for _ in range(50):
            text = random_operands(rng, e, cpu, at, labels)
            if table.select(text)[0] is e:
                break
        else:
            raise Failure(f"no operands found that select {e.table}:{e.line} {e.pattern!r}")
        indent = " " * rng.choice((0, 1, 4, 8))
        text += rng.choice(("", "", "", "  // note"))
        if lab and rng.random() < 0.5:
            lines += [Line(f"{lab}:", None), Line(indent + text, e)]
        elif lab:
            lines.append(Line(f"{lab}:{indent or ' '}{text}", e))
        else:
            lines.append(Line(indent + text, e))
    return lines


def random_operands(rng, e, cpu, at, labels):
    kinds = iter(template_markers(e.template))
    text = []
    for pos, c in enumerate(e.pattern):
        if c not in "#$":
            text.append(c)
            continue
        kind, before = next(kinds), e.pattern[pos - 1:pos]
        if kind == "^":
            after = at + template_size(e.template)
            text.append(rng.choice([n for a, n in labels if -127 <= a - after <= 127]))
        elif kind == "$":
            text.append(rng.choice(labels)[1] if rng.random() < 0.4
                        else number_text(rng, rng.randint(0, 65535)))
        elif before == "-":
            text.append(str(rng.randint(1, 128)))
        elif kind == "+":
            v = rng.randint(-128, 127)
            text.append(str(v) if v < 0 else number_text(rng, v))
        elif before == "+":
            text.append(number_text(rng, rng.randint(0, 127)))
        elif cpu.startswith("65") and before != "=":
            text.append(number_text(rng, rng.randint(0, 255)))
        else:
            v = rng.randint(-128, 255)
            text.append(str(v) if v < 0 else number_text(rng, v))
    return "".join(text)


def number_text(rng, v):
    return f"${v:X}" if rng.random() < 0.5 else str(v)


def spell_program(table, lines, ref):
    """The reference's source for a list of tolvar lines."""
    out = []
    for ln in lines:
        label, instr = instruction_of(ln.text)
        if label:
            out.append(ref_label(label[1:], ref.style))
        if not instr:
            continue
        if instr.startswith("ORG "):
            if ref.style not in ORG_SPELLING:
                raise Failure(f"{ref.name}: ORG is not translated")
            out.append(ORG_SPELLING[ref.style] + str(literal_value(instr[4:])))
            continue
        entry, ops = table.select(instr)
        if entry is None:
            raise Failure(f"no entry matches {instr!r}")
        out.append(" " + render(entry, ops, ref.spell, ref.style))
    return out


def layout(table, lines):
    """(start offset, size, line) of every instruction, from the templates."""
    pos, out = 0, []
    for ln in lines:
        _, instr = instruction_of(ln.text)
        if instr and not instr.startswith("ORG "):
            e, _ = table.select(instr)
            size = template_size(e.template)
            out.append((pos, size, ln))
            pos += size
    return out


def compare(table, lines, ref, mine, theirs, what):
    if mine == theirs:
        return []
    for start, size, ln in layout(table, lines):
        if mine[start:start + size] != theirs[start:start + size]:
            _, instr = instruction_of(ln.text)
            e, ops = table.select(instr)
            return [f"{what}: tolvar and {ref.name} differ at offset {start} "
                    f"({len(mine)} and {len(theirs)} bytes in all): {ln.text.strip()!r} "
                    f"({e.table}:{e.line}) gives {mine[start:start + size].hex(' ').upper()}, "
                    f"{ref.name} spells it {render(e, ops, ref.spell, ref.style)!r} and gives "
                    f"{theirs[start:start + size].hex(' ').upper()}"]
    return [f"{what}: tolvar gives {len(mine)} bytes and {ref.name} {len(theirs)}"]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tolvar", required=True, help="the tolvar executable")
    ap.add_argument("--config", required=True, choices=sorted(CONFIGS))
    ap.add_argument("--tables", default=os.path.join(ROOT, "tables"))
    ap.add_argument("--examples", default=os.path.join(ROOT, "examples"))
    ap.add_argument("--random-count", type=int, default=4000)
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--keep", help="write the generated sources into this folder")
    args = ap.parse_args()

    cfg = CONFIGS[args.config]
    missing = [t for ref in cfg["refs"] for t in ref.tools if shutil.which(t) is None]
    if missing:
        print("FAIL: reference tools missing: " + ", ".join(missing)
              + " (./setup --tests installs them)")
        return 1
    files = [os.path.join(args.tables, f) for f in cfg["tables"]]
    table = Table(files)
    failures = list(table.problems)

    pieces, problems = entry_programs(table, args.config)
    failures += problems
    workdir = args.keep or tempfile.mkdtemp(prefix=f"tolvar-diff-{args.config}-")
    os.makedirs(workdir, exist_ok=True)
    compared = {id(e): set() for e in table.entries}
    for ref in cfg["refs"]:
        lacks = cfg["lacks"].get(ref.name, {})
        chosen = [(e, ls) for e, ls in pieces if e.pattern not in lacks]
        lines = [ln for _, ls in chosen for ln in ls]
        tag = f"entries-{ref.name}"
        try:
            mine = tolvar_image(args.tolvar, files, [ln.text for ln in lines], workdir, tag)
            theirs = ref.image(spell_program(table, lines, ref), workdir, tag)
            found = compare(table, lines, ref, mine, theirs, "entries")
        except Failure as f:
            found = [str(f)]
        failures += found
        if not found:
            for e, _ in chosen:
                compared[id(e)].add(ref.name)

    usable = [e for e in table.entries
              if not any(e.pattern in cfg["lacks"].get(r.name, {}) for r in cfg["refs"])]
    example = os.path.join(args.examples, cfg["example"], "hello.asm")
    programs = [("random program", "random",
                 lambda: random_program(table, args.config, usable, args.random_count, args.seed)),
                (os.path.relpath(example, ROOT), "example",
                 lambda: [Line(t, None) for t in open(example).read().splitlines()])]
    for what, tag, make in programs:
        try:
            prog = make()
            mine = tolvar_image(args.tolvar, files, [ln.text for ln in prog], workdir, tag)
            for ref in cfg["refs"]:
                theirs = ref.image(spell_program(table, prog, ref), workdir, tag)
                failures += compare(table, prog, ref, mine, theirs, what)
        except (Failure, OSError) as f:
            failures.append(f"{what}: {f}")

    # Coverage: every entry compared with every reference that assembles it.
    missed = [(e, r.name) for e in table.entries for r in cfg["refs"]
              if e.pattern not in cfg["lacks"].get(r.name, {}) and r.name not in compared[id(e)]]
    missed += [(e, "any reference") for e in table.entries if not compared[id(e)]]
    if missed and not failures:
        failures += [f"{e.table}:{e.line} {e.pattern!r}: never compared with {who}" for e, who in missed]
    elif missed:
        failures.append(f"{len(missed)} entry/reference pairs left uncompared by the failures above")
    if failures:
        print(f"FAIL {args.config}: {len(failures)} problem(s); sources in {workdir}")
        for f in failures[:60]:
            print("  " + f)
        return 1
    counts = ", ".join(f"{r.name} {sum(r.name in c for c in compared.values())}" for r in cfg["refs"])
    print(f"ok {args.config}: {len(table.entries)} entries compared ({counts}); "
          f"random program of {args.random_count} instructions and the example agree")
    if "coverage" in cfg:
        print(cfg["coverage"](table, compared))
    if not args.keep:
        shutil.rmtree(workdir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
