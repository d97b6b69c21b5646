#!/usr/bin/env python3
"""Whole-process speed and memory of tolvar beside the assemblers its users
would pick instead, and how its cost grows.

  compare   For Z80 and 6502, one seeded random program (20,000 instructions
            with labels and branches by default, from the entries of
            tables/z80.dat and tables/6502.dat) spelled for tolvar and for
            each reference: GNU as + ld (Z80), ca65 + ld65 and dasm (6502).
            tolvar16 (next to --tolvar) runs the same program: byte operands
            stay within 0..127. The images must be equal. Each tool runs
            several times, the tools taking turns; the median wall time, the
            peak memory, the ratios to tolvar and the goals are printed
            (Z80: at most half the time of GNU as + ld; 6502: at most the
            time of dasm; both: under 4 MB). "+ listing" is tolvar writing
            its listing and symbol file as well, "+ gnu-errors" and
            "+ extended" tolvar with --gnu-errors and with --extended (the
            program means the same in the extended dialect): each at most
            1.5 times tolvar. "empty" is the
            executable with the same table on an empty standard input
            (process start and table loading): a run of the program at most
            1.5 times that.
  expansion tolvar --extended alone: a Z80 program whose 20,000 placed
            lines come from macros (40 macros of 10 lines, called with a
            byte argument) and REPT (10 rounds of 10-line bodies), against
            the same lines written out: the images must be equal, the
            expanded program at most 1.5 times the written-out one.
  scaling   tolvar alone: the Z80 program with 1x, 10x and 100x its lines
            (the extra lines are comments, or label definitions, which place
            no bytes, so the image stays the same), and generated tables of
            100, 1,000 and 10,000 entries. The time a line must not grow
            from 10x to 100x, nor the peak memory with comment lines.

Exit status: 0 when the images agree and every goal is met, 1 when an image
differs or a tool fails, 3 when only a goal is missed.

Wall time is measured around a direct spawn. Peak memory (the maximum
resident set) comes from separate runs under GNU time (/usr/bin/time), since
a process spawned by Python inherits Python's own peak. Only the Python
standard library is used.
"""

import argparse
import bisect
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# The template rules of the differential suite: which markers a template
# holds and how many bytes it places.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "differential"))
from run_differential import template_markers, template_size  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GNU_TIME = "/usr/bin/time"
ORIGIN = 0x100

# ---------------------------------------------------------------------------
# Tables


class Entry:
    def __init__(self, pattern, template):
        self.pattern, self.template = pattern, template
        self.kinds = template_markers(template)
        self.size = template_size(template)


def read_table(path):
    entries = []
    for line in open(path, encoding="latin-1").read().splitlines():
        if line.startswith("*") or "|" not in line:
            continue
        pattern, template = line.split("|", 1)
        entries.append(Entry(pattern.rstrip(" "), template.rstrip(" ")))
    return entries


# ---------------------------------------------------------------------------
# Random programs. An instruction is a list of parts: literal text, or an
# operand ("byte", value), ("disp", value), ("word", value), ("label", name).


class Program:
    def __init__(self):
        self.items = []  # ("label", name) | ("insn", parts, entry)

    def size(self):
        return sum(item[2].size for item in self.items if item[0] == "insn")


def is_data(entry):
    return entry.pattern.startswith(("DB ", "DW "))


def make_program(entries, count, seed, cpu):
    """`count` random instructions; about a quarter of them carry a label,
    every branch does (so that a target is always in reach), word operands
    are labels or numbers."""
    rng = random.Random(seed)
    pool = [e for e in entries if not is_data(e)]
    chosen = [rng.choice(pool) for _ in range(count)]
    address, addresses, labels, labelled = ORIGIN, [], [], set()
    for k, entry in enumerate(chosen):
        addresses.append(address)
        if "^" in entry.kinds or rng.random() < 0.25:
            labels.append((address, f"L{k}"))
            labelled.add(k)
        address += entry.size
    label_addresses = [a for a, _ in labels]
    program = Program()
    for k, entry in enumerate(chosen):
        if k in labelled:
            program.items.append(("label", f"L{k}"))
        behind = addresses[k] + entry.size
        program.items.append(("insn", operand_parts(rng, entry, cpu, behind, labels, label_addresses), entry))
    return program


def operand_parts(rng, entry, cpu, behind, labels, label_addresses):
    parts, kinds = [], iter(entry.kinds)
    for pos, c in enumerate(entry.pattern):
        if c not in "#$":
            parts.append(c)
            continue
        kind, before = next(kinds), entry.pattern[pos - 1:pos]
        if kind == "^":
            lo = bisect.bisect_left(label_addresses, behind - 127)
            hi = bisect.bisect_right(label_addresses, behind + 127)
            parts.append(("label", labels[rng.randrange(lo, hi)][1]))
        elif kind == "$":
            if rng.random() < 0.4:
                parts.append(("label", rng.choice(labels)[1]))
            else:
                # A 6502 zero-page twin takes what fits a byte, for
                # tolvar16 also $FF80..$FFFF (-128..-1 in 16 bits): keep
                # the absolute form.
                parts.append(("word", rng.randint(256, 0x7FFF) if cpu == "6502" else rng.randint(0, 65535)))
        elif before == "-":
            parts.append(("disp", rng.randint(1, 127)))
        else:
            # tolvar16 fits at most 127 into a byte field: the same program
            # then serves both executables.
            parts.append(("byte", rng.randint(0, 127)))
    return parts


# ---------------------------------------------------------------------------
# Spellings


def number(value, hex_form, rng_bit):
    return hex_form.format(value) if rng_bit else str(value)


class Speller:
    """Writes a program for one assembler."""

    header, label_suffix, indent, hex_form = [], ":", " ", "${:X}"
    label_prefix = ""

    def __init__(self):
        self.rng = random.Random(1)

    def operand(self, part):
        kind, value = part
        if kind == "label":
            return self.label_prefix + value
        if kind == "disp":
            return str(value)  # decimal after "-"
        return number(value, self.hex_form, self.rng.random() < 0.5)

    def instruction(self, parts):
        return "".join(p if isinstance(p, str) else self.operand(p) for p in parts)

    def lines(self, program):
        out = list(self.header)
        for item in program.items:
            if item[0] == "label":
                out.append(self.label_prefix + item[1] + self.label_suffix)
            else:
                out.append(self.indent + self.instruction(item[1]))
        return out


class TolvarSpelling(Speller):
    label_prefix = "@"

    def lines(self, program):
        # Labels on their own line or in front of the instruction, with and
        # without comments: the forms a real source holds.
        out, pending = [], None
        for item in program.items:
            if item[0] == "label":
                pending = "@" + item[1] + ":"
                if self.rng.random() < 0.5:
                    out.append(pending)
                    pending = None
                continue
            text = self.instruction(item[1])
            if self.rng.random() < 0.25:
                text += "  // note"
            out.append((pending + " " if pending else "        ") + text)
            pending = None
        return out


class GasSpelling(Speller):
    hex_form = "0x{:X}"

    def instruction(self, parts):
        text = super().instruction(parts)
        if not text.startswith("JP "):
            text = re.sub(r"\((IX|IY)\)", r"(\1+0)", text)
        return text


class Ca65Spelling(Speller):
    def instruction(self, parts):
        return super().instruction(parts).replace("=", "#")


class DasmSpelling(Ca65Spelling):
    header = ["\tprocessor 6502", "\torg $100"]
    indent = "\t"
    label_suffix = ""

    def instruction(self, parts):
        text = super().instruction(parts)
        return {"ASL A": "ASL", "LSR A": "LSR", "ROL A": "ROL", "ROR A": "ROR"}.get(text, text)


# ---------------------------------------------------------------------------
# Running and measuring


class ToolFailure(Exception):
    pass


class Tool:
    """One assembler: the commands that turn its source into a binary image."""

    def __init__(self, name, steps, source, image, stdin=None, stdout=None):
        self.name, self.steps, self.source = name, steps, source
        self.image_path, self.stdin, self.stdout = image, stdin, stdout

    def run_once(self, measure_memory=False):
        wall, peak = 0.0, 0
        for k, step in enumerate(self.steps):
            last = k == len(self.steps) - 1
            stdin = open(self.stdin, "rb") if self.stdin else subprocess.DEVNULL
            stdout = open(self.stdout, "wb") if (self.stdout and last) else subprocess.DEVNULL
            cmd = [GNU_TIME, "-f", "%M", "-o", self.source + ".rss"] + step if measure_memory else step
            begin = time.perf_counter()
            proc = subprocess.Popen(cmd, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE)
            err = proc.communicate()[1]
            wall += time.perf_counter() - begin
            for f in (stdin, stdout):
                if f is not subprocess.DEVNULL:
                    f.close()
            if proc.returncode != 0:
                raise ToolFailure(f"{self.name}: {' '.join(step)} failed ({proc.returncode}): "
                                  + err.decode("latin-1")[-800:])
            if measure_memory:
                peak = max(peak, int(open(self.source + ".rss").read().split()[-1]))
        return wall, peak

    def image(self):
        data = open(self.image_path, "rb").read()
        if self.stdout:  # tolvar's hexadecimal text
            return bytes.fromhex(data.decode("ascii"))
        return data


def measure(tools, runs):
    """Median wall time (s) and peak memory (KB, None without GNU time) per
    tool; the tools take turns so that a slow phase of the machine hits all,
    in an order shuffled each round, so that no tool always runs after the
    same one (a run right after a large reference assembler is slower)."""
    walls = {t.name: [] for t in tools}
    for t in tools:
        t.run_once()  # warm the page cache
    order = list(tools)
    shuffle = random.Random(2026).shuffle
    for _ in range(runs):
        shuffle(order)
        for t in order:
            walls[t.name].append(t.run_once()[0])
    peaks = {}
    for t in tools:
        peaks[t.name] = max(t.run_once(True)[1] for _ in range(3)) if os.access(GNU_TIME, os.X_OK) else None
    return {t.name: (statistics.median(walls[t.name]), peaks[t.name]) for t in tools}


def write(path, lines):
    with open(path, "w", encoding="latin-1", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    return path


def tolvar_tool(tolvar, work, tag, tables, lines, name="tolvar", extra=()):
    source = write(os.path.join(work, f"{tag}.asm"), lines)
    args = [tolvar, "-s"]
    for t in tables:
        args += ["-f", t]
    args += [a.replace("SOURCE", source) for a in extra]
    return Tool(name, [args], source, source + ".hex", stdin=source, stdout=source + ".hex")


# A run that also writes the listing and the symbol file, and one that
# reports in the gnu form: each at most 1.5 times a plain run.
OUTPUTS = ("--listing", "SOURCE.lst", "--symbols", "SOURCE.sym")
OUTPUTS_GOAL = 1.5
GNU_ERRORS = ("--gnu-errors",)
EXTENDED = ("--extended",)
# A plain run at most 1.5 times the empty run with the same table (standard
# input /dev/null): starting the process and loading the table.
EMPTY_GOAL = 1.5


def empty_tool(tolvar, work, tag, table, name):
    """tolvar with the table and no program; its image is empty."""
    image = os.path.join(work, f"{tag}.hex")
    return Tool(name, [[tolvar, "-s", "-f", table]], image, image, stdin=os.devnull, stdout=image)


def floor_tools(tolvar, plain, tag, work):
    """The floor of a run, and its empty run: a program that only reads the
    source a line at a time and writes tolvar's image text (bench/
    read_write_floor.cc, built beside tolvar); none when it was not built."""
    floor = os.path.join(os.path.dirname(tolvar), "read_write_floor")
    if not os.access(floor, os.X_OK):
        return []
    nothing = os.path.join(work, f"{tag}-floor-empty.hex")
    open(nothing, "wb").close()
    return [Tool("floor", [[floor, plain.stdout]], plain.source, None, stdin=plain.source),
            Tool("floor empty", [[floor, nothing]], nothing, None, stdin=os.devnull)]


LD65_CONFIG = """MEMORY { RAM: start = $100, size = $FF00, file = %O, fill = no; }
SEGMENTS { CODE: load = RAM, type = rw; }
"""


def reference_tools(cpu, program, work):
    if cpu == "z80":
        src = write(os.path.join(work, "z80-gas.s"), GasSpelling().lines(program))
        obj, image = src + ".o", src + ".bin"
        return [Tool("GNU as + ld", [["z80-unknown-coff-as", "-march=z80+full", "-o", obj, src],
                                     ["z80-unknown-coff-ld", "-Ttext=0x100", "--oformat", "binary",
                                      "-o", image, obj]], src, image)]
    src = write(os.path.join(work, "6502-ca65.s"), Ca65Spelling().lines(program))
    cfg = write(os.path.join(work, "ld65.cfg"), LD65_CONFIG.splitlines())
    ca65 = Tool("ca65 + ld65", [["ca65", "--cpu", "6502", "-o", src + ".o", src],
                                ["ld65", "-C", cfg, "-o", src + ".bin", src + ".o"]], src, src + ".bin")
    dsrc = write(os.path.join(work, "6502-dasm.s"), DasmSpelling().lines(program))
    dasm = Tool("dasm", [["dasm", dsrc, "-f3", "-o" + dsrc + ".bin"]], dsrc, dsrc + ".bin")
    return [ca65, dasm]


def ms(seconds):
    return f"{seconds * 1000:8.2f} ms"


def mb(kb):
    return "     n/a" if kb is None else f"{kb / 1024:6.2f} MB"


# ---------------------------------------------------------------------------
# The two parts


def compare(args, work):
    """Returns (the images agree, every goal is met)."""
    correct, met_all = True, True
    for cpu, goal_tool, goal in (("z80", "GNU as + ld", 0.5), ("6502", "dasm", 1.0)):
        table = os.path.join(args.tables, f"{cpu}.dat")
        program = make_program(read_table(table), args.instructions, args.seed, cpu)
        lines = TolvarSpelling().lines(program)
        ours = [tolvar_tool(args.tolvar, work, f"{cpu}-tolvar", [table], lines)]
        if os.access(args.tolvar + "16", os.X_OK):
            ours.append(tolvar_tool(args.tolvar + "16", work, f"{cpu}-tolvar16", [table], lines, "tolvar16"))
        listed = tolvar_tool(args.tolvar, work, f"{cpu}-listed", [table], lines, "+ listing", OUTPUTS)
        gnu = tolvar_tool(args.tolvar, work, f"{cpu}-gnu", [table], lines, "+ gnu-errors", GNU_ERRORS)
        extended = tolvar_tool(args.tolvar, work, f"{cpu}-extended", [table], lines, "+ extended", EXTENDED)
        empties = [empty_tool(t.steps[0][0], work, f"{cpu}-{t.name}-empty", table, f"{t.name} empty") for t in ours]
        options = [listed, gnu, extended]
        floors = floor_tools(args.tolvar, ours[0], cpu, work)
        tools = ours + options + empties + floors + reference_tools(cpu, program, work)
        results = measure(tools, args.runs)
        reference = ours[0].image()
        print(f"\n{cpu}: {args.instructions} instructions, {len(lines)} lines, {len(reference)} bytes of code, "
              f"median of {args.runs} runs")
        for t in tools:
            if t not in empties + floors and t.image() != reference:
                print(f"  FAIL: the image of {t.name} differs from tolvar's ({t.source})")
                correct = False
        base_wall = results[ours[0].name][0]
        for t in tools:
            wall, peak = results[t.name]
            ratio = f"{wall / base_wall:6.2f}x tolvar's time" if t is not ours[0] else ""
            print(f"  {t.name:<12} {ms(wall)}  {mb(peak)}  {ratio}")
        limit = goal * results[goal_tool][0]
        for t in ours:
            wall, peak = results[t.name]
            met = wall <= limit and (peak is None or peak < 4096)
            print(f"  goal: {t.name} at most {goal:g} x {goal_tool} ({ms(limit).strip()}) and under 4 MB: "
                  f"{'met' if met else 'NOT MET'}")
            met_all = met_all and met
        for t, what in ((listed, "--listing and --symbols"), (gnu, "--gnu-errors"), (extended, "--extended")):
            ratio = results[t.name][0] / base_wall
            met = ratio <= OUTPUTS_GOAL
            print(f"  goal: tolvar with {what} at most {OUTPUTS_GOAL:g} x tolvar: {ratio:.2f} x, "
                  f"{'met' if met else 'NOT MET'}")
            met_all = met_all and met
        for t, empty in zip(ours, empties):
            ratio = results[t.name][0] / results[empty.name][0]
            met = ratio <= EMPTY_GOAL
            print(f"  goal: {t.name} at most {EMPTY_GOAL:g} x its empty run with the table: {ratio:.2f} x, "
                  f"{'met' if met else 'NOT MET'}")
            met_all = met_all and met
        if floors:
            floor, floor_empty = (results[t.name][0] for t in floors)
            room = (EMPTY_GOAL - 1) * results[empties[0].name][0]
            print(f"  floor: reading the program and writing its image text costs {ms(floor - floor_empty).strip()} "
                  f"over its empty run; the goal leaves tolvar {ms(room).strip()} over its own")
    return correct, met_all


# A program whose lines come from macros and REPT at most 1.5 times the
# same lines written out.
EXPANSION_GOAL = 1.5


def expansion_sources(program, count, seed):
    """(the source with macros and REPT, the same lines written out): `count`
    placed lines, the first half from calls of 40 macros of 10 lines with a
    byte argument \\V, the rest from REPT 10 of 10-line bodies; the
    instructions are those of the random program that name no label."""
    rng, speller = random.Random(seed), TolvarSpelling()
    plain = [item[1] for item in program.items if item[0] == "insn"
             and not any(isinstance(p, tuple) and p[0] == "label" for p in item[1])]

    def line(parts, argument):
        return "        " + "".join(p if isinstance(p, str) else argument if p[0] == "byte" else speller.operand(p)
                                    for p in parts)

    bodies = [[line(rng.choice(plain), "\\V") for _ in range(10)] for _ in range(40)]
    expanded, written = [], []
    for k, body in enumerate(bodies):
        expanded += [f"        MACRO BLOCK{k} V"] + body + ["        ENDM"]
    while len(written) < count // 2:
        k, value = rng.randrange(len(bodies)), str(rng.randint(0, 127))
        expanded.append(f"        BLOCK{k} {value}")
        written += [text.replace("\\V", value) for text in bodies[k]]
    while len(written) < count:
        body = [line(rng.choice(plain), str(rng.randint(0, 127))) for _ in range(10)]
        expanded += ["        REPT 10"] + body + ["        ENDR"]
        written += body * 10
    return expanded, written


def expansion(args, work):
    """Returns (the images agree, the goal is met)."""
    table = os.path.join(args.tables, "z80.dat")
    program = make_program(read_table(table), args.instructions, args.seed, "z80")
    expanded, written = expansion_sources(program, args.instructions, args.seed)
    tools = [tolvar_tool(args.tolvar, work, "written-out", [table], written, "written out", EXTENDED),
             tolvar_tool(args.tolvar, work, "expanded", [table], expanded, "expanded", EXTENDED)]
    results = measure(tools, args.runs)
    print(f"\nexpansion (Z80, --extended): {len(written)} placed lines, written out or from "
          f"{len(expanded)} lines of macros and REPT, median of {args.runs} runs")
    correct = tools[1].image() == tools[0].image()
    if not correct:
        print(f"  FAIL: the expanded program gives another image than the written-out one ({tools[1].source})")
    base_wall = results[tools[0].name][0]
    for t in tools:
        wall, peak = results[t.name]
        ratio = f"{wall / base_wall:6.2f}x written out" if t is not tools[0] else ""
        print(f"  {t.name:<12} {ms(wall)}  {mb(peak)}  {ratio}")
    ratio = results[tools[1].name][0] / base_wall
    met = ratio <= EXPANSION_GOAL
    print(f"  goal: from macros and REPT at most {EXPANSION_GOAL:g} x written out: {ratio:.2f} x, "
          f"{'met' if met else 'NOT MET'}")
    return correct, met


def spread(lines, factor, extra_line):
    """The program with (factor - 1) extra lines after each of its lines."""
    out, n = [], 0
    for line in lines:
        out.append(line)
        for _ in range(factor - 1):
            n += 1
            out.append(extra_line(n))
    return out


def scaling(args, work):
    """Returns (the images agree, the cost is linear and the memory constant)."""
    table = os.path.join(args.tables, "z80.dat")
    program = make_program(read_table(table), args.instructions, args.seed, "z80")
    base = TolvarSpelling().lines(program)
    print(f"\nscaling in source lines (Z80 program, {len(base)} lines, extra lines place no bytes)")
    correct, met_all = True, True
    series = (("comment", lambda n: f"// comment line {n}: nothing here is assembled"),
              ("label", lambda n: f"@X{n}:"))
    reference = None
    for what, extra in series:
        rows = []
        for factor in (1, 10, 100):
            lines = base if factor == 1 else spread(base, factor, extra)
            tool = tolvar_tool(args.tolvar, work, f"scale-{what}-{factor}", [table], lines)
            wall, peak = measure([tool], max(3, args.runs // (1 + factor // 10)))[tool.name]
            reference = reference or tool.image()
            if tool.image() != reference:
                print(f"  FAIL: {what} lines change the image")
                correct = False
            rows.append((factor, len(lines), wall, peak))
            os.remove(tool.source)
        for factor, count, wall, peak in rows:
            per_line = wall / count * 1e9
            print(f"  {what:<8} {factor:>4}x {count:>9} lines {ms(wall)}  {per_line:7.1f} ns/line  {mb(peak)}")
        # Linear: from 10x on (where start-up no longer counts) the time a
        # line stays within a factor of 2.
        per_10, per_100 = rows[1][2] / rows[1][1], rows[2][2] / rows[2][1]
        linear = per_100 <= 2 * per_10
        print(f"  {what} lines: time a line from 10x to 100x x{per_100 / per_10:.2f}: "
              f"{'linear' if linear else 'NOT LINEAR'}")
        met_all = met_all and linear
        if what == "comment" and rows[0][3] is not None:
            constant = max(r[3] for r in rows) - min(r[3] for r in rows) <= 256
            print(f"  peak memory constant in comment lines (within 256 KB): {'yes' if constant else 'NO'}")
            met_all = met_all and constant
    print("\nscaling in table entries (generated tables, 20,000 lines each)")
    walls = []
    for entries in (100, 1000, 10000):
        tpath, lines = generated_table(work, entries, args.seed)
        tool = tolvar_tool(args.tolvar, work, f"table-{entries}", [tpath], lines)
        wall, peak = measure([tool], args.runs)[tool.name]
        walls.append(wall)
        print(f"  {entries:>6} entries {ms(wall)}  {mb(peak)}")
    # A table 100 times larger may cost its loading, not 100 times the lines.
    print(f"  100 -> 10,000 entries: time x{walls[2] / walls[0]:.2f}")
    return correct, met_all


def generated_table(work, count, seed):
    """A table of `count` entries in the shapes real tables have (mnemonic,
    register, byte, word and indexed forms, many sharing long prefixes) and
    20,000 lines that use it."""
    rng = random.Random(seed)
    shapes = ["{m} A,#|{o} #", "{m} ($),A|{o} $", "{m} (IX+#)|DD {o} #", "{m} B|{o}", "{m} #,X|{o} #",
              "{m} $|{o} $", "{m} $,Y|{o} $", "{m}|{o}", "{m} HL,$|{o} $", "{m} (IX+#),#|DD {o} # #"]
    entries, lines = [], []
    mnemonics = max(1, count // len(shapes))
    for k in range(count):
        mnemonic = "M" + format(k % mnemonics, "X")
        entries.append(shapes[k // mnemonics % len(shapes)].format(m=mnemonic, o=f"{k % 256:02X}"))
    for _ in range(20000):
        pattern = rng.choice(entries).split("|")[0]
        lines.append("".join(str(rng.randint(0, 99)) if c == "#" else f"${rng.randint(256, 65535):X}"
                             if c == "$" else c for c in pattern))
    return write(os.path.join(work, f"table-{count}.dat"), entries), lines


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tolvar", default=os.path.join(ROOT, "build", "tolvar"))
    ap.add_argument("--tables", default=os.path.join(ROOT, "tables"))
    ap.add_argument("--instructions", type=int, default=20000)
    ap.add_argument("--runs", type=int, default=21)
    ap.add_argument("--seed", type=int, default=2026)
    ap.add_argument("--part", choices=("compare", "expansion", "scaling", "all"), default="all")
    ap.add_argument("--keep", help="leave the generated files in this folder")
    args = ap.parse_args()

    needed = ["z80-unknown-coff-as", "z80-unknown-coff-ld", "ca65", "ld65", "dasm"]
    missing = [t for t in needed if shutil.which(t) is None] if args.part in ("compare", "all") else []
    if missing:
        print("missing tools: " + ", ".join(missing) + " (apt-get install binutils-z80 cc65 dasm)")
        return 2
    if not os.access(GNU_TIME, os.X_OK):
        print(f"{GNU_TIME} not found (apt-get install time): peak memory is not measured")
    work = args.keep or tempfile.mkdtemp(prefix="tolvar-bench-")
    os.makedirs(work, exist_ok=True)
    correct, met_all = True, True
    try:
        for part, run in (("compare", compare), ("expansion", expansion), ("scaling", scaling)):
            if args.part in (part, "all"):
                agree, met = run(args, work)
                correct, met_all = correct and agree, met_all and met
    except ToolFailure as failure:
        print(f"FAIL: {failure}")
        correct = False
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    # Timings depend on the machine: a missed goal has its own status, so
    # that a caller can tell it from wrong output.
    return 0 if correct and met_all else 1 if not correct else 3


if __name__ == "__main__":
    sys.exit(main())
